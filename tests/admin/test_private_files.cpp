// New files holding customers' data (the database, its backups, the copy an upgrade keeps,
// exports) are private to their user whatever the umask, unless the club's setting FileMode
// says otherwise; a file written over keeps the permissions it had.
#include "test_main.h"

#include "admin/backup_file.h"
#include "data/connection.h"
#include "data/new_database.h"
#include "listwin/export/export_format.h"
#include "memory_table.h"
#include "platform/places.h"
#include "test_db.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString fixture() { return qEnvironmentVariable("ROTAF_SOURCE_DIR") + QStringLiteral("/tests/data/fixtures/rotaf-v1.db"); }

// Makes a file of the given kind in the folder; returns its path, empty on failure.
QString makeFile(const QString &kind, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    QString error;
    if (kind == QLatin1String("database"))
        return data::createDatabase(path, &error) ? path : QString();
    if (kind == QLatin1String("backup")) {
        TestDb db;
        return db.ok() && admin::backupDatabase(db.dm().ADO_system.handle(), path, &error) ? path : QString();
    }
    if (kind == QLatin1String("export")) {
        MemoryTable t;
        t.cols = {{QStringLiteral("姓名"), listwin::CellKind::Text, 80}};
        t.rows = {{QStringLiteral("张三")}};
        return listwin::exportTable(t, path, listwin::ExportCsv, &error) ? path : QString();
    }
    if (kind == QLatin1String("upgrade copy")) {
        // An older database opened by the program: the copy kept before the upgrade.
        const QString old = folder + QStringLiteral("/old.db");
        if (!QFile::copy(fixture(), old))
            return {};
        data::Connection c;
        c.setPath(old);
        const bool opened = c.open();
        const QString copy = c.upgradeBackup();
        c.close();
        return opened ? copy : QString();
    }
    return {};
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

    void setFileMode(const QString &mode)
    {
        auto settings = platform::programSettings();
        if (mode.isEmpty())
            settings->remove(QStringLiteral("Files/FileMode"));
        else
            settings->setValue(QStringLiteral("Files/FileMode"), mode);
    }

private slots:
    void initTestCase()
    {
        // The club's settings of this test only, and the umask most desktops have.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
        ::umask(022);
    }

    void newFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fileMode");   // [Files] FileMode, empty: not set
        QTest::addColumn<int>("expected");
        for (const char *kind : {"database", "backup", "upgrade copy", "export"})
            QTest::addRow("%s", kind) << QString::fromLatin1(kind) << QString() << 0600;
        QTest::newRow("database, club sets 640") << QStringLiteral("database") << QStringLiteral("640") << 0640;
        QTest::newRow("export, club sets 660 past the umask") << QStringLiteral("export") << QStringLiteral("660") << 0660;
        QTest::newRow("backup, a mode the owner cannot write") << QStringLiteral("backup") << QStringLiteral("444") << 0600;
        QTest::newRow("export, not a mode") << QStringLiteral("export") << QStringLiteral("rw-r--r--") << 0600;
    }

    void newFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fileMode);
        QFETCH(int, expected);
        setFileMode(fileMode);
        QTemporaryDir dir;
        const QString path = makeFile(kind, dir.path(), QStringLiteral("new.db"));
        setFileMode(QString());
        QVERIFY(!path.isEmpty());
        QCOMPARE(QString::number(modeOf(path), 8), QString::number(expected, 8));
    }

    void writtenOverKeepsItsMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("backup") << QStringLiteral("backup");
        QTest::newRow("export") << QStringLiteral("export");
    }

    void writtenOverKeepsItsMode()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.db"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        QCOMPARE(makeFile(kind, dir.path(), QStringLiteral("shared.db")), path);
        QCOMPARE(QString::number(modeOf(path), 8), QStringLiteral("644"));
    }
};

ROTAF_TEST_MAIN(TestPrivateFiles)
#include "test_private_files.moc"
