/*
 * Times three non-member operations, each beside a raw SQLite twin: importing 100k new vehicles
 * from a CSV file, overwriting up to 10k existing non-members from a second file, and converting
 * one non-member into a member. Both files are written in GB18030 on first use, into a temporary
 * folder kept in the shared state. Each line is also kept already parsed as UTF-8 in RawRows, so
 * the raw side times only its binds and steps inside one transaction. The setup closures restore
 * the data between runs, either by deleting the imported plates or by turning the converted row
 * back into a non-member, so every run meets the same starting state.
 */
#include "nonmembers_ops.h"
#include "table_fill.h"

#include "customers/member_conversion.h"
#include "customers/vehicle_import.h"
#include "data/dm.h"
#include "data/sql_values.h"
#include "data/statement.h"

#include <QTemporaryDir>
#include <QFile>
#include <QStringEncoder>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>
#include <memory>

namespace bench {

namespace {

// One vehicle line: the 33 columns of the file.
using Line = QStringList;

// Indexes 13, 19, 20 and 25 to 31 stay empty. The rest are varied by i so rows differ; for i=3,
// index 8 is E0023757.
Line vehicle(int i, const QString &plate)
{
    Line l(33);
    l[0] = QStringLiteral("IMP%1").arg(i, 6, 10, QLatin1Char('0'));
    l[1] = QStringLiteral("非会员");
    l[2] = QStringLiteral("运输%1").arg(i % 977);
    l[3] = QStringLiteral("某某物流有限公司");
    l[4] = plate;
    l[5] = QDate(2005, 1, 1).addDays(i % 5000).toString(QStringLiteral("yyyy-MM-dd"));
    l[6] = QStringLiteral("解放CA1040");
    l[7] = QStringLiteral("货车");
    l[8] = QStringLiteral("E%1").arg(i * 7919 % 10000000, 7, 10, QLatin1Char('0'));
    l[9] = QStringLiteral("LFV%1").arg(i, 14, 10, QLatin1Char('0'));
    l[10] = QStringLiteral("平安保险");
    l[11] = QStringLiteral("交强险");
    l[12] = QStringLiteral("13%1").arg(i * 104729 % 1000000000, 9, 10, QLatin1Char('0'));
    l[14] = i % 2 ? QStringLiteral("男") : QStringLiteral("女");
    l[15] = QDate(1960, 1, 1).addDays(i % 12000).toString(QStringLiteral("yyyy-MM-dd"));
    l[16] = QStringLiteral("张经理");
    l[17] = QStringLiteral("东区");
    l[18] = QStringLiteral("工业大道%1号").arg(i % 300);
    l[21] = QStringLiteral("3");
    l[22] = QStringLiteral("5");
    l[23] = QStringLiteral("货运");
    l[24] = QStringLiteral("B2");
    l[32] = QStringLiteral("批量导入");
    return l;
}

// The raw side gets the rows already parsed, as UTF-8 ready to bind: only the database work
// is timed, and the rows take little memory beside the import's own.
struct RawRows {
    // Each value is stored in text once; a row's values sit at r*fieldsPerRow onwards in values.
    QByteArray text;              // every value of every row, one after another
    QVector<QPair<int, int>> values;   // start and length in text; length -1: NULL
    QVector<qint64> keys;         // the row each line overwrites (overwrite runs)
    int fieldsPerRow = 0;
    // Returns 0 before any row is added, which avoids dividing by zero.
    int rows() const { return fieldsPerRow ? int(values.size() / fieldsPerRow) : 0; }
};

// Only columns that name a field are kept. An empty cell becomes NULL, and a date cell is
// rewritten in the database's date text, so the raw rows store what the import would.
void addRaw(RawRows &raw, const Line &l)
{
    const QVector<customers::VehicleColumn> &cols = customers::vehicleColumns();
    int fields = 0;
    for (int c = 0; c < cols.size(); ++c) {
        if (cols.at(c).field.isEmpty())
            continue;
        ++fields;
        const QString v = l.at(c);
        if (v.isEmpty()) {
            raw.values.append({0, -1});
            continue;
        }
        const QByteArray utf8 = cols.at(c).date ? data::dateText(data::typedDate(v)).toUtf8() : v.toUtf8();
        raw.values.append({int(raw.text.size()), int(utf8.size())});
        raw.text += utf8;
    }
    // Every line adds the same number of fields, so setting this again on each line does not
    // change it.
    raw.fieldsPerRow = fields;
}

// Binds row r's values from parameter `first` on.
void bindRaw(sqlite3_stmt *st, const RawRows &raw, int r, int first)
{
    // Binding with SQLITE_STATIC relies on raw, held in the shared state, outliving each step.
    for (int f = 0; f < raw.fieldsPerRow; ++f) {
        const QPair<int, int> &v = raw.values.at(r * raw.fieldsPerRow + f);
        if (v.second < 0)
            sqlite3_bind_null(st, first + f);
        else
            sqlite3_bind_text(st, first + f, raw.text.constData() + v.first, v.second, SQLITE_STATIC);
    }
}

// Writes the lines to a GBK file as they are made and keeps their raw rows.
template <class Make>
QString writeFile(const QString &path, int count, RawRows &raw, Make make)
{
    // The file gets a three-name header line, then one comma-joined line per row, each ended with
    // CRLF.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QStringEncoder gbk("GB18030");
    f.write(gbk.encode(QStringLiteral("档案编号,客户类别,姓名\r\n")));
    for (int i = 0; i < count; ++i) {
        const Line l = make(i);
        // An empty line from make ends the file early. This happens when fewer than 10000 known
        // plates exist.
        if (l.isEmpty())
            break;
        f.write(gbk.encode(l.join(QLatin1Char(',')) + QStringLiteral("\r\n")));
        addRaw(raw, l);
    }
    return path;
}

QStringList writtenFields()
{
    QStringList fields;
    for (const customers::VehicleColumn &c : customers::vehicleColumns())
        if (!c.field.isEmpty())
            fields << QLatin1Char('"') + c.field + QLatin1Char('"');
    return fields;
}

void exec(data::Handle *db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db, sql, values);
    // Any failure to prepare or run a statement stops the whole benchmark.
    if (!st.ok() || !st.run())
        qFatal("%s: %s", qPrintable(sql), qPrintable(st.error()));
}

// The stamp both sides write: the importing operator and the time of the import.
customers::ImportStamp importStamp()
{
    // The operator and time are fixed, so both sides write the same stamp on every run.
    static const customers::ImportStamp stamp{QStringLiteral("系统管理员"), QDateTime(QDate(2024, 3, 1), QTime(9, 30))};
    return stamp;
}

customers::VehicleImportHooks yesToAll()
{
    customers::VehicleImportHooks hooks;
    // Every overwrite question is answered yes, so known plates are updated without a prompt.
    hooks.overwrite = [](const QString &) { return true; };
    return hooks;
}

void check(const customers::VehicleImportResult &r, int added, int updated)
{
    // The import must report Imported with exactly these added and updated counts, or the run
    // stops.
    if (r.outcome != customers::VehicleImportResult::Outcome::Imported || r.added != added || r.updated != updated)
        qFatal("import: %s", qPrintable(customers::importMessage(r)));
}

struct Shared {
    // The folder, and both files with it, is deleted when the last operation holding this state
    // goes away.
    QTemporaryDir files;   // the CSV files, gone with the operations
    RawRows freshRaw;
    RawRows knownRaw;
    QString freshFile;
    QString knownFile;
    qint64 convertKey = 0;
};

void runRaw(data::Handle *handle, const QString &sql, const RawRows &raw, bool keyed)
{
    // BEGIN IMMEDIATE takes the write lock at once, and every row goes in under that one
    // transaction.
    exec(handle, QStringLiteral("BEGIN IMMEDIATE"));
    const QByteArray operatorName = importStamp().operatorName.toUtf8();
    const QByteArray time = data::dateTimeText(importStamp().time).toUtf8();
    sqlite3 *db = data::sqlite::rawOf(handle);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
        qFatal("raw: %s", sqlite3_errmsg(db));
    // Parameter 1 is the category, the fields follow, then operator and time. For the keyed
    // update, the row's id comes last, matching the numbered ?N placeholders in updateSql.
    for (int r = 0; r < raw.rows(); ++r) {
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, "非会员", -1, SQLITE_STATIC);
        bindRaw(s, raw, r, 2);
        const int stamp = raw.fieldsPerRow + 2;
        sqlite3_bind_text(s, stamp, operatorName.constData(), int(operatorName.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, stamp + 1, time.constData(), int(time.size()), SQLITE_STATIC);
        if (keyed)
            sqlite3_bind_int64(s, stamp + 2, raw.keys.at(r));
        if (sqlite3_step(s) != SQLITE_DONE)
            qFatal("raw: %s", sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    exec(handle, QStringLiteral("COMMIT"));
}

} // namespace

QVector<Operation> nonMembersOperations(data::TDm1 &dm)
{
    // The connection is looked up when an operation runs: open_database reopens it.
    auto db = [&dm] { return dm.ADO_system.handle(); };
    auto s = std::make_shared<Shared>();
    // Builds one ? for the category, one per field, and two for the stamp, f+3 in all.
    const QString insertSql = [] {
        const QStringList f = writtenFields();
        return QStringLiteral("INSERT INTO 会员资料 (客户类别,%1,操作员,操作日期) VALUES (?%2)")
            .arg(f.join(QLatin1Char(',')), QStringLiteral(",?").repeated(f.size() + 2));
    }();
    // With two fields, this gives ?1 for the category, ?2 and ?3 for the fields, ?4 and ?5 for the
    // stamp, and WHERE id=?6. That is the order runRaw binds, with the key at fieldsPerRow+4.
    const QString updateSql = [] {
        QStringList sets{QStringLiteral("客户类别=?1")};
        int i = 2;
        for (const QString &f : writtenFields())
            sets << QStringLiteral("%1=?%2").arg(f).arg(i++);
        sets << QStringLiteral("操作员=?%1").arg(i) << QStringLiteral("操作日期=?%1").arg(i + 1);
        i += 2;
        return QStringLiteral("UPDATE 会员资料 SET %1 WHERE id=?%2").arg(sets.join(QLatin1Char(','))).arg(i);
    }();

    // Made once, when the first of these operations runs.
    auto ensureFiles = [s, db] {
        // A set fresh file name marks the files as already made.
        if (!s->freshFile.isEmpty())
            return;
        // Plates are "测Z" plus i as six digits, so a single LIKE in dropImported finds them all.
        s->freshFile = writeFile(s->files.filePath(QStringLiteral("new-100k.csv")), 100000, s->freshRaw, [](int i) {
            return vehicle(i, QStringLiteral("测Z%1").arg(i, 6, 10, QLatin1Char('0')));
        });
        // 10k non-members whose plate no other non-member has.
        data::Statement st(db(), QStringLiteral("SELECT 车牌号, min(id) FROM 会员资料 WHERE 客户类别='非会员' AND 车牌号 IS NOT NULL "
                                              "GROUP BY 车牌号 HAVING count(*) = 1 ORDER BY min(id) LIMIT 10000"));
        // The keys are collected in line order, so line r of the known file overwrites row keys[r]
        // on the raw side.
        s->knownFile = writeFile(s->files.filePath(QStringLiteral("known-10k.csv")), 10000, s->knownRaw, [&st, s](int i) {
            if (!st.step())
                return Line();
            s->knownRaw.keys << st.int64(1);
            return vehicle(i, st.text(0));
        });
        // The lowest-id non-member is the one converted on every run.
        s->convertKey = scalar(db(), QStringLiteral("SELECT min(id) FROM 会员资料 WHERE 客户类别='非会员'"));
    };
    // The vehicles of the file, left by an earlier run (of this program or of an earlier one).
    auto dropImported = [db] { exec(db(), QStringLiteral("DELETE FROM 会员资料 WHERE 车牌号 LIKE ?"), {QStringLiteral("测Z%")}); };

    QVector<Operation> ops;
    ops << Operation{
        QStringLiteral("import_csv_100k"),
        [s, &dm] { check(customers::importVehicles(dm.ADO_system, s->freshFile, importStamp(), yesToAll()), 100000, 0); },
        [s, db, insertSql] { runRaw(db(), insertSql, s->freshRaw, false); },
        [ensureFiles, dropImported] {
            ensureFiles();
            dropImported();
        }};
    ops << Operation{
        QStringLiteral("import_csv_overwrite_10k"),
        [s, &dm] { check(customers::importVehicles(dm.ADO_system, s->knownFile, importStamp(), yesToAll()), 0, s->knownRaw.rows()); },
        [s, db, updateSql] { runRaw(db(), updateSql, s->knownRaw, true); },
        [ensureFiles] { ensureFiles(); }};
    ops << Operation{
        QStringLiteral("convert_to_member"),
        [s, &dm] {
            data::Dataset &q = dm.q_hyzlb;
            if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where id=?"), QStringLiteral("order by 会员姓名")},
                                  {s->convertKey}))
                qFatal("load: %s", qPrintable(q.lastError()));
            // The load must give a row that convertToMember reports as Converted, or the run
            // stops. q is then closed.
            if (customers::convertToMember(q).outcome != customers::ConversionOutcome::Converted)
                qFatal("conversion failed");
            q.close();
        },
        [s, db] { exec(db(), QStringLiteral("UPDATE 会员资料 SET 客户类别='会员' WHERE id=? AND 客户类别='非会员'"), {s->convertKey}); },
        [ensureFiles, s, db] {
            ensureFiles();
            // Turning the row back into a non-member lets every run convert it again.
            exec(db(), QStringLiteral("UPDATE 会员资料 SET 客户类别='非会员' WHERE id=?"), {s->convertKey});
        }};
    return ops;
}

} // namespace bench
