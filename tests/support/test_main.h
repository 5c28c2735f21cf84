#pragma once
// One executable per test folder: each test file registers its test class under the file's own
// name, and CTest runs the folder's executable once per file (`tests_customers test_customer_editor`),
// so `ctest -R` picks single files as before while the folder links and precompiles once.
#include <QFileInfo>
#include <QtTest>

#include <functional>

namespace testsupport {

using TestRun = std::function<int(int argc, char **argv)>;

// Registers the test class of one source file; the name is the file's base name.
bool registerTestFile(const QString &name, TestRun run);

} // namespace testsupport

#define ROTAF_TEST_MAIN(TestClass)                                                                \
    static const bool rotafTestRegistered_##TestClass = testsupport::registerTestFile(              \
        QFileInfo(QStringLiteral(__FILE__)).completeBaseName(), [](int argc, char **argv) {         \
            TestClass test;                                                                       \
            QTEST_SET_MAIN_SOURCE_PATH                                                            \
            return QTest::qExec(&test, argc, argv);                                               \
        });
