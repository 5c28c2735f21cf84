#include "vehicle_import.h"
#include "customer_kind.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/sql_values.h"
#include "data/statement.h"

#include <QFile>
#include <QHash>

#include <sqlite3.h>
#include <algorithm>
#include <memory>

namespace customers {

namespace {

// Every this many records the reader reports; the overwriting statements work on this many
// lines at a time and report between them. (Never from inside a statement: the window may
// read through the same connection while it paints, which SQLite allows only between
// statements.)
constexpr int kReportEvery = 512;
constexpr int kLinesPerStatement = 8192;
// Line numbers a message names before "等".
constexpr int kLinesNamed = 10;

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

// One import run: new vehicles are written as their lines are read, each line that matches a
// vehicle goes into a scratch table with the customer row it would overwrite (found when it
// is read, as the lines before it left the table); after the questions a few statements over
// that table overwrite, all inside the caller's transaction.
class Run {
public:
    Run(data::Connection &db, const ImportStamp &stamp, const VehicleImportHooks &hooks, VehicleImportResult &result)
        : m_db(db.handle()), m_stamp(stamp), m_hooks(hooks), m_result(result)
    {
    }

    bool chooseQuotes(QStringView text, csv::Quotes *quotes);
    bool readAndAdd(QStringView text, csv::Quotes quotes);
    bool askOverwrites();
    bool overwrite();

private:
    bool exec(const QString &sql, const QVariantList &values = {});
    // Runs a statement over the lines from ?98 to ?99, a slice at a time, reporting between.
    bool execInSlices(const QString &sql, const QVariantList &values = {});
    bool fail(const QString &error, int line = 0);
    bool unclosedQuote(int line);
    // False when the operator cancelled.
    bool report(const ImportProgress &progress);
    bool createStage();
    // The customer row a line with this plate writes, and whether the line adds it.
    bool target(QStringView plate, qint64 *key, bool *adds);
    void note(int line, const LineNotes &notes);

