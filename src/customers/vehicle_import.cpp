#include "vehicle_import.h"
#include "customer_kind.h"

#include "data/connection.h"
#include "data/handle.h"
#include "data/schema.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace customers {

namespace {

// Every this many lines the reading and the overwriting report. (Never from inside a
// statement: the window may read through the same connection while it paints, which SQLite
// allows only between statements.)
constexpr int kReportEvery = 512;
// Line numbers a message names before "等".
constexpr int kLinesNamed = 10;

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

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

int columnOf(const QString &field)
{
    const QVector<VehicleColumn> &cols = vehicleColumns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).field == field)
            return i;
    return -1;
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

// What the field rule did to one record: given dates that are no date, emptied, and
// whether its last value went to 备注 from the place it stood (a record of fewer values than
// columns).
struct LineNotes {
    int emptied = 0;
    bool moved = false;
};

// "第3、4、5行", the first ten lines and then "等".
QString lineList(const QVector<int> &lines)
{
    QStringList named;
    for (int i = 0; i < lines.size() && i < kLinesNamed; ++i)
        named << QString::number(lines.at(i));
    return QStringLiteral("第") + named.join(QStringLiteral("、")) + QStringLiteral("行")
           + (lines.size() > kLinesNamed ? QStringLiteral("等") : QString());
}

// A given text that is no date: NULL for a new row; '' for an overwrite, which empties the
// field where NULL (a date not given) keeps the stored one.
enum class BadDate { Null, Empty };

// Binds the written columns of a record from `place` on; returns the next place.
int bindColumns(data::Statement &st, int place, const csv::Columns &values, BadDate bad, LineNotes *notes)
{
    for (const Written &w : written()) {
        const QStringView v = values[w.column];
        if (v.isEmpty()) {
            st.bindNull(place++);
        } else if (!w.date) {
            st.bindText(place++, v);
        } else if (const QDate d = data::typedDate(v); d.isValid()) {
            st.bindText(place++, data::dateText(d));
        } else {
            if (notes)
                ++notes->emptied;
            if (bad == BadDate::Null)
                st.bindNull(place++);
            else
                st.bindText(place++, u"");
        }
    }
    return place;
}

// One import run: new vehicles are written as their lines are read; a line that matches a
// vehicle (stored, or added by an earlier line) waits, with the row it would overwrite, for
// its question; the lines answered Yes then overwrite in the order of the file, all inside
// the caller's transaction.
class Run {
public:
    Run(data::Connection &db, QStringView text, const ImportStamp &stamp, const VehicleImportHooks &hooks,
        VehicleImportResult &result)
        : m_db(db.handle()), m_text(text), m_hooks(hooks), m_result(result),
          m_operatorName(stamp.operatorName), m_stampTime(data::dateTimeText(stamp.time))
    {
    }

    bool chooseQuotes(csv::Quotes *quotes);
    bool readAndAdd(csv::Quotes quotes);
    bool askOverwrites();
    bool overwrite();

private:
    struct Waiting {
        int line;
        qint64 key;
        LineNotes notes;
        csv::Columns values;   // views into the text, or into m_kept
        bool yes = false;
    };

    bool fail(const QString &error, int line = 0);
    bool unclosedQuote(int line);
    // False when the operator cancelled.
    bool report(const ImportProgress &progress);
    // The customer row a line with this plate writes, and whether the line adds it.
    bool target(QStringView plate, qint64 *key, bool *adds);
    void note(int line, const LineNotes &notes);
    void bindStamp(data::Statement &st, int place) const;
    void wait(int line, qint64 key, const LineNotes &notes, const csv::Columns &values);

    data::Handle *m_db;
    QStringView m_text;
    const VehicleImportHooks &m_hooks;
    VehicleImportResult &m_result;
    const QString m_operatorName;
    const QString m_stampTime;
    bool m_cancelled = false;
    qint64 m_nextKey = 0;
    QHash<QString, qint64> m_plates;   // plates met so far and the row they found
    std::unique_ptr<data::Statement> m_lookup;
    std::vector<Waiting> m_waiting;    // in the order of the file
    std::deque<QString> m_kept;        // values of waiting lines that are no part of the text
};

bool Run::unclosedQuote(int line)
{
    m_result.outcome = VehicleImportResult::Outcome::BadLine;
    m_result.line = line;
    m_result.reason = QStringLiteral("有引号没有结束");
    return false;
}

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

bool Run::report(const ImportProgress &progress)
{
    if (!m_hooks.progress || m_hooks.progress(progress))
        return true;
    m_cancelled = true;
    return false;
}

void Run::note(int line, const LineNotes &notes)
{
    if (notes.emptied > 0) {
        m_result.emptiedDates += notes.emptied;
        m_result.emptiedLines.append(line);
    }
    if (notes.moved)
        m_result.movedLines.append(line);
}

