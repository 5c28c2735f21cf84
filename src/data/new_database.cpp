/*
 * Creates a new database with the delivered starting content, either as a local SQLite file or
 * inside an empty server database. Both paths go through fill, which runs the schema statements,
 * inserts the starting rows and runs any finishing statements inside one transaction, committing
 * only if every statement succeeded. The file path builds everything in a private ".partial" file
 * and renames it to the target name only after a successful fill. The server path first checks
 * that the target database is empty.
 */
#include "new_database.h"
#include "collation.h"
#include "schema.h"
#include "sql_values.h"
#include "statement.h"
#include "transaction.h"
#include "postgres/pg_open.h"
#include "postgres/pg_schema.h"
#include "sqlite/sqlite_handle.h"

#include "platform/places.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace data {

// Built once on first use. Entry k pairs with entry k of deliveredMessageTemplates and becomes
// reminder row id k+1 in fill.
const QStringList &deliveredReminderItems()
{
    static const QStringList items{
        QStringLiteral("养路费到期"),   QStringLiteral("车辆年审到期"), QStringLiteral("保险到期"),
        QStringLiteral("车船税到期"),   QStringLiteral("路桥票到期"),   QStringLiteral("驾证年审到期"),
        QStringLiteral("会员生日"),     QStringLiteral("会员级别到期"), QStringLiteral("驾驶证换证"),
        QStringLiteral("交强险到期")};
    return items;
}

const QStringList &deliveredMessageTemplates()
{
    // Puts one subject into the shared due-date wording through %1. The braced placeholders are
    // kept as literal text.
    const auto due = [](const char *what) {
        return QStringLiteral("尊敬的{姓名}：您的%1将于{日期}到期（还有{天数}天），请及时办理。{公司} {电话}")
            .arg(QString::fromUtf8(what));
    };
    static const QStringList wording{
        due("爱车{车牌号}养路费"), due("爱车{车牌号}年审"),     due("爱车{车牌号}保险"),
        due("爱车{车牌号}车船税"), due("爱车{车牌号}路桥票"),   due("驾驶证年审"),
        QStringLiteral("尊敬的{姓名}：{日期}是您的生日，{公司}祝您生日快乐！{电话}"),
        due("会员级别"),           due("驾驶证换证期限"),       due("爱车{车牌号}交强险")};
    return wording;
}

