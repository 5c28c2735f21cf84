// The program's command line, run as a user runs it: help and version on the terminal, the
// data folder by its rule (build folder, --data, the setting) and made private, mistakes refused.
#include "test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns the permission bits of path, or -1 if stat fails. A folder made rwx for its owner only
// gives 0700, which prints as "700" in base 8.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestStartOptions : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        // Each occurrence of {tmp} in arguments, setting and pattern is replaced with that row's
        // own fresh temporary folder.
        QTest::addColumn<QStringList>("arguments");   // {tmp}: a fresh folder
        QTest::addColumn<QString>("dataFolderSetting");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");          // a pattern of stdout, or of stderr on failure
        // The binary's folder is escaped because its path may hold regex metacharacters.
        const QString bin = QRegularExpression::escape(QCoreApplication::applicationDirPath());
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << QString() << 0
                                 << QStringLiteral("^rotaf \\d+\\.\\d+\\n$");
        QTest::newRow("help names every option") << QStringList{QStringLiteral("--help")} << QString() << 0
                                                 << QStringLiteral("--data <DIR>(.|\\n)*--print-data-folder(.|\\n)*--version");
        // With neither --data nor a setting, the data folder printed is the folder that holds the
        // binary.
        QTest::newRow("a build keeps its data beside itself")
            << QStringList{QStringLiteral("--print-data-folder")} << QString() << 0 << QStringLiteral("^%1\\n$").arg(bin);
        QTest::newRow("--data")
            << QStringList{QStringLiteral("--print-data-folder"), QStringLiteral("--data"), QStringLiteral("{tmp}/新/data")}
            << QString() << 0 << QStringLiteral("^{tmp}/新/data\\n$");
        QTest::newRow("the setting")
            << QStringList{QStringLiteral("--print-data-folder")} << QStringLiteral("{tmp}/club") << 0
            << QStringLiteral("^{tmp}/club\\n$");
        // --data, here in its "=" form, takes precedence over the DataFolder setting.
        QTest::newRow("--data before the setting")
            << QStringList{QStringLiteral("--data={tmp}/try"), QStringLiteral("--print-data-folder")}
            << QStringLiteral("{tmp}/club") << 0 << QStringLiteral("^{tmp}/try\\n$");
        // Usage mistakes exit with 2, and stderr must name the offending text.
        QTest::newRow("an unknown option") << QStringList{QStringLiteral("--bogus")} << QString() << 2
                                           << QStringLiteral("bogus");
        QTest::newRow("--data without a folder") << QStringList{QStringLiteral("--data")} << QString() << 2
                                                 << QStringLiteral("data");
        QTest::newRow("a stray argument") << QStringList{QStringLiteral("rotaf.db")} << QString() << 2
                                          << QStringLiteral("rotaf\\.db");
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, dataFolderSetting);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        // A new temporary folder for each row; it is removed when the row ends.
        QTemporaryDir tmp;
        const auto place = [&tmp](QString text) { return text.replace(QLatin1String("{tmp}"), tmp.path()); };
        for (QString &a : arguments)
            a = place(a);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pointing XDG_CONFIG_HOME and XDG_DATA_HOME into the temporary folder keeps the user's
        // own settings from affecting the run and from being written to.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("share")));
        if (!dataFolderSetting.isEmpty()) {
            // The setting is written as [Files] DataFolder in config/Ostrivel/rotaf.ini under the
            // redirected config home.
            QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("config/Ostrivel"))));
            QFile ini(tmp.filePath(QStringLiteral("config/Ostrivel/rotaf.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Files]\nDataFolder=" + place(dataFolderSetting).toUtf8() + '\n');
        }
        QProcess rotaf;
        rotaf.setProcessEnvironment(env);
        rotaf.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rotaf"), arguments);
        // The run fails if the program has not finished within 30 seconds.
        QVERIFY(rotaf.waitForFinished(30000));
        const QString out = QString::fromUtf8(rotaf.readAllStandardOutput());
        const QString err = QString::fromUtf8(rotaf.readAllStandardError());
        QCOMPARE(rotaf.exitCode(), exitCode);
        // On success the pattern is matched against stdout; on a non-zero exit it is matched
        // against stderr.
        const QString seen = exitCode == 0 ? out : err;
        QVERIFY2(QRegularExpression(place(output)).match(seen).hasMatch(), qPrintable(seen));
        if (exitCode == 0 && arguments.contains(QStringLiteral("--print-data-folder"))) {
            // The folder printed must exist after the run.
            const QString folder = out.trimmed();
            QVERIFY(QFileInfo(folder).isDir());
            // The mode is checked only for folders under the temporary folder. Those are the ones
            // this run created; the build folder's mode is not set here.
            if (folder.startsWith(tmp.path()))
                QCOMPARE(QString::number(modeOf(folder), 8), QStringLiteral("700"));
        }
    }
};

ROTAF_TEST_MAIN(TestStartOptions)
#include "test_start_options.moc"
