/*
 * Sets up a test's database and opens it through a fresh TDm1, with an operator logged in who
 * holds every permission. The database is either a SQLite file in the temporary folder or, for the
 * server engine, a new database of the test cluster. The destructor drops the data module and
 * resets the process-wide operator and login flag. The free functions add QTest rows that run a
 * case once per engine, and they turn failed data calls into test failures at the caller's line.
 */
#include "test_db.h"

#include "data/new_database.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/statement.h"
#include "pg_cluster.h"

#include <QTest>

TestDb::TestDb()
{
    m_path = m_dir.path() + QStringLiteral("/rotaf.db");
    QString error;
    // This constructor only warns, so error() stays empty. If creation fails, m_dm stays null, so
    // dm() can be used only when ok().
    if (!data::createDatabase(m_path, &error)) {
        qWarning("TestDb: %s", qPrintable(error));
        return;
    }
    m_dm = std::make_unique<data::TDm1>();
    m_dm->ADO_system.setPath(m_path);
    m_ok = m_dm->ADO_system.open();
    if (!m_ok)
        qWarning("TestDb: %s", qPrintable(m_dm->ADO_system.lastError()));
    loginWithAll();
}

void addEngineRows()
{
    addEngineColumn();
    for (const data::Engine engine : engines())
        engineRow(engine, "");
}

void addEngineColumn() { QTest::addColumn<data::Engine>("engine"); }

const QList<data::Engine> &engines()
{
    static const QList<data::Engine> both{data::Engine::Sqlite, data::Engine::Postgres};
    return both;
}

QTestData &engineRow(data::Engine engine, const char *name)
{
    const char *where = engine == data::Engine::Sqlite ? "file" : "server";
    // engineRow(Postgres, "empty") names its row "server: empty"; an empty name gives just
    // "server", which is what addEngineRows uses.
    QTestData &row = *name ? QTest::addRow("%s: %s", where, name) : QTest::newRow(where);
    return row << engine;
}

TestDb::TestDb(data::Engine engine)
{
    if (engine == data::Engine::Sqlite) {
        m_path = m_dir.path() + QStringLiteral("/rotaf.db");
        m_ok = data::createDatabase(m_path, &m_error);
    } else {
        // Here m_path holds libpq's connection text. It is empty when the cluster could not be
        // started, and the reason is already in m_error.
        m_path = pgtest::newDatabase(&m_error);
        m_ok = !m_path.isEmpty() && data::createServerDatabase(m_path, false, &m_error);
    }
    if (!m_ok)
        return;
    m_dm = std::make_unique<data::TDm1>();
    if (engine == data::Engine::Sqlite)
        m_dm->ADO_system.setPath(m_path);
    else
        m_dm->ADO_system.setServer(m_path);
    m_ok = m_dm->ADO_system.open();
    if (!m_ok)
        m_error = m_dm->ADO_system.lastError();
    loginWithAll();
}

TestDb::~TestDb()
{
    m_dm.reset();
    // The operator and login flag are global, so clearing them keeps one test's login from
    // carrying over into the next.
    data::CurrentOperator() = data::OperatorInfo();
    data::setLoggedIn(false);
}

void TestDb::exec(const QString &sql, const QVariantList &values)
{
    if (!m_dm->ADO_system.exec(sql, values))
        QTest::qFail(qPrintable(m_dm->ADO_system.lastError() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
}

void TestDb::loginAs(const QString &name, const QStringList &flags)
{
    data::OperatorInfo op;
    op.OperatorName = name;
    // Every permission field gets an entry, true only when it is listed; names in flags that are
    // not permission fields are ignored.
    for (const QString &f : data::permissionFields())
        op.flags.insert(f, flags.contains(f));
    data::CurrentOperator() = op;
    data::setLoggedIn(true);
}

void TestDb::loginWithAll(const QString &name) { loginAs(name, data::permissionFields()); }

namespace {

void failAt(const QString &error, const std::source_location &where)
{
    // Reports the caller's file and line, taken from the default argument, rather than this
    // file's.
    QTest::qFail(qPrintable(QStringLiteral("data call failed: ") + error), where.file_name(), int(where.line()));
}

} // namespace

void expectOk(bool ok, const data::Dataset &dataset, std::source_location where)
{
    if (!ok)
        failAt(dataset.lastError(), where);
}

void expectOk(bool ok, const data::Connection &connection, std::source_location where)
{
    if (!ok)
        failAt(connection.lastError(), where);
}

void expectOk(bool ok, const data::Statement &statement, std::source_location where)
{
    if (!ok)
        failAt(statement.error(), where);
}
