#include "test_main.h"

#include <QApplication>
#include <QMap>

#include <cstdio>

namespace testsupport {

namespace {
QMap<QString, TestRun> &registry()
{
    static QMap<QString, TestRun> files;
    return files;
}
} // namespace

bool registerTestFile(const QString &name, TestRun run)
{
    Q_ASSERT_X(!registry().contains(name), "registerTestFile", "two test files of one name");
    registry().insert(name, std::move(run));
    return true;
}

} // namespace testsupport

// usage: tests_<folder> <test file> [QtTest options...]
int main(int argc, char **argv)
{
    const auto &files = testsupport::registry();
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!files.contains(name)) {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:\n", argv[0]);
        for (auto it = files.keyBegin(); it != files.keyEnd(); ++it)
            std::fprintf(stderr, "  %s\n", qPrintable(*it));
        return 2;
    }
    // Named as when each test file was a program of its own: the X window class, which X
    // takes from the program's name, and the application name (settings paths).
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", name.toLocal8Bit());
    // What QTEST_MAIN sets up for a widgets test; the tests without widgets run under it unchanged.
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QCoreApplication::setApplicationName(name);
    // QtTest sees the test file's name as the program's name and the options after it.
    argv[1] = argv[0];
    return files.value(name)(argc - 1, argv + 1);
}
