// Where the program's writable files go: the rule of the data folder, the folder it makes,
// and the permissions of new files holding customers' data.
#include "test_main.h"

#include "platform/places.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestPlaces : public QObject {
    Q_OBJECT
private slots:
    void dataDirByRule_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("expected");
        // Every row: installed program in /usr/bin, current folder /work, home /home/club,
        // user data folder /home/club/.local/share/Ostrivel/rotaf.
        const QString user = QStringLiteral("/home/club/.local/share/Ostrivel/rotaf");
        QTest::newRow("a build keeps its files beside itself")
            << QString() << QString() << QStringLiteral("/src/rotaf/build/bin") << true << QStringLiteral("/src/rotaf/build/bin");
        QTest::newRow("a portable copy on a stick")
            << QString() << QString() << QStringLiteral("/media/stick/rotaf/") << true << QStringLiteral("/media/stick/rotaf");
        QTest::newRow("the installed program: the user's folder")
            << QString() << QString() << QStringLiteral("/usr/bin") << false << user;
        QTest::newRow("the installed program run by root, who may write there")
            << QString() << QString() << QStringLiteral("/usr/bin") << true << user;
        QTest::newRow("a copy the user cannot write to")
            << QString() << QString() << QStringLiteral("/opt/rotaf/bin") << false << user;
        QTest::newRow("the setting overrides the program folder")
            << QString() << QStringLiteral("/srv/club") << QStringLiteral("/src/rotaf/build/bin") << true << QStringLiteral("/srv/club");
        QTest::newRow("a relative setting starts from home")
            << QString() << QStringLiteral("俱乐部/数据") << QStringLiteral("/usr/bin") << false << QStringLiteral("/home/club/俱乐部/数据");
        QTest::newRow("--data overrides the setting")
            << QStringLiteral("/tmp/try") << QStringLiteral("/srv/club") << QStringLiteral("/usr/bin") << false << QStringLiteral("/tmp/try");
        QTest::newRow("a relative --data starts from the current folder")
            << QStringLiteral("../club/./data/") << QString() << QStringLiteral("/usr/bin") << false << QStringLiteral("/club/data");
    }

    void dataDirByRule()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, setting);
        QFETCH(QString, programFolder);
        QFETCH(bool, writable);
        QFETCH(QString, expected);
        platform::DataDirInputs in;
        in.commandLine = commandLine;
        in.setting = setting;
        in.programFolder = programFolder;
        in.programFolderWritable = writable;
        in.installedFolder = QStringLiteral("/usr/bin");
        in.currentFolder = QStringLiteral("/work");
        in.homeFolder = QStringLiteral("/home/club");
        in.userDataFolder = QStringLiteral("/home/club/.local/share/Ostrivel/rotaf");
        QCOMPARE(platform::dataDirByRule(in), expected);
    }

    void madeDataFolderIsPrivate()
    {
        QTemporaryDir root;
        ::umask(022);
        const QString folder = root.filePath(QStringLiteral("share/Ostrivel/rotaf"));
        QString error;
        QVERIFY2(platform::makeDataDir(folder, &error), qPrintable(error));
        QCOMPARE(QString::number(modeOf(folder), 8), QStringLiteral("700"));
    }

    void existingFolderIsLeftAsItIs()
    {
        // A folder the club shares on purpose (a group, another mode) keeps its mode.
        QTemporaryDir root;
        QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0750) == 0);
        QString error;
        QVERIFY2(platform::makeDataDir(root.path(), &error), qPrintable(error));
        QCOMPARE(QString::number(modeOf(root.path()), 8), QStringLiteral("750"));
    }

    void folderThatCannotBeMadeIsSaid()
    {
        QTemporaryDir root;
        const QString file = root.filePath(QStringLiteral("a file"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QString error;
        QVERIFY(!platform::makeDataDir(file + QStringLiteral("/rotaf"), &error));
        QVERIFY(error.contains(QStringLiteral("无法建立数据文件夹")));
    }

    void permissionsFromMode_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("expected");
        QTest::newRow("not set") << QString() << 0600;
        QTest::newRow("group may read") << QStringLiteral("640") << 0640;
        QTest::newRow("written with a leading 0") << QStringLiteral("0660") << 0660;
        QTest::newRow("spaces around") << QStringLiteral(" 644 ") << 0644;
        QTest::newRow("owner could not write") << QStringLiteral("444") << 0600;
        QTest::newRow("not octal") << QStringLiteral("689") << 0600;
        QTest::newRow("beyond permission bits") << QStringLiteral("4755") << 0600;
        QTest::newRow("letters") << QStringLiteral("rw-r-----") << 0600;
    }

    void permissionsFromMode()
    {
        QFETCH(QString, setting);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::setPermissions(path, platform::permissionsFromMode(setting)));
        QCOMPARE(QString::number(modeOf(path), 8), QString::number(expected, 8));
    }
};

ROTAF_TEST_MAIN(TestPlaces)
#include "test_places.moc"