    sqlite3 *m_db;
    const ImportStamp &m_stamp;
    const VehicleImportHooks &m_hooks;
    VehicleImportResult &m_result;
    bool m_cancelled = false;
    int m_lastLine = 0;
    int m_rounds = 0;
    qint64 m_nextKey = 0;
    QHash<QString, qint64> m_plates;              // plates met so far and the row they found
    QHash<int, LineNotes> m_waiting;              // notes of the lines waiting for their question
    std::unique_ptr<data::Statement> m_lookup;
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

bool Run::exec(const QString &sql, const QVariantList &values)
{
    data::Statement st(m_db, sql);
    for (int i = 0; st.ok() && i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    if (!st.ok() || !st.run())
        return fail(st.error());
    return true;
}

bool Run::execInSlices(const QString &sql, const QVariantList &values)
{
    data::Statement st(m_db, sql);
    if (!st.ok())
        return fail(st.error());
    for (int from = 1; from <= m_lastLine; from += kLinesPerStatement) {
        const int to = qMin(m_lastLine, from + kLinesPerStatement - 1);
        st.reset();
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values.at(i));
        st.bind(98, from);
        st.bind(99, to);
        if (!st.run())
            return fail(st.error());
        if (!report({ImportProgress::Stage::Writing, to, m_lastLine, to}))
            return fail({});
    }
    return true;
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

bool Run::chooseQuotes(QStringView text, csv::Quotes *quotes)
{
    *quotes = csv::Quotes::WithinLine;
    const csv::QuotedSpans found = csv::quotedSpans(text);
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

bool Run::createStage()
{
    QStringList columns{QStringLiteral("\"行号\" INTEGER PRIMARY KEY")};
    for (const Written &w : written())
        columns << quoted(w.field) + QStringLiteral(" TEXT");
    // 目标: the customer row the line overwrites; 覆盖: the operator said Yes; 轮次: the
    // how-manieth overwrite of its row the line is.
    columns << QStringLiteral("\"目标\" INTEGER") << QStringLiteral("\"覆盖\" INTEGER NOT NULL DEFAULT 0")
            << QStringLiteral("\"轮次\" INTEGER");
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

bool Run::readAndAdd(QStringView text, csv::Quotes quotes)
{
    if (!createStage())
        return false;
    QStringList fields;
    for (const Written &w : written())
        fields << quoted(w.field);
    const auto places = [](int n) { return QStringLiteral("?,").repeated(n).chopped(1); };
    // A new vehicle: its key, its kind, the file's values (a date that is no date is NULL),
    // the stamp.
    data::Statement add(m_db, QStringLiteral("INSERT INTO main.%1 (%2, \"客户类别\", %3, \"操作员\", \"操作日期\") VALUES (%4)")
                                  .arg(quoted(customerTable()), quoted(keyField()), fields.join(QLatin1Char(',')),
                                       places(int(fields.size()) + 4)));
    // A match waits for its question: its line, the file's values (a date that is no date is
    // '', told apart from a date not given, NULL), the row it would overwrite.
    data::Statement wait(m_db, QStringLiteral("INSERT INTO %1 (\"行号\", %2, \"目标\") VALUES (%3)")
                                   .arg(stage(), fields.join(QLatin1Char(',')), places(int(fields.size()) + 2)));
    // The values are bound as +?: a bare ? that the planner weighs against the statistics of
    // an analysed file makes SQLite prepare the statement again whenever it gets a new value,
    // and every line brings a new plate (100k lines: a third of the import). The plate's
    // index is taken either way.
    m_lookup = std::make_unique<data::Statement>(
        m_db, QStringLiteral("SELECT min(%1) FROM main.%2 WHERE \"客户类别\" = +?1 AND \"车牌号\" = +?2")
                  .arg(quoted(keyField()), quoted(customerTable())));
    data::Statement last(m_db, QStringLiteral("SELECT ifnull(max(%1), 0) FROM main.%2").arg(quoted(keyField()), quoted(customerTable())));
    for (const data::Statement *st : {&add, &wait, m_lookup.get(), &last})
        if (!st->ok())
            return fail(st->error());
    if (!last.step())
        return fail(last.error());
    m_nextKey = last.int64(0);
    const QByteArray nonMember = kindText(CustomerKind::NonMember).toUtf8();
    const QByteArray operatorName = m_stamp.operatorName.toUtf8();
    const QByteArray stampTime = data::dateTimeText(m_stamp.time).toUtf8();

    if (!report({ImportProgress::Stage::Reading, 0, text.size(), 1}))
        return fail({});
    static const int plateColumn = columnOf(QStringLiteral("车牌号"));
    static const int nameColumn = columnOf(QStringLiteral("会员姓名"));
    static const int archiveColumn = columnOf(QStringLiteral("档案编号"));
    csv::RecordReader reader(text, quotes);
    reader.next();   // the header
    csv::Columns values;
    int records = 0;
    while (reader.next()) {
        csv::columnsOf(reader.values(), values);
        // The program's own export ends with the grid's footer: the row count under 档案编号
        // and "记录数" under the name. It is no vehicle, so a list exported and imported again
        // stays as it was.
        if (reader.position() >= text.size() && values[nameColumn] == QStringLiteral("记录数") && values[plateColumn].isEmpty()
            && values[archiveColumn] == QString::number(records))
            break;
        ++records;
        qint64 key = 0;
        bool adds = false;
        if (!target(values[plateColumn], &key, &adds))
            return fail(m_lookup->error(), reader.line());
        LineNotes notes;
        notes.moved = reader.values().size() < csv::kColumns && !values[csv::kColumns - 1].isEmpty();
        sqlite3_stmt *st = adds ? add.raw() : wait.raw();
        sqlite3_reset(st);
        int place = 1;
        if (adds) {
            sqlite3_bind_int64(st, place++, key);
            sqlite3_bind_text(st, place++, nonMember.constData(), int(nonMember.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int(st, place++, reader.line());
        }
        for (const Written &w : written()) {
            const QStringView v = values[w.column];
            if (v.isEmpty()) {
                sqlite3_bind_null(st, place++);
            } else if (!w.date) {
                sqlite3_bind_text16(st, place++, v.utf16(), int(v.size() * 2), SQLITE_STATIC);
            } else if (const QDate d = data::typedDate(v); d.isValid()) {
                const QByteArray stored = data::dateText(d).toLatin1();
                sqlite3_bind_text(st, place++, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
            } else {
                ++notes.emptied;
                if (adds)
                    sqlite3_bind_null(st, place++);
                else
                    sqlite3_bind_text(st, place++, "", 0, SQLITE_STATIC);
            }
        }
        if (adds) {
            sqlite3_bind_text(st, place++, operatorName.constData(), int(operatorName.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, place++, stampTime.constData(), int(stampTime.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(st, place++, key);
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            return fail(QString::fromUtf8(sqlite3_errmsg(m_db)), reader.line());
        if (adds) {
            ++m_result.added;
            note(reader.line(), notes);
        } else if (notes.emptied > 0 || notes.moved) {
            m_waiting.insert(reader.line(), notes);
        }
        m_lastLine = reader.line();
        if (records % kReportEvery == 0 && !report({ImportProgress::Stage::Reading, reader.position(), text.size(), reader.line()}))
            return fail({});
    }
    m_lookup.reset();
    return !reader.failed() || unclosedQuote(reader.line());   // (chooseQuotes found every quote closed)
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
        data::Statement st(m_db, QStringLiteral("SELECT \"行号\", \"车牌号\", \"目标\" FROM %1 ORDER BY \"行号\"").arg(stage()));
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
    for (int i = 0; i < matches.size(); ++i) {
        const Match &m = matches.at(i);
        if (!report({ImportProgress::Stage::Asking, i, matches.size(), m.line}))
            return fail({});
        if (!m_hooks.overwrite || !m_hooks.overwrite(m.plate))
            continue;   // "No": the line is left, counted nowhere
        const int round = ++rounds[m.key];
        m_rounds = qMax(m_rounds, round);
        ++m_result.updated;
        if (const auto notes = m_waiting.constFind(m.line); notes != m_waiting.constEnd())
            note(m.line, notes.value());
        yes.reset();
        yes.bind(1, m.line);
        yes.bind(2, round);
        if (!yes.run())
            return fail(yes.error(), m.line);
    }
    return true;
}

bool Run::overwrite()
{
    if (m_rounds > 0) {
        QStringList sets{QStringLiteral("\"客户类别\" = ?1"), QStringLiteral("\"操作员\" = ?3"), QStringLiteral("\"操作日期\" = ?4")};
        for (const Written &w : written()) {
            const QString f = quoted(w.field);
            sets << (w.date ? QStringLiteral("%1 = CASE WHEN s.%1 IS NULL THEN m.%1 ELSE NULLIF(s.%1, '') END").arg(f)
                            : QStringLiteral("%1 = s.%1").arg(f));
        }
        if (!report({ImportProgress::Stage::Writing, 0, m_lastLine, 0}))
            return fail({});
        if (m_rounds > 1 && !exec(QStringLiteral("CREATE INDEX temp.\"导入车辆_轮次\" ON \"导入车辆\"(\"轮次\", \"行号\")")))
            return false;
        const QString statement = QStringLiteral("UPDATE main.%1 AS m SET %2 FROM %3 AS s WHERE s.\"轮次\" = ?2 "
                                                 "AND s.\"行号\" BETWEEN ?98 AND ?99 AND m.%4 = s.\"目标\"")
                                      .arg(quoted(customerTable()), sets.join(QStringLiteral(", ")), stage(), quoted(keyField()));
        const QVariantList values{kindText(CustomerKind::NonMember), 0, m_stamp.operatorName, data::dateTimeText(m_stamp.time)};
        for (int round = 1; round <= m_rounds; ++round) {
            QVariantList bound = values;
            bound[1] = round;
            if (!execInSlices(statement, bound))
                return false;
        }
    }
    std::sort(m_result.emptiedLines.begin(), m_result.emptiedLines.end());
    std::sort(m_result.movedLines.begin(), m_result.movedLines.end());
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
    if (!db.handle() || !db.transaction()) {
        result.reason = db.lastError();
        return result;
    }
    bool done = false;
    {
        Run run(db, stamp, hooks, result);
        csv::Quotes quotes = csv::Quotes::WithinLine;
        done = run.chooseQuotes(decoded.text, &quotes) && run.readAndAdd(decoded.text, quotes) && run.askOverwrites()
               && run.overwrite();
    }
    if (done && db.commit()) {
        result.outcome = Outcome::Imported;
        return result;
    }
    if (done) {   // the commit itself failed
        result.outcome = Outcome::Failed;
        result.reason = db.lastError();
    }
    db.rollback();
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
