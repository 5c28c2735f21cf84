#include "customer_search.h"
#include "handle.h"
#include "statement.h"

#include <QVariantList>

namespace data::customersearch {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The last character there is: every text that begins with the typed one sorts below the
// typed text followed by it, in the byte order of the index columns on both engines.
const QString kAfterAll = QString::fromUcs4(U"\U0010FFFF", 1);

// ?1 folded text, ?2 the end of its prefix range, ?3 the candidates each way, ?4 the hits, ?5
// the engine's contained value (only where the statement looks inside the texts: an engine
// refuses a value it is given no use for).
QString candidatesSql(const Handle *db, bool contained)
{
    QStringList parts;
    int n = 0;
    for (const QString &column : prefixColumns())
        parts << QStringLiteral("SELECT id FROM (SELECT id FROM %1 WHERE %2 >= ?1 AND %2 < ?2 ORDER BY %2 LIMIT ?3) AS p%3")
                     .arg(quoted(kIndexTable), quoted(column))
                     .arg(++n);
    if (contained)
        parts << QStringLiteral("SELECT id FROM (%1) AS c").arg(db->searchContainsSql());
    return parts.join(QStringLiteral(" UNION "));
}

// A day in its stored form, yyyy-MM-dd; read by hand, as a format parsed at each of a
// keystroke's hits cost as much as reading the hits.
QDate dayOf(QStringView text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    bool year = false, month = false, day = false;
    const QDate date(text.left(4).toInt(&year), text.mid(5, 2).toInt(&month), text.mid(8, 2).toInt(&day));
    return year && month && day ? date : QDate();
}

QString rankSql()
{
    QStringList columns, begins;
    for (const QString &column : prefixColumns()) {
        columns << QStringLiteral("k.") + quoted(column);
        begins << QStringLiteral("(k.%1 >= ?1 AND k.%1 < ?2)").arg(quoted(column));
    }
    return QStringLiteral("CASE WHEN ?1 IN (%1) THEN 0 WHEN %2 THEN 1 ELSE 2 END")
        .arg(columns.join(QStringLiteral(", ")), begins.join(QStringLiteral(" OR ")));
}

} // namespace

const QStringList &searchedFields()
{
    static const QStringList fields{QStringLiteral("会员姓名"), QStringLiteral("会员卡号"), QStringLiteral("档案编号"),
                                    QStringLiteral("车牌号"),   QStringLiteral("会员联系电话"), QStringLiteral("公司电话"),
                                    QStringLiteral("身份证号"), QStringLiteral("会员联系地址")};
    return fields;
}

const QStringList &prefixColumns()
{
    static const QStringList columns{QStringLiteral("姓名"), QStringLiteral("首字母"), QStringLiteral("全拼"),
                                     QStringLiteral("卡号"), QStringLiteral("车牌"),   QStringLiteral("手机")};
    return columns;
}

const QStringList &dueFields()
{
    // The dates the reminder items watch that come due once (the birthday comes every year).
    static const QStringList fields{QStringLiteral("养路费截止时间"), QStringLiteral("车辆年审截止时间"),
                                    QStringLiteral("保险截止时间"),   QStringLiteral("车船税截止时间"),
                                    QStringLiteral("路桥票截止时间"), QStringLiteral("驾证年审截止时间"),
                                    QStringLiteral("级别结束日期"),   QStringLiteral("驾驶证换证时间"),
                                    QStringLiteral("交强险截止时间")};
    return fields;
}

QString narrowFold(const QString &text)
{
    constexpr char16_t kFirstWide = 0xFF01, kLastWide = 0xFF5E, kWideSpace = 0x3000, kWideOffset = 0xFEE0;
    QString out = text;
    for (QChar &c : out) {
        char16_t u = c.unicode();
        if (u == kWideSpace)
            u = u' ';
        else if (u >= kFirstWide && u <= kLastWide)
            u = char16_t(u - kWideOffset);
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        c = QChar(u);
    }
    return out;
}

QString searchSql(const Handle *db, bool contained)
{
    QStringList dates;
    for (const QString &field : dueFields())
        dates << db->dateAsText(QStringLiteral("m.") + quoted(field));
    return QStringLiteral("SELECT m.id, m.\"会员姓名\", m.\"会员卡号\", m.\"车牌号\", m.\"会员联系电话\", m.\"客户类别\", x.r, %1 "
                          "FROM (SELECT k.id, k.\"全拼\" AS p, %2 AS r FROM %3 k WHERE k.id IN (%4)) AS x "
                          "JOIN \"会员资料\" m ON m.id = x.id ORDER BY x.r, x.p, x.id LIMIT ?4")
        .arg(dates.join(QStringLiteral(", ")), rankSql(), quoted(kIndexTable), candidatesSql(db, contained));
}

QVariantList searchValues(const Handle *db, const QString &folded, int limit, bool contained)
{
    QVariantList values{folded, folded + kAfterAll, limit, limit};
    if (contained)
        values << db->searchContainsValue(folded);
    return values;
}

QString Finder::fold(const QString &typed)
{
    return m_db->searchFold(typed, &m_error);
}

Finder::Finder(Handle *db)
    : m_db(db)
{
}

Finder::~Finder() = default;

bool Finder::find(const QString &typed, int limit, const QDate &today, QVector<Hit> *hits)
{
    hits->clear();
    m_error = {};
    const QString folded = fold(typed.trimmed());
    if (m_error.isError())
        return false;
    if (folded.isEmpty())
        return true;
    const bool contained = folded.toUcs4().size() >= kContainedFrom;
    std::unique_ptr<Statement> &st = m_statement[contained ? 1 : 0];
    if (!st)
        st = std::make_unique<Statement>(m_db, searchSql(m_db, contained));
    st->bind(searchValues(m_db, folded, limit, contained));
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    while (st->step()) {
        Hit hit{st->int64(0), st->text(1), st->text(2), st->text(3), st->text(4), st->text(5), {}, Rank(st->int64(6))};
        QString nearest;
        for (int c = 7; c < st->columnCount(); ++c) {
            const QString due = st->text(c).left(10);
            if (!due.isEmpty() && due >= todayText && (nearest.isEmpty() || due < nearest))
                nearest = due;
        }
        hit.nearestDue = dayOf(nearest);
        hits->append(hit);
    }
    if (!st->ok()) {
        m_error = st->dbError();
        hits->clear();
        // Prepared anew at the next search: a failed statement is not run again.
        st.reset();
        return false;
    }
    // Ready for the next search, holding no read of the database meanwhile.
    st->reset();
    return true;
}

} // namespace data::customersearch
