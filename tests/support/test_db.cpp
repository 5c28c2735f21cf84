#include "test_db.h"

#include "data/new_database.h"
#include "data/schema.h"
#include "data/session.h"

#include <QTest>

TestDb::TestDb()
{
    m_path = m_dir.path() + QStringLiteral("/rotaf.db");
    QString error;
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

TestDb::~TestDb()
{
    m_dm.reset();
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
    for (const QString &f : data::permissionFields())
        op.flags.insert(f, flags.contains(f));
    data::CurrentOperator() = op;
    data::setLoggedIn(true);
}

void TestDb::loginWithAll(const QString &name) { loginAs(name, data::permissionFields()); }

void expectOk(bool ok, const data::Dataset &dataset)
{
    if (!ok)
        QTest::qFail(qPrintable(QStringLiteral("data call failed: ") + dataset.lastError()), __FILE__, __LINE__);
}
