#include "server_raw.h"

#include "data/dm.h"
#include "data/postgres/pg_handle.h"

#include <libpq-fe.h>

#include <QtGlobal>
#include <vector>

namespace bench {

namespace {

volatile qint64 sink = 0;

PGresult *execute(PGconn *conn, const QString &sql, const QVariantList &values)
{
    if (values.isEmpty())
        return PQexec(conn, sql.toUtf8().constData());
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
    texts.reserve(size_t(values.size()));
    for (const QVariant &v : values)
        texts.push_back(v.toString().toUtf8());
    for (qsizetype i = 0; i < values.size(); ++i)
        pointers.push_back(values.at(i).isNull() ? nullptr : texts[size_t(i)].constData());
    return PQexecParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
}

PGresult *checked(PGconn *conn, const QString &sql, const QVariantList &values)
{
    PGresult *r = execute(conn, sql, values);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("raw server statement failed: %s(%s)", PQresultErrorMessage(r), qPrintable(sql.left(300)));
    return r;
}

} // namespace

bool onServer(const data::TDm1 &dm) { return dm.ADO_system.engine() == data::Engine::Postgres; }

PGconn *serverConnection(const data::TDm1 &dm)
{
    return static_cast<data::postgres::PgHandle *>(dm.ADO_system.handle())->raw();
}

namespace pgraw {

void run(PGconn *conn, const QString &sql, const QVariantList &values) { PQclear(checked(conn, sql, values)); }

qint64 read(PGconn *conn, const QString &sql, const QVariantList &values, int touchRows)
{
    PGresult *r = checked(conn, sql, values);
    const int rows = PQntuples(r);
    const int columns = PQnfields(r);
    qint64 n = 0;
    for (int row = 0; row < rows; ++row) {
        const int last = row < touchRows ? columns : qMin(1, columns);
        for (int c = 0; c < last; ++c)
            n += QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c)).size();
    }
    sink = sink + n;
    PQclear(r);
    return rows;
}

} // namespace pgraw

} // namespace bench
