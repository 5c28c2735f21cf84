#include "server_fill.h"
#include "cashbook_ops.h"
#include "synthetic_data.h"
#include "table_fill.h"

#include "data/dm.h"
#include "data/postgres/pg_migrate.h"
#include "data/postgres/pg_open.h"
#include "data/postgres/pg_schema.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <libpq-fe.h>

namespace bench {

void completeForServer(data::TDm1 &dm)
{
    QString error;
    if (!fillLookups(dm.ADO_system.handle(), &error))
        QTextStream(stderr) << "lookup tables: " << error << '\n';
    prepareCashMonth(dm);
}

bool fillServer(const QString &file, const QString &server, QString *error)
{
    QTextStream err(stderr);
    {
        data::postgres::OpenedServer opened = data::postgres::connectServer(server, false);
        if (!opened.handle) {
            *error = QStringLiteral("cannot reach %1: %2").arg(server, opened.detail);
            return false;
        }
        QString why;
        if (!data::postgres::isEmptyDatabase(opened.handle.get(), &why)) {
            const qint64 there = scalar(opened.handle.get(), QStringLiteral("SELECT count(*) FROM 会员资料"));
            data::TDm1 local;
            local.ADO_system.setPath(file);
            if (!local.ADO_system.open()) {
                *error = local.ADO_system.lastError();
                return false;
            }
            const qint64 here = scalar(local.ADO_system.handle(), QStringLiteral("SELECT count(*) FROM 会员资料"));
            if (there == here)
                return true;
            *error = QStringLiteral("the server database holds %1 customers and the file %2: name an empty database "
                                    "(it is filled from the file) or the one an earlier run filled from this file")
                         .arg(there).arg(here);
            return false;
        }
    }
    err << "moving " << file << " to the server\n" << Qt::flush;
    QElapsedTimer t;
    t.start();
    const data::postgres::MigrationOutcome moved = data::postgres::migrateFile(file, server, false);
    if (!moved.ok) {
        *error = QStringLiteral("moving the file to the server failed: %1").arg(moved.error);
        return false;
    }
    err << "moved in " << t.elapsed() << " ms\n";
    // The statistics the planner works from, as after any bulk load (untimed).
    PGconn *conn = PQconnectdb(server.toUtf8().constData());
    PGresult *r = PQexec(conn, "VACUUM ANALYZE");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        *error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(conn);
    return ok;
}

} // namespace bench
