#include "nonmembers_ops.h"

#include "customers/member_conversion.h"
#include "customers/vehicle_import.h"
#include "data/dm.h"
#include "data/sql_values.h"
#include "data/statement.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <sqlite3.h>
#include <memory>

namespace bench {

namespace {

// One vehicle line: the 33 columns of the file.
using Line = QStringList;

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

QString writeFile(const QString &path, const QVector<Line> &lines)
{
    QString text = QStringLiteral("档案编号,客户类别,姓名\r\n");
    for (const Line &l : lines)
        text += l.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    QFile f(path);
    QStringEncoder gbk("GB18030");
    if (!f.open(QIODevice::WriteOnly) || f.write(gbk.encode(text)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The raw side gets the rows already parsed: only the database work is timed.
struct RawRow {
    QVector<QVariant> values;   // in the order of vehicleColumns(), without the ignored one
    qint64 key = 0;
};

QVector<RawRow> rawRows(const QVector<Line> &lines)
{
    const QVector<customers::VehicleColumn> &cols = customers::vehicleColumns();
    QVector<RawRow> out;
    out.reserve(lines.size());
    for (const Line &l : lines) {
        RawRow row;
        for (int c = 0; c < cols.size(); ++c) {
            if (cols.at(c).field.isEmpty())
                continue;
            const QString v = l.at(c);
            if (cols.at(c).date)
                row.values << (v.isEmpty() ? QVariant() : QVariant(data::dateText(data::typedDate(v))));
            else
                row.values << (v.isEmpty() ? QVariant() : QVariant(v));
        }
        out << row;
    }
    return out;
}

QStringList writtenFields()
{
    QStringList fields;
    for (const customers::VehicleColumn &c : customers::vehicleColumns())
        if (!c.field.isEmpty())
            fields << QLatin1Char('"') + c.field + QLatin1Char('"');
    return fields;
}

void exec(sqlite3 *db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db, sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    if (!st.ok() || !st.run())
        qFatal("%s: %s", qPrintable(sql), qPrintable(st.error()));
}

qint64 scalar(sqlite3 *db, const QString &sql)
{
    data::Statement st(db, sql);
    return st.step() ? st.int64(0) : -1;
}

customers::VehicleImportHooks yesToAll()
{
    customers::VehicleImportHooks hooks;
    hooks.overwrite = [](const QString &) { return true; };
    return hooks;
}

void check(const customers::VehicleImportResult &r, int added, int updated)
{
    if (r.outcome != customers::VehicleImportResult::Outcome::Imported || r.added != added || r.updated != updated)
        qFatal("import: %s", qPrintable(customers::importMessage(r)));
}

struct Shared {
    QString dir = QDir::tempPath() + QStringLiteral("/rotaf-bench-import");
    QVector<Line> fresh;
    QVector<RawRow> freshRaw;
    QVector<RawRow> knownRaw;
    QString freshFile;
    QString knownFile;
    qint64 lastKey = 0;
    qint64 convertKey = 0;
};

} // namespace

QVector<Operation> nonMembersOperations(data::TDm1 &dm)
{
    sqlite3 *db = dm.ADO_system.handle();
    auto s = std::make_shared<Shared>();
    QDir().mkpath(s->dir);
    const QString insertSql = [] {
        const QStringList f = writtenFields();
        return QStringLiteral("INSERT INTO 会员资料 (客户类别,%1) VALUES (?%2)")
            .arg(f.join(QLatin1Char(',')), QStringLiteral(",?").repeated(f.size()));
    }();
    const QString updateSql = [] {
        QStringList sets{QStringLiteral("客户类别=?1")};
        int i = 2;
        for (const QString &f : writtenFields())
            sets << QStringLiteral("%1=?%2").arg(f).arg(i++);
        return QStringLiteral("UPDATE 会员资料 SET %1 WHERE id=?%2").arg(sets.join(QLatin1Char(','))).arg(i);
    }();

    // Made once, when the first of these operations runs.
    auto ensureFiles = [s, db] {
        if (!s->freshFile.isEmpty())
            return;
        s->lastKey = scalar(db, QStringLiteral("SELECT max(id) FROM 会员资料"));
        for (int i = 0; i < 100000; ++i)
            s->fresh << vehicle(i, QStringLiteral("测Z%1").arg(i, 6, 10, QLatin1Char('0')));
        s->freshFile = writeFile(s->dir + QStringLiteral("/new-100k.csv"), s->fresh);
        s->freshRaw = rawRows(s->fresh);
        // 10k non-members whose plate no other non-member has.
        QVector<Line> known;
        QVector<qint64> keys;
        data::Statement st(db, QStringLiteral("SELECT 车牌号, min(id) FROM 会员资料 WHERE 客户类别='非会员' AND 车牌号 IS NOT NULL "
                                              "GROUP BY 车牌号 HAVING count(*) = 1 ORDER BY min(id) LIMIT 10000"));
        while (st.step()) {
            known << vehicle(int(known.size()), st.text(0));
            keys << st.int64(1);
        }
        s->knownFile = writeFile(s->dir + QStringLiteral("/known-10k.csv"), known);
        s->knownRaw = rawRows(known);
        for (int i = 0; i < keys.size(); ++i)
            s->knownRaw[i].key = keys.at(i);
        s->convertKey = scalar(db, QStringLiteral("SELECT min(id) FROM 会员资料 WHERE 客户类别='非会员'"));
    };
    auto dropImported = [s, db] { exec(db, QStringLiteral("DELETE FROM 会员资料 WHERE id > ?"), {s->lastKey}); };

    QVector<Operation> ops;
    ops << Operation{
        QStringLiteral("import_csv_100k"),
        [s, &dm] { check(customers::importVehicles(dm.ADO_system, s->freshFile, yesToAll()), 100000, 0); },
        [s, db, insertSql] {
            exec(db, QStringLiteral("BEGIN IMMEDIATE"));
            data::Statement st(db, insertSql);
            for (const RawRow &row : std::as_const(s->freshRaw)) {
                st.reset();
                st.bind(1, QStringLiteral("非会员"));
                for (int i = 0; i < row.values.size(); ++i)
                    st.bind(i + 2, row.values.at(i));
                if (!st.run())
                    qFatal("raw insert: %s", qPrintable(st.error()));
            }
            exec(db, QStringLiteral("COMMIT"));
        },
        [ensureFiles, dropImported] {
            ensureFiles();
            dropImported();
        }};
    ops << Operation{
        QStringLiteral("import_csv_overwrite_10k"),
        [s, &dm] { check(customers::importVehicles(dm.ADO_system, s->knownFile, yesToAll()), 0, int(s->knownRaw.size())); },
        [s, db, updateSql] {
            exec(db, QStringLiteral("BEGIN IMMEDIATE"));
            data::Statement st(db, updateSql);
            for (const RawRow &row : std::as_const(s->knownRaw)) {
                st.reset();
                st.bind(1, QStringLiteral("非会员"));
                for (int i = 0; i < row.values.size(); ++i)
                    st.bind(i + 2, row.values.at(i));
                st.bind(int(row.values.size()) + 2, row.key);
                if (!st.run())
                    qFatal("raw update: %s", qPrintable(st.error()));
            }
            exec(db, QStringLiteral("COMMIT"));
        },
        [ensureFiles] { ensureFiles(); }};
    ops << Operation{
        QStringLiteral("convert_to_member"),
        [s, &dm] {
            data::Dataset &q = dm.q_hyzlb;
            if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where id=?"), QStringLiteral("order by 会员姓名")},
                                  {s->convertKey}))
                qFatal("load: %s", qPrintable(q.lastError()));
            if (customers::convertToMember(q).outcome != customers::ConversionOutcome::Converted)
                qFatal("conversion failed");
            q.close();
        },
        [s, db] { exec(db, QStringLiteral("UPDATE 会员资料 SET 客户类别='会员' WHERE id=? AND 客户类别='非会员'"), {s->convertKey}); },
        [ensureFiles, s, db] {
            ensureFiles();
            exec(db, QStringLiteral("UPDATE 会员资料 SET 客户类别='非会员' WHERE id=?"), {s->convertKey});
        }};
    return ops;
}

} // namespace bench
