// A list exported straight from the database, a block of rows at a time, says exactly what the
// same list says read cell by cell (as the screen reads it), in every format and whatever odd
// values the file holds; a list that cannot be read is not written as empty rows.

#include "test_main.h"

#include "listwin/db_grid.h"
#include "listwin/export/export_format.h"
#include "listwin/grid_table_source.h"

#include "test_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace listwin;

namespace {

// The same list, read only through cell(): the way the grid itself reads its rows.
class CellByCell : public TableSource {
public:
    explicit CellByCell(const TableSource &source) : m_source(source) {}
    QVector<TableColumn> columns() const override { return m_source.columns(); }
    int rowCount() const override { return m_source.rowCount(); }
    QVariant cell(int row, int column) const override { return m_source.cell(row, column); }
    QString footer(int column) const override { return m_source.footer(column); }

private:
    const TableSource &m_source;
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char *const kFormats[] = {"", "txt", "csv", "htm", "rtf", "xls"};

} // namespace

class TestExportRows : public QObject {
    Q_OBJECT
private slots:
    void sameAsCellByCell_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");     // value lists for "insert into table(fields) values (...)"
        // Odd values a file can hold beside well-formed ones: impossible dates that pass the
        // format check, a time of 24 o'clock, numbers and text where money or counts belong,
        // bytes that are not UTF-8, the extremes of 64-bit money, NULLs, empty texts.
        QTest::newRow("customers")
            << QStringLiteral("会员资料")
            << QStringList{QStringLiteral("会员姓名"), QStringLiteral("出生日期"), QStringLiteral("应收会费"),
                           QStringLiteral("停用"), QStringLiteral("备注"), QStringLiteral("操作日期")}
            << QStringList{QStringLiteral("'张三','1970-02-28 00:00:00',0.1,0,'说\"好\", 行','2011-06-30 23:59:59'"),
                           QStringLiteral("'<b>李&四</b>','2011-02-30 00:00:00',1e20,1,'第一行'||char(13,10)||'第二行'||char(9)||'制表','2011-06-30 24:00:00'"),
                           QStringLiteral("'𠀀𪚥韩','0000-01-01 00:00:00',-0.0,0,'','1899-12-31 12:00:00'"),
                           QStringLiteral("cast(x'61ff62' as text),'2024-02-29 00:00:00',123456789.123456789,1,x'c3',null"),
                           QStringLiteral("'',null,'abc',0,null,'2011-06-30 00:00:00'"),
                           QStringLiteral("null,'1900-02-28 00:00:00',5,1,'''单引号''','1900-03-01 06:00:00'")};
        QTest::newRow("cash journal")
            << QStringLiteral("现金日记帐")
            << QStringList{QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("借方"), QStringLiteral("贷方"),
                           QStringLiteral("余额")}
            << QStringList{QStringLiteral("'2011-06-01 00:00:00','收会费',125000,0,-5"),
                           QStringLiteral("'2011-06-02 00:00:00','退款',1.5,'12a',null"),
                           QStringLiteral("'2011-06-03 00:00:00',42,9223372036854775807,-9223372036854775808,-1234567"),
                           QStringLiteral("null,null,10000,990000,12345")};
        QTest::newRow("reminder items")
            << QStringLiteral("提醒功能初始表")
            << QStringList{QStringLiteral("项目"), QStringLiteral("期限")}
            << QStringList{QStringLiteral("'生日',7"), QStringLiteral("'保险','30'"), QStringLiteral("'年审','x'"),
                           QStringLiteral("'车船税',2.5"), QStringLiteral("'空',null")};
    }
    void sameAsCellByCell()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        TestDb db;
        db.exec(QStringLiteral("delete from %1").arg(table));
        for (const QString &values : rows)
            db.exec(QStringLiteral("insert into %1(%2) values (%3)").arg(table, fields.join(QLatin1Char(',')), values));
        // Block reads span more than one block; one row goes missing behind the list's back.
        db.exec(QStringLiteral("insert into %1(%2) select %2 from %1, (select 1 from %1 limit 1), "
                               "(with recursive n(i) as (select 1 union all select i+1 from n where i<400) select i from n)")
                    .arg(table, fields.join(QLatin1Char(','))));
        data::Dataset &list = db.dm().q_change;
        QVERIFY(data::TDm1::load(list, {QStringLiteral("select * from %1").arg(table), QStringLiteral("order by rowid desc")}));
        QVERIFY(list.recordCount() > 1024);
        QVERIFY(list.canReadRows());
        db.exec(QStringLiteral("delete from %1 where rowid=(select min(rowid) + 3 from %1)").arg(table));