namespace {

// Prepares and runs a single statement. On failure, the error is the statement's message followed
// by the first 80 characters of the SQL, so the failing step can be identified.
bool run(Handle *db, const QString &sql, const QVariantList &values, QString *error)
{
    Statement st(db, sql, values);
    if (!st.ok() || !st.run()) {
        if (error)
            *error = st.error() + QStringLiteral(" in: ") + sql.left(80);
        return false;
    }
    return true;
}

// The schema and the delivered content in one transaction; then finish (the server's key
// sequences) in it too.
bool fill(Handle *db, const QStringList &schema, const QStringList &finish, QString *error)
{
    Transaction tx(db);
    if (!tx.ok()) {
        if (error)
            *error = tx.error().detail;
        return false;
    }
    for (const QString &sql : schema)
        if (!run(db, sql, {}, error))
            return false;
    if (!run(db,
             QStringLiteral("insert into 公司信息 (公司名称,系统标题,动态文字,核算时间,自动提醒,自动进入网页,网页名称) "
                            "values (?,?,?,?,1,0,'')"),
             {QStringLiteral("汽车俱乐部"), QStringLiteral("汽车俱乐部客户管理"),
              QStringLiteral("欢迎使用汽车俱乐部客户管理系统"), dateText(QDate::currentDate())},
             error))
        return false;
    // The first operator: a name, an empty password, and then every permission field set to 1. The
    // placeholder list is built to match, so three columns give "?,?,?," and chopped(1) turns that
    // into "?,?,?".
    QStringList cols{QStringLiteral("姓名"), QStringLiteral("操作口令")};
    QVariantList vals{QStringLiteral("系统管理员"), QString()};
    for (const QString &flag : permissionFields()) {
        cols << flag;
        vals << 1;
    }
    if (!run(db,
             QStringLiteral("insert into 权限表 (%1) values (%2)")
                 .arg(cols.join(QLatin1Char(',')), QStringLiteral("?,").repeated(cols.size()).chopped(1)),
             vals, error))
        return false;
    // Each reminder row gets id k+1. The one item compared here gets a 7-day period and every
    // other item gets 30.
    for (int k = 0; k < deliveredReminderItems().size(); ++k) {
        const QString &item = deliveredReminderItems().at(k);
        const int days = item == QStringLiteral("会员生日") ? 7 : 30;
        if (!run(db, QStringLiteral("insert into 提醒功能初始表 (id,项目,期限,短信内容) values (?,?,?,?)"),
                 {k + 1, item, days, deliveredMessageTemplates().at(k)}, error))
            return false;
    }
    // The delivered content is where the history begins, not a change anyone made.
    if (!run(db, QStringLiteral("delete from 修改记录"), {}, error))
        return false;
    // No sort keys exist yet; those made from now on follow these rules.
    if (!run(db, QStringLiteral("insert into 排序规则 (版本) values (?)"), {collation::rulesVersion()}, error))
        return false;
    for (const QString &sql : finish)
        if (!run(db, sql, {}, error))
            return false;
    if (tx.commit())
        return true;
    if (error)
        *error = tx.error().detail;
    return false;
}

} // namespace

bool createDatabase(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 already exists; it was left as it is").arg(path);
        return false;
    }
    const QString partial = path + QStringLiteral(".partial");
    // A leftover ".partial" file from an earlier failed attempt would make the NewOnly open fail,
    // so it is removed first.
    QFile::remove(partial);
    // Customers' ID-card numbers, phones and addresses: the file is private before it holds any.
    QFile empty(partial);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !platform::makePrivate(partial)) {
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(partial, empty.errorString());
        QFile::remove(partial);
        return false;
    }
    empty.close();
    sqlite3 *db = nullptr;
    const QByteArray name = partial.toUtf8();
    // sqlite3_open_v2 can return a handle even when it fails, so the message is read from that
    // handle. sqlite3_close below runs in every case.
    bool ok = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    {
        // The block ends the handle's lifetime before sqlite3_close runs. If the open failed, ok
        // is already false and fill is skipped.
        sqlite::SqliteHandle handle(db, false);
        ok = ok && fill(&handle, createStatements(), {}, error);
    }
    sqlite3_close(db);
    // The rename fails if the name was taken meanwhile, so an existing file is never replaced.
    if (ok && !QFile::rename(partial, path)) {
        ok = false;
        if (error)
            *error = QStringLiteral("cannot create %1").arg(path);
    }
    // Any failure, including a failed rename, removes the partial file, so no half-made database
    // is left under either name.
    if (!ok)
        QFile::remove(partial);
    return ok;
}

bool createServerDatabase(const QString &conninfo, bool allowUnencrypted, QString *error)
{
    // Only a successful connection carries a handle. Otherwise detail explains why it failed.
    postgres::OpenedServer server = postgres::connectServer(conninfo, allowUnencrypted);
    if (!server.handle) {
        if (error)
            *error = server.detail;
        return false;
    }
    // Never over another database's tables: the server database is made empty by its owner.
    QString why;
    if (!postgres::isEmptyDatabase(server.handle.get(), &why)) {
        if (error)
            *error = why + QStringLiteral("; it was left as it is");
        return false;
    }
    // Unlike the file path, the server path passes the key sequence statements as the finishing
    // step, so they run inside the same transaction as the content.
    return fill(server.handle.get(), postgres::schemaStatements(), postgres::keySequenceStatements(), error);
}

} // namespace data