void Run::bindStamp(data::Statement &st, int place) const
{
    st.bindText(place, m_operatorName);
    st.bindText(place + 1, m_stampTime);
}

void Run::wait(int line, qint64 key, const LineNotes &notes, const csv::Columns &values)
{
    Waiting &w = m_waiting.emplace_back(Waiting{line, key, notes, values});
    // A value whose doubled quotes were undone lives with the reader's record: kept here.
    const QChar *begin = m_text.data();
    const QChar *end = begin + m_text.size();
    for (QStringView &v : w.values)
        if (!v.isEmpty() && (v.data() < begin || v.data() >= end))
            v = m_kept.emplace_back(v.toString());
}

bool Run::chooseQuotes(csv::Quotes *quotes)
{
    *quotes = csv::Quotes::WithinLine;
    const csv::QuotedSpans found = csv::quotedSpans(m_text);
    if (found.unclosedLine > 0)
        return unclosedQuote(found.unclosedLine);
    if (found.spans.isEmpty() || !m_hooks.joinLines)
        return true;
    if (!report({ImportProgress::Stage::Asking, 0, 1, found.spans.constFirst().first}))
        return fail({});
    if (m_hooks.joinLines(found.spans))
        *quotes = csv::Quotes::AcrossLines;
    return true;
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

bool Run::readAndAdd(csv::Quotes quotes)
{
    QStringList fields;
    for (const Written &w : written())
        fields << quoted(w.field);
    // A new vehicle: its key, its kind, the file's values, the stamp.
    data::Statement add(m_db, QStringLiteral("INSERT INTO %1 (%2, \"客户类别\", %3, \"操作员\", \"操作日期\") VALUES (%4)")
                                  .arg(quoted(customerTable()), quoted(keyField()), fields.join(QLatin1Char(',')),
                                       QStringLiteral("?,").repeated(fields.size() + 4).chopped(1)));
    // The values are bound unweighed: a value that the planner weighs against the statistics
    // of an analysed file makes it prepare the statement again whenever it gets a new one,
    // and every line brings a new plate (100k lines: a third of the import). The plate's
    // index is taken either way.
    m_lookup = std::make_unique<data::Statement>(
        m_db, QStringLiteral("SELECT min(%1) FROM %2 WHERE \"客户类别\" = %3 AND \"车牌号\" = %4")
                  .arg(quoted(keyField()), quoted(customerTable()), m_db->unweighed(QStringLiteral("?1")),
                       m_db->unweighed(QStringLiteral("?2"))));
    data::Statement last(m_db, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(quoted(keyField()), quoted(customerTable())));
    for (const data::Statement *st : {&add, m_lookup.get(), &last})
        if (!st->ok())
            return fail(st->error());
    if (!last.step())
        return fail(last.error());
    m_nextKey = last.int64(0);
    const QString nonMember = kindText(CustomerKind::NonMember);

    if (!report({ImportProgress::Stage::Reading, 0, m_text.size(), 1}))
        return fail({});
    static const int plateColumn = columnOf(QStringLiteral("车牌号"));
    static const int nameColumn = columnOf(QStringLiteral("会员姓名"));
    static const int archiveColumn = columnOf(QStringLiteral("档案编号"));
    csv::RecordReader reader(m_text, quotes);
    reader.next();   // the header
    csv::Columns values;
    int records = 0;
    while (reader.next()) {
        csv::columnsOf(reader.values(), values);
        // The program's own export ends with the grid's footer: the row count under 档案编号
        // and "记录数" under the name. It is no vehicle, so a list exported and imported again
        // stays as it was.
        if (reader.position() >= m_text.size() && values[nameColumn] == QStringLiteral("记录数")
            && values[plateColumn].isEmpty() && values[archiveColumn] == QString::number(records))
            break;
        ++records;
        qint64 key = 0;
        bool adds = false;
        if (!target(values[plateColumn], &key, &adds))
            return fail(m_lookup->error(), reader.line());
        LineNotes notes;
        notes.moved = reader.values().size() < csv::kColumns && !values[csv::kColumns - 1].isEmpty();
        if (adds) {
            add.reset();
            add.bindInt64(1, key);
            add.bindText(2, nonMember);
            bindStamp(add, bindColumns(add, 3, values, BadDate::Null, &notes));
            if (!add.run())
                return fail(add.error(), reader.line());
            ++m_result.added;
            note(reader.line(), notes);
        } else {
            for (const Written &w : written())
                if (w.date && !values[w.column].isEmpty() && !data::typedDate(values[w.column]).isValid())
                    ++notes.emptied;
            wait(reader.line(), key, notes, values);
        }
        if (records % kReportEvery == 0
            && !report({ImportProgress::Stage::Reading, reader.position(), m_text.size(), reader.line()}))
            return fail({});
    }
    m_lookup.reset();
    return !reader.failed() || unclosedQuote(reader.line());   // (chooseQuotes found every quote closed)
}

bool Run::askOverwrites()
{
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        Waiting &w = m_waiting[i];
        if (!report({ImportProgress::Stage::Asking, qint64(i), qint64(m_waiting.size()), w.line}))
            return fail({});
        static const int plateColumn = columnOf(QStringLiteral("车牌号"));
        // "No": the line is left, counted nowhere.
        w.yes = m_hooks.overwrite && m_hooks.overwrite(w.values[plateColumn].toString());
        if (w.yes) {
            ++m_result.updated;
            note(w.line, w.notes);
        }
    }
    return true;
}

