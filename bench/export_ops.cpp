#include "export_ops.h"
#include "must_work.h"

#include "data/dm.h"
#include "listwin/db_grid.h"
#include "listwin/export/export_format.h"
#include "listwin/grid_table_source.h"

#include <QDir>
#include <QProcess>
#include <memory>

namespace bench {

namespace {

QString scratchFile(const QString &name) { return QDir::tempPath() + QStringLiteral("/rotaf-bench-") + name; }

// The member list with every column of the customer table, ordered by name.
struct ExportFixture {
    data::TDm1 &dm;
    QString databasePath;
    std::unique_ptr<listwin::DbGrid> grid = std::make_unique<listwin::DbGrid>();
    QStringList fields;
    int loaded = -1;

    ExportFixture(data::TDm1 &dm, const QString &path)
        : dm(dm), databasePath(path)
    {
        grid->setDataSource(&dm.ds_hyzlb);
    }

    // The list as its window has it open; exporting starts from there.
    void load(int rows)
    {
        if (loaded == rows)
            return;
        loaded = rows;
        bench::mustWork(data::TDm1::load(dm.q_hyzlb, {QStringLiteral("select * from 会员资料 "), QStringLiteral("where id<=?"),
                                      QStringLiteral("order by 会员姓名")},
                         {rows}), dm.q_hyzlb);
        if (fields.isEmpty()) {
            for (const auto &f : dm.q_hyzlb.fields())
                if (f.name != QLatin1String("id"))
                    fields << f.name;
        }
        QVector<listwin::GridColumn> columns;
        for (const QString &f : fields)
            columns << listwin::GridColumn::of(f, 90);
        grid->setColumns(columns);
    }

    void exportAs(int rows, int filterIndex, const QString &file)
    {
        load(rows);
        QString error;
        if (!listwin::exportTable(listwin::GridTableSource(*grid), scratchFile(file), filterIndex, &error))
            qFatal("export failed: %s", qPrintable(error));
    }

    // The database's own shell writing the same rows and columns.
    void shellCsv(int rows)
    {
        load(rows);
        QProcess shell;
        shell.setStandardOutputFile(scratchFile(QStringLiteral("shell.csv")));
        shell.start(QStringLiteral("sqlite3"),
                    {QStringLiteral("-csv"), QStringLiteral("-header"), QStringLiteral("-readonly"), databasePath,
                     QStringLiteral("select %1 from 会员资料 where id<=%2 order by 会员姓名").arg(fields.join(QLatin1Char(',')))
                         .arg(rows)});
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
            qFatal("sqlite3 failed: %s", shell.readAllStandardError().constData());
    }
};

} // namespace

QVector<Operation> exportOperations(data::TDm1 &dm, const QString &databasePath)
{
    auto fixture = std::make_shared<ExportFixture>(dm, databasePath);
    QVector<Operation> ops;
    struct Line { const char *name; int rows; int filterIndex; const char *file; };
    for (const Line &l : {Line{"export_csv_100k", 100000, 2, "export.csv"}, Line{"export_txt_100k", 100000, 1, "export.txt"},
                          Line{"export_htm_100k", 100000, 3, "export.htm"}, Line{"export_xls_65k", 65000, 5, "export.xls"}}) {
        ops.append({QString::fromLatin1(l.name),
                    [fixture, l] { fixture->exportAs(l.rows, l.filterIndex, QString::fromLatin1(l.file)); },
                    [fixture, l] { fixture->shellCsv(l.rows); }});
    }
    return ops;
}

} // namespace bench
