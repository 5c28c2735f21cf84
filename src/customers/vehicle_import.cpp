#include "vehicle_import.h"
#include "csv_records.h"
#include "customer_kind.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QFile>
#include <QHash>

#include <sqlite3.h>
#include <memory>

namespace customers {

namespace {

// Every this many records the reader reports; the writing statements work on this many lines
// at a time and report between them. (Never from inside a statement: the window may read
// through the same connection while it paints, which SQLite allows only between statements.)
constexpr int kReportEvery = 512;
constexpr int kLinesPerStatement = 8192;

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

const QString &stage()
{
    static const QString name = QStringLiteral("temp.\"导入车辆\"");
    return name;
}

const QString &keyField()
{
    static const QString key = data::findTable(customerTable())->keyField;
    return key;
}

// The columns that are written, with their place in the file.
struct Written {
    int column;
    QString field;
    bool date;
};

const QVector<Written> &written()
{
    static const QVector<Written> list = [] {
        QVector<Written> out;
        const QVector<VehicleColumn> &cols = vehicleColumns();
        for (int i = 0; i < cols.size(); ++i)
            if (!cols.at(i).field.isEmpty())
                out.append({i, cols.at(i).field, cols.at(i).date});
        return out;
    }();
    return list;
}

const QString &plateField()
{
    static const QString plate = QStringLiteral("车牌号");
    return plate;
}

// The plate as the database compares it (NOCASE: ASCII letters without case).
QString plateKey(QStringView plate)
{
    QString key = plate.toString();
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

// One import run: the file's records go into a scratch table, each with the customer row it
// writes (found when it is read, as the lines before it left the table); then a few
// statements over that table write them, all inside the caller's transaction.
class Run {
public:
    Run(data::Connection &db, const VehicleImportHooks &hooks, VehicleImportResult &result)
        : m_db(db.handle()), m_hooks(hooks), m_result(result)
    {
    }

    bool stageRecords(QStringView text);
    bool askOverwrites();
    bool write();

private:
    bool exec(const QString &sql, const QVariantList &values = {}, int *changes = nullptr);
    // Runs a statement over the lines from ?98 to ?99, a slice at a time, reporting between.
    bool execInSlices(const QString &sql, const QVariantList &values = {}, int *changes = nullptr);
    bool fail(const QString &error, int line = 0);
    // False when the operator cancelled.
    bool report(const ImportProgress &progress);
    bool createStage();
    // The customer row a line with this plate writes, and whether the line adds it.
    bool target(QStringView plate, qint64 *key, bool *adds);

    sqlite3 *m_db;
    const VehicleImportHooks &m_hooks;
    VehicleImportResult &m_result;
    bool m_cancelled = false;
    int m_lastLine = 0;
    int m_rounds = 0;
    qint64 m_nextKey = 0;
    QHash<QString, qint64> m_plates;              // plates met so far and the row they found
    std::unique_ptr<data::Statement> m_lookup;
};

bool Run::fail(const QString &error, int line)
{
    if (m_cancelled) {
        m_result.outcome = VehicleImportResult::Outcome::Cancelled;
        return false;
    }
    m_result.outcome = VehicleImportResult::Outcome::Failed;
    m_result.reason = error;
    m_result.line = line;
    return false;
}

bool Run::exec(const QString &sql, const QVariantList &values, int *changes)
{
    data::Statement st(m_db, sql, values);
    if (!st.ok() || !st.run())
        return fail(st.error());
    if (changes)
        *changes = st.changes();
    return true;
}

bool Run::execInSlices(const QString &sql, const QVariantList &values, int *changes)
{
    data::Statement st(m_db, sql);
    if (!st.ok())
        return fail(st.error());
    int total = 0;
    for (int from = 1; from <= m_lastLine; from += kLinesPerStatement) {
        const int to = qMin(m_lastLine, from + kLinesPerStatement - 1);
        st.reset();
        st.bind(values);
        st.bind(98, from);
        st.bind(99, to);
        if (!st.run())
            return fail(st.error());
        total += st.changes();
        if (!report({ImportProgress::Stage::Writing, to, m_lastLine, to}))
            return fail({});
    }
    if (changes)
        *changes = total;
    return true;
}

bool Run::report(const ImportProgress &progress)
{
    if (!m_hooks.progress || m_hooks.progress(progress))
        return true;
    m_cancelled = true;
    return false;
}

bool Run::createStage()
{
    QStringList columns{QStringLiteral("\"行号\" INTEGER PRIMARY KEY")};
    for (const Written &w : written())
        columns << quoted(w.field) + QStringLiteral(" TEXT");
    // 目标: the customer row the line writes; 新: the line adds it; 覆盖: the operator said
    // Yes; 轮次: the how-manieth overwrite of its row the line is.
    columns << QStringLiteral("\"目标\" INTEGER") << QStringLiteral("\"新\" INTEGER NOT NULL DEFAULT 0")
            << QStringLiteral("\"覆盖\" INTEGER NOT NULL DEFAULT 0") << QStringLiteral("\"轮次\" INTEGER");
    return exec(QStringLiteral("DROP TABLE IF EXISTS ") + stage())
           && exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(stage(), columns.join(QStringLiteral(", "))));
}

bool Run::target(QStringView plate, qint64 *key, bool *adds)
{
    // A line without a plate always adds a vehicle: an empty plate matches nothing.
    if (plate.isEmpty()) {
        *key = ++m_nextKey;
        *adds = true;
        return true;
    }
    const QString folded = plateKey(plate);
    if (const auto it = m_plates.constFind(folded); it != m_plates.constEnd()) {
        *key = it.value();
        *adds = false;
        return true;
    }
    // The first non-member with the plate, as stored before the import.
    m_lookup->reset();
    m_lookup->bind(1, kindText(CustomerKind::NonMember));
    m_lookup->bind(2, plate.toString());
    const bool found = m_lookup->step() && !m_lookup->isNull(0);
    if (!m_lookup->ok())
        return false;
    *adds = !found;
    *key = found ? m_lookup->int64(0) : ++m_nextKey;   // new rows numbered after the last one
    m_plates.insert(folded, *key);
    return true;
}

bool Run::stageRecords(QStringView text)
{
    if (!createStage())
        return false;
    QStringList names{QStringLiteral("\"行号\"")};
    for (const Written &w : written())
        names << quoted(w.field);
    names << QStringLiteral("\"目标\"") << QStringLiteral("\"新\"");
    data::Statement insert(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(stage(), names.join(QLatin1Char(',')),
                                          QStringLiteral("?,").repeated(names.size()).chopped(1)));
    m_lookup = std::make_unique<data::Statement>(
        m_db, QStringLiteral("SELECT min(%1) FROM main.%2 WHERE \"客户类别\" = ?1 AND \"车牌号\" = ?2")
                  .arg(quoted(keyField()), quoted(customerTable())));
    data::Statement last(m_db, QStringLiteral("SELECT ifnull(max(%1), 0) FROM main.%2").arg(quoted(keyField()), quoted(customerTable())));
    if (!insert.ok() || !m_lookup->ok() || !last.ok() || !last.step())
        return fail(!insert.ok() ? insert.error() : !m_lookup->ok() ? m_lookup->error() : last.error());
    m_nextKey = last.int64(0);

    sqlite3_stmt *st = insert.raw();
    if (!report({ImportProgress::Stage::Reading, 0, text.size(), 1}))
        return fail({});
    csv::RecordReader reader(text);
    reader.next();   // the header
    csv::Columns values;
    int records = 0;
    int plateColumn = 0;
    while (vehicleColumns().at(plateColumn).field != plateField())
        ++plateColumn;
    while (!reader.failed() && reader.next()) {
        csv::columnsOf(reader.values(), values);
        qint64 key = 0;
        bool adds = false;
        if (!target(values[plateColumn], &key, &adds))
            return fail(m_lookup->error(), reader.line());
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, reader.line());
        int place = 2;
        for (const Written &w : written()) {
            const QStringView v = values[w.column];
            if (v.isEmpty()) {
                sqlite3_bind_null(st, place++);
            } else if (!w.date) {
                sqlite3_bind_text16(st, place++, v.utf16(), int(v.size() * 2), SQLITE_STATIC);
            } else {
                // Given but no date: the field is emptied, told apart from "not given" (NULL).
                const QDate d = data::typedDate(v);
                const QByteArray stored = d.isValid() ? data::dateText(d).toUtf8() : QByteArray("");
                sqlite3_bind_text(st, place++, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_bind_int64(st, place++, key);
        sqlite3_bind_int(st, place, adds ? 1 : 0);
        if (sqlite3_step(st) != SQLITE_DONE)
            return fail(QString::fromUtf8(sqlite3_errmsg(m_db)), reader.line());
        m_lastLine = reader.line();
        if (++records % kReportEvery == 0
            && !report({ImportProgress::Stage::Reading, reader.position(), text.size(), reader.line()}))
            return fail({});
    }
    m_lookup.reset();
    if (reader.failed()) {
        m_result.outcome = VehicleImportResult::Outcome::BadLine;
        m_result.line = reader.line();
        m_result.reason = QStringLiteral("有引号没有结束");
        return false;
    }
    // The program's own export ends with the grid's footer: the row count under 档案编号 and
    // "记录数" under the name. It is no vehicle, so a list exported and imported again stays
    // as it was. (Being last, it leaves no gap in the numbers of the rows it would have added.)
    if (!exec(QStringLiteral("DELETE FROM %1 WHERE \"行号\" = (SELECT max(\"行号\") FROM %1) AND \"会员姓名\" = ?1 "
                             "AND \"车牌号\" IS NULL AND \"档案编号\" = CAST((SELECT count(*) - 1 FROM %1) AS TEXT)")
                  .arg(stage()),
              {QStringLiteral("记录数")}))
        return false;
    return report({ImportProgress::Stage::Writing, 0, m_lastLine, 0}) || fail({});
}

bool Run::askOverwrites()
{
    struct Match {
        int line;
        QString plate;
        qint64 key;
    };
    QVector<Match> matches;
    {
        data::Statement st(m_db, QStringLiteral("SELECT \"行号\", \"车牌号\", \"目标\" FROM %1 WHERE \"新\" = 0 ORDER BY \"行号\"")
                                     .arg(stage()));
        while (st.ok() && st.step())
            matches.append({int(st.int64(0)), st.text(1), st.int64(2)});
        if (!st.ok())
            return fail(st.error());
    }
    data::Statement yes(m_db, QStringLiteral("UPDATE %1 SET \"覆盖\" = 1, \"轮次\" = ?2 WHERE \"行号\" = ?1").arg(stage()));
    if (!yes.ok())
        return fail(yes.error());
    // Lines overwriting the same vehicle apply in the order of the file, one round each.
    QHash<qint64, int> rounds;
    for (const Match &m : std::as_const(matches)) {
        if (!m_hooks.overwrite || !m_hooks.overwrite(m.plate))
            continue;   // "No": the line is left, counted nowhere
        const int round = ++rounds[m.key];
        m_rounds = qMax(m_rounds, round);
        ++m_result.updated;
        yes.reset();
        yes.bind(1, m.line);
        yes.bind(2, round);
        if (!yes.run())
            return fail(yes.error(), m.line);
    }
    return true;
}

bool Run::write()
{
    const QString nonMember = kindText(CustomerKind::NonMember);
    QStringList targets{quoted(keyField()), QStringLiteral("\"客户类别\"")};
    QStringList sources{QStringLiteral("\"目标\""), QStringLiteral("?1")};
    QStringList sets{QStringLiteral("\"客户类别\" = ?1")};
    for (const Written &w : written()) {
        const QString f = quoted(w.field);
        targets << f;
        sources << (w.date ? QStringLiteral("NULLIF(%1, '')").arg(f) : f);
        sets << (w.date ? QStringLiteral("%1 = CASE WHEN s.%1 IS NULL THEN m.%1 ELSE NULLIF(s.%1, '') END").arg(f)
                        : QStringLiteral("%1 = s.%1").arg(f));
    }
    if (!execInSlices(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 WHERE \"新\" = 1 "
                                     "AND \"行号\" BETWEEN ?98 AND ?99 ORDER BY \"行号\"")
                          .arg(quoted(customerTable()), targets.join(QLatin1Char(',')), sources.join(QLatin1Char(',')), stage()),
                      {nonMember}, &m_result.added))
        return false;
    if (m_rounds > 1 && !exec(QStringLiteral("CREATE INDEX temp.\"导入车辆_轮次\" ON \"导入车辆\"(\"轮次\", \"行号\")")))
        return false;
    const QString overwrite = QStringLiteral("UPDATE main.%1 AS m SET %2 FROM %3 AS s WHERE s.\"轮次\" = ?2 "
                                             "AND s.\"行号\" BETWEEN ?98 AND ?99 AND m.%4 = s.\"目标\"")
                                  .arg(quoted(customerTable()), sets.join(QStringLiteral(", ")), stage(), quoted(keyField()));
    for (int round = 1; round <= m_rounds; ++round)
        if (!execInSlices(overwrite, {nonMember, round}))
            return false;
    return exec(QStringLiteral("DROP TABLE ") + stage());
}

} // namespace

const QVector<VehicleColumn> &vehicleColumns()
{
    static const QVector<VehicleColumn> cols = [] {
        static const char *const fields[] = {
            "档案编号", "",         "会员姓名",     "车主",         "车牌号",       "车辆初次登记日期",
            "厂牌型号", "车型",     "发动机号",     "车架号",       "保险公司",     "险种",
            "会员联系电话", "电子信箱", "性别",     "出生日期",     "责任人",       "所属区域",
            "会员联系地址", "身份证号", "驾驶证号", "车座",         "吨位",         "车辆类别",
            "准驾车型", "驾证初领日期", "会员公司名称", "会员公司地址", "公司电话", "公司性质",
            "公司经营项目", "公司行业", "备注"};
        QVector<VehicleColumn> out;
        for (const char *f : fields) {
            const QString field = QString::fromUtf8(f);
            const data::FieldDef *def = field.isEmpty() ? nullptr : data::findTable(customerTable())->field(field);
            out.append({field, def && def->type == data::FieldType::Date});
        }
        return out;
    }();
    return cols;
}

bool vehicleHeaderAccepted(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
        ++end;
    const QStringView line = text.first(end);
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return comma >= 0 && line.first(comma) == QStringLiteral("档案编号");
}

VehicleImportResult importVehicles(data::Connection &db, const QString &path, const VehicleImportHooks &hooks)
{
    using Outcome = VehicleImportResult::Outcome;
    VehicleImportResult result;
    csv::DecodedText decoded;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.outcome = Outcome::CannotOpen;
            result.reason = file.errorString();
            return result;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            result.outcome = Outcome::CannotOpen;
            result.reason = file.errorString();
            return result;
        }
        decoded = csv::decode(bytes);
    }
    if (!decoded.ok()) {
        result.outcome = Outcome::BadLine;
        result.line = decoded.badLine;
        result.reason = decoded.reason;
        return result;
    }
    if (!vehicleHeaderAccepted(decoded.text)) {
        result.outcome = Outcome::BadHeader;
        return result;
    }
    data::Transaction tx(db);
    if (!tx.ok()) {
        result.reason = tx.error().detail;
        return result;
    }
    bool done = false;
    {
        Run run(db, hooks, result);
        done = run.stageRecords(decoded.text) && run.askOverwrites() && run.write();
    }
    if (done && tx.commit()) {
        result.outcome = Outcome::Imported;
        return result;
    }
    if (done) {   // the commit itself failed; rolled back as the transaction goes
        result.outcome = Outcome::Failed;
        result.reason = tx.error().detail;
    }
    result.added = result.updated = 0;
    return result;
}

QString importMessage(const VehicleImportResult &result)
{
    using Outcome = VehicleImportResult::Outcome;
    const QString nothing = QStringLiteral("，没有导入任何记录！");
    switch (result.outcome) {
    case Outcome::Imported:
        return QStringLiteral("导入完毕，共导入%1条新记录，更新%2条记录！").arg(result.added).arg(result.updated);
    case Outcome::BadHeader:
        return QStringLiteral("需要导入的CSV文件列表必须按照显示表格的格式一致!");
    case Outcome::CannotOpen:
        return QStringLiteral("不能读取该文件（%1）").arg(result.reason) + nothing;
    case Outcome::BadLine:
        return QStringLiteral("导入失败：第%1行%2").arg(result.line).arg(result.reason) + nothing;
    case Outcome::Failed:
        if (result.line > 0)
            return QStringLiteral("导入失败：第%1行不能存入数据库（%2）").arg(result.line).arg(result.reason) + nothing;
        return QStringLiteral("导入失败：数据库不能存入（%1）").arg(result.reason) + nothing;
    case Outcome::Cancelled:
        return QStringLiteral("导入已取消") + nothing;
    }
    return {};
}

} // namespace customers