        DbGrid grid;
        grid.setDataSource(&db.dm().ds_change);
        QVector<GridColumn> columns;
        for (const QString &f : fields)
            columns << GridColumn::of(f, 90);
        columns.first().footer(FooterKind::Text, QStringLiteral("合计"));
        grid.setColumns(columns);

        const GridTableSource fromDatabase(grid);
        const CellByCell byCell(fromDatabase);
        QTemporaryDir fast, slow;
        for (int format = ExportTxt; format <= ExportXls; ++format) {
            const QString name = QStringLiteral("/清单.") + QLatin1String(kFormats[format]);
            QString error;
            QVERIFY2(exportTable(fromDatabase, fast.path() + name, format, &error), qPrintable(error));
            QVERIFY2(exportTable(byCell, slow.path() + name, format, &error), qPrintable(error));
            const QByteArray a = fileBytes(fast.path() + name), b = fileBytes(slow.path() + name);
            QVERIFY(!a.isEmpty());
            if (a != b) {
                qsizetype at = 0;
                while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
                    ++at;
                QFAIL(qPrintable(QStringLiteral("%1 differs at byte %2: [%3] vs [%4]")
                                     .arg(QLatin1String(kFormats[format])).arg(at)
                                     .arg(QString::fromLatin1(a.mid(at > 40 ? at - 40 : 0, 80).toHex()),
                                          QString::fromLatin1(b.mid(at > 40 ? at - 40 : 0, 80).toHex()))));
            }
        }
    }

    void unreadableListIsNotWritten()
    {
        TestDb db;
        data::Dataset &list = db.dm().q_change;
        QVERIFY(data::TDm1::load(list, {QStringLiteral("select * from 提醒功能初始表"), QStringLiteral("order by id")}));
        QVERIFY(list.recordCount() > 0);
        DbGrid grid;
        grid.setDataSource(&db.dm().ds_change);
        grid.setColumns({GridColumn::of(QStringLiteral("项目")), GridColumn::of(QStringLiteral("期限"))});
        QTemporaryDir dir;
        for (int format = ExportTxt; format <= ExportXls; ++format) {
            const QString path = dir.path() + QStringLiteral("/提醒.") + QLatin1String(kFormats[format]);
            QString error;
            QVERIFY(exportTable(GridTableSource(grid), path, format, &error));
        }
        // The table goes away behind the open list: rows that cannot be read are an error, not
        // a file of empty rows, and the file written before stays as it was.
        db.exec(QStringLiteral("alter table 提醒功能初始表 rename to 旧提醒"));
        for (int format = ExportTxt; format <= ExportXls; ++format) {
            const QString path = dir.path() + QStringLiteral("/提醒.") + QLatin1String(kFormats[format]);
            const QByteArray before = fileBytes(path);
            QString error;
            QVERIFY(!exportTable(GridTableSource(grid), path, format, &error));
            QVERIFY2(error.contains(QStringLiteral("提醒功能初始表")), qPrintable(error));
            QCOMPARE(fileBytes(path), before);
        }
    }
};

ROTAF_TEST_MAIN(TestExportRows)
#include "test_export_rows.moc"
