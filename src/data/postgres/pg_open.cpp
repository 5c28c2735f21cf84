/*
 * Opens the club's server database in three layers, each reporting a failure kind and detail with
 * no handle. conninfoRefusal parses libpq's connection text and refuses one that carries a
 * password. connectServer connects and refuses an unencrypted link to a host that is not local,
 * unless this is allowed. openServer also checks the schema and upgrades an older one in a single
 * transaction; the same version passes untouched.
 */
#include "pg_open.h"
#include "pg_handle.h"
#include "pg_schema.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <libpq-fe.h>

namespace data::postgres {

namespace {

// A null or empty host means libpq's default socket, and a leading "/" or "@" names a socket. Any
// other name or address, even another loopback one, counts as remote.
bool isLocal(const char *host)
{
    const QString h = QString::fromUtf8(host ? host : "");
    // A Unix socket folder, or this machine by name or address.
    return h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.startsWith(QLatin1Char('@'))
           || h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1");
}

} // namespace

QString conninfoRefusal(const QString &conninfo)
{
    char *message = nullptr;
    // A null result means the text does not parse; libpq's reason is then in message, which must
    // be freed.
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    if (!options) {
        const QString why = QString::fromUtf8(message ? message : "").trimmed();
        PQfreemem(message);
        return QStringLiteral("数据库服务器的连接设置有误：%1").arg(why);
    }
    bool password = false;
    // A password keyword with an empty value is not counted.
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            password = true;
    PQconninfoFree(options);
    if (password)
        return QStringLiteral("数据库服务器的密码不能写在设置或命令行里，请写入 ~/.pgpass 文件。");
    return {};
}

OpenedServer connectServer(const QString &conninfo, bool allowUnencrypted)
{
    OpenedServer r;
    const QString refusal = conninfoRefusal(conninfo);
    if (!refusal.isEmpty()) {
        r.failure = OpenFailure::ServerRefused;
        r.detail = refusal;
        return r;
    }
    DbError error;
    std::unique_ptr<PgHandle> handle = PgHandle::connect(conninfo, &error);
    if (!handle) {
        r.failure = OpenFailure::Failed;
        r.detail = error.detail;
        return r;
    }
    // Customers' names, phones and ID numbers cross the network only encrypted.
    if (!allowUnencrypted && !PQsslInUse(handle->raw()) && !isLocal(PQhost(handle->raw()))) {
        r.failure = OpenFailure::ServerRefused;
        r.detail = QStringLiteral("到数据库服务器 %1 的连接没有加密（sslmode），程序不使用它。"
                                  "确需不加密时，请在设置的 [Database] 中写 AllowUnencrypted=true。")
                       .arg(QString::fromUtf8(PQhost(handle->raw())));
        return r;
    }
    r.handle = std::move(handle);
    return r;
}

OpenedServer openServer(const QString &conninfo, bool allowUnencrypted)
{
    OpenedServer r = connectServer(conninfo, allowUnencrypted);
    if (!r.handle)
        return r;
    const FileCheck schema = checkSchema(r.handle.get());
    if (!schema.ok()) {
        r.handle.reset();
        r.failure = schema.failure;
        r.detail = schema.detail;
        return r;
    }
    if (schema.version < kSchemaVersion) {
        // Every step in one transaction: a failure leaves the database as it was.
        const QStringList steps = upgradeStatements(schema.version);
        // An older version with no steps to take it up is a failure, not a database opened as it
        // stands.
        QString failed = steps.isEmpty() ? QStringLiteral("no upgrade from version %1 on the server").arg(schema.version) : QString();
        if (failed.isEmpty()) {
            Transaction tx(r.handle.get());
            for (const QString &sql : steps) {
                Statement st(r.handle.get(), sql);
                // tx.ok() is tested at every step, so a failed BEGIN reports the transaction's
                // error, not the statement's.
                if (!tx.ok() || !st.ok() || !st.run()) {
                    failed = tx.ok() ? st.error() : tx.error().detail;
                    break;
                }
            }
            if (failed.isEmpty() && !tx.commit())
                failed = tx.error().detail;
        }
        // Any failure drops the handle, so the caller never holds a database left at the old
        // version.
        if (!failed.isEmpty()) {
            r.handle.reset();
            r.failure = OpenFailure::UpgradeFailed;
            r.detail = failed;
        }
    }
    return r;
}

} // namespace data::postgres
