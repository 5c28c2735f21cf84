#pragma once
// A fresh database with the delivered content in a temporary folder, the data module
// connected to it, and an operator logged in with every permission.

#include "data/dm.h"

#include <QMetaType>
#include <QTemporaryDir>
#include <memory>
#include <source_location>

class QTestData;

namespace data {
class Statement;
}

// Fails the running test at the caller's line, naming the error, when a data call that must
// work did not (also in helpers that return a value, where QVERIFY cannot be used).
void expectOk(bool ok, const data::Dataset &dataset, std::source_location where = std::source_location::current());
void expectOk(bool ok, const data::Connection &connection,
              std::source_location where = std::source_location::current());
void expectOk(bool ok, const data::Statement &statement,
              std::source_location where = std::source_location::current());

// The QTest data column "engine" (a data::Engine) with one row per engine: "file" and
// "server". A test that reads it runs its cases on both.
void addEngineRows();
// For a table whose cases run on both engines: the engine column (added first, before the
// case's own columns), the engines, and a row of a case on one of them.
void addEngineColumn();
const QList<data::Engine> &engines();
QTestData &engineRow(data::Engine engine, const char *name);
Q_DECLARE_METATYPE(data::Engine)

class TestDb {
public:
    TestDb();
    // The same database on the engine: the file, or a new database of the tests' throw-away
    // server (pg_cluster.h). ok() is false, with the reason in error(), when it cannot be had.
    explicit TestDb(data::Engine engine);
    ~TestDb();
    data::TDm1 &dm() { return *m_dm; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // Runs a statement on the connection; fails the test on error.
    void exec(const QString &sql, const QVariantList &values = {});
    // Log in as an operator with exactly the given permission flags (others false).
    static void loginAs(const QString &name, const QStringList &flags);
    static void loginWithAll(const QString &name = QStringLiteral("系统管理员"));

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<data::TDm1> m_dm;
    bool m_ok = false;
    QString m_error;
};