bool Run::overwrite()
{
    std::sort(m_result.emptiedLines.begin(), m_result.emptiedLines.end());
    std::sort(m_result.movedLines.begin(), m_result.movedLines.end());
    if (m_result.updated == 0)
        return true;
    // Every text column written; a date given replaces the stored one, a text that is no date
    // ('') empties it, a date not given (NULL) keeps it.
    QStringList sets{QStringLiteral("\"客户类别\" = ?")};
    for (const Written &w : written())
        sets << (w.date ? QStringLiteral("%1 = NULLIF(COALESCE(?, %1), '')") : QStringLiteral("%1 = ?")).arg(quoted(w.field));
    sets << QStringLiteral("\"操作员\" = ?") << QStringLiteral("\"操作日期\" = ?");
    data::Statement update(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                     .arg(quoted(customerTable()), sets.join(QStringLiteral(", ")), quoted(keyField())));
    if (!update.ok())
        return fail(update.error());
    const QString nonMember = kindText(CustomerKind::NonMember);
    const qint64 total = m_result.updated;
    if (!report({ImportProgress::Stage::Writing, 0, total, 0}))
        return fail({});
    // In the order of the file: lines overwriting the same vehicle leave the last one's values.
    qint64 done = 0;
    for (const Waiting &w : m_waiting) {
        if (!w.yes)
            continue;
        update.reset();
        update.bindText(1, nonMember);
        const int stamp = bindColumns(update, 2, w.values, BadDate::Empty, nullptr);
        bindStamp(update, stamp);
        update.bindInt64(stamp + 2, w.key);
        if (!update.run())
            return fail(update.error(), w.line);
        if ((++done % kReportEvery == 0 || done == total) && !report({ImportProgress::Stage::Writing, done, total, w.line}))
            return fail({});
    }
    return true;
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

VehicleImportResult importVehicles(data::Connection &db, const QString &path, const ImportStamp &stamp,
                                   const VehicleImportHooks &hooks)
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
        Run run(db, decoded.text, stamp, hooks, result);
        csv::Quotes quotes = csv::Quotes::WithinLine;
        done = run.chooseQuotes(&quotes) && run.readAndAdd(quotes) && run.askOverwrites() && run.overwrite();
    }
    // The new rows were numbered here: the rows the database numbers later come after them.
    data::DbError numbering;
    if (done && result.added > 0 && !db.handle()->keysGiven(customerTable(), keyField(), &numbering)) {
        done = false;
        result.outcome = Outcome::Failed;
        result.reason = numbering.detail;
    }
    if (done && tx.commit()) {
        result.outcome = Outcome::Imported;
        return result;
    }
    if (done) {   // the commit itself failed; rolled back as the transaction goes
        result.outcome = Outcome::Failed;
        result.reason = tx.error().detail;
    }
    result.added = result.updated = result.emptiedDates = 0;
    result.emptiedLines.clear();
    result.movedLines.clear();
    return result;
}

QString joinQuestion(const QVector<csv::LineSpan> &spans)
{
    QStringList named;
    for (int i = 0; i < spans.size() && i < kLinesNamed; ++i)
        named << QStringLiteral("第%1至%2行").arg(spans.at(i).first).arg(spans.at(i).last);
    return QStringLiteral("文件中有引号括起的内容跨越多行，每处的各行将合并为一条记录：") + named.join(QStringLiteral("、"))
           + (spans.size() > kLinesNamed ? QStringLiteral("等") : QString())
           + QStringLiteral("。\n确实要这样合并吗？选择“否”则每一行各导入为一条记录，引号作为文字保留。");
}

QString importMessage(const VehicleImportResult &result)
{
    using Outcome = VehicleImportResult::Outcome;
    const QString nothing = QStringLiteral("，没有导入任何记录！");
    switch (result.outcome) {
    case Outcome::Imported: {
        QString text = QStringLiteral("导入完毕，共导入%1条新记录，更新%2条记录！").arg(result.added).arg(result.updated);
        if (result.emptiedDates > 0)
            text += QStringLiteral("\n有%1个日期不是有效的日期，已置为空：%2。").arg(result.emptiedDates).arg(lineList(result.emptiedLines));
        if (!result.movedLines.isEmpty())
            text += QStringLiteral("\n有%1行不足33列，其最后一个值已放入备注：%2。").arg(result.movedLines.size()).arg(lineList(result.movedLines));
        return text;
    }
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
