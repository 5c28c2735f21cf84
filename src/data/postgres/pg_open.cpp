#include "pg_open.h"
#include "pg_handle.h"
#include "pg_schema.h"
#include "pg_seats.h"
#include "data/schema.h"
#include "data/seats.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <libpq-fe.h>

namespace data::postgres {

namespace {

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
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    if (!options) {
        const QString why = QString::fromUtf8(message ? message : "").trimmed();
        PQfreemem(message);
        return QStringLiteral("数据库服务器的连接设置有误：%1").arg(why);
    }
    bool password = false;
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

UpgradeOutcome upgradeServer(Handle *db, const QVector<UpgradeStatement> &steps, int toVersion)
{
    UpgradeOutcome r;
    ClubToItself alone(db);
    if (!alone.ok()) {
        r.error = alone.refusal(QStringLiteral("升级数据库"));
        return r;
    }
    Transaction tx(db);
    if (!tx.ok()) {
        r.error = tx.error().detail;
        return r;
    }
    for (const UpgradeStatement &step : steps) {
        Statement st(db, step.sql, step.values);
        if (!st.ok() || !st.run()) {
            r.error = st.error() + QStringLiteral(" (") + step.sql.left(120) + QLatin1Char(')');
            return r;   // rolled back as the transaction goes
        }
    }
    Statement mark(db, QStringLiteral("UPDATE rotaf_schema SET version = ?"), {toVersion});
    if (!mark.ok() || !mark.run()) {
        r.error = mark.error();
        return r;
    }
    if (!tx.commit()) {
        r.error = tx.error().detail;
        return r;
    }
    r.ok = true;
    return r;
}

OpenedServer openServer(const QString &conninfo, bool allowUnencrypted)
{
    OpenedServer r = connectServer(conninfo, allowUnencrypted);
    if (!r.handle)
        return r;
    const auto refuse = [&r](OpenFailure failure, const QString &detail) {
        r.handle.reset();
        r.failure = failure;
        r.detail = detail;
        return std::move(r);
    };
    // Checked before anything is written: a newer program's database is left as it is.
    const FileCheck schema = checkSchema(r.handle.get());
    if (!schema.ok())
        return refuse(schema.failure, schema.detail);
    Handle *db = r.handle.get();
    QString error;
    if (schema.version < kSchemaVersion) {
        const QVector<UpgradeStatement> steps = serverUpgradeSteps(schema.version);
        // Every version the server has had is the current one: there is nothing to take up.
        if (steps.isEmpty())
            return refuse(OpenFailure::UpgradeFailed, QStringLiteral("no upgrade from version %1 on the server").arg(schema.version));
        const UpgradeOutcome upgraded = upgradeServer(db, steps, kSchemaVersion);
        if (!upgraded.ok)
            return refuse(OpenFailure::UpgradeFailed, upgraded.error);
    }
    // Named for the other seats before it holds the club: a seat is never listed nameless.
    if (!announceSeat(db, QString(), &error))
        return refuse(OpenFailure::Failed, error);
    // Held from now until the connection closes; refused while work that needs the club to
    // itself runs on another seat.
    if (!holdClubShared(db, &error))
        return refuse(OpenFailure::ServerRefused,
                      error.isEmpty() ? QStringLiteral("另一个座位正在独占使用数据库（数据恢复、数据初始化或升级），请稍后再启动本程序。")
                                      : error);
    return r;
}

} // namespace data::postgres
