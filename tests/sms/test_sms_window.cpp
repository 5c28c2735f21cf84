// The window "短信平台" driven as the operator would, through the real gateway client library
// loaded from a program folder and the test gateway behind it.

#include "test_main.h"

#include "program_folder.h"
#include "scripted_ui.h"
#include "sms/xq_message.h"
#include "test_gateway.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

using platform::Icon;
using platform::ScriptedUi;
using testing::ProgramFolder;
using testing::TestGateway;
using Answer = TestGateway::Answer;

Q_DECLARE_METATYPE(TestGateway::Answer)
Q_DECLARE_METATYPE(platform::Icon)

namespace {

const QString kTarvik = QStringLiteral("Tarvik");
const QString kNotLoggedIn = QStringLiteral("你还没有登陆!");
const QString kSevere = QStringLiteral("系统严重错误，请重新登陆！!");

// A window over its own program folder and gateway, the account typed in.
struct Fixture {
    explicit Fixture(bool withLibrary = true, int timeoutMs = 5000)
        : folder(withLibrary)
        , window(nullptr, folder.path())
    {
        folder.writeSettings(gateway.port(), timeoutMs);
        window.show();
        QTest::keyClicks(window.edit_user, QStringLiteral("club01"));
        QTest::keyClicks(window.edit_password, QStringLiteral("s3cret!"));
    }
    ~Fixture() { QCOMPARE(gateway.unusedAnswers(), 0); }

    void login()
    {
        window.bitbtn_loginClick();
        QVERIFY(window.loggedIn());
        QCOMPARE(ui.lastText(), QStringLiteral("正常!"));
        ui.clear();
    }

    ScriptedUi ui;
    TestGateway gateway;
    ProgramFolder folder;
    sms::TForm_xq_message window;
};

// Typed as on a Chinese desktop: Latin characters as key strokes, every run of Chinese text
// committed by the input method at once.
void typeText(QWidget *box, const QString &text)
{
    box->setFocus();
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].unicode() < 0x80) {
            QTest::keyClick(box, text[i].toLatin1());
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].unicode() >= 0x80)
            ++end;
        QInputMethodEvent commit;
        commit.setCommitString(text.mid(i, end - i));
        QCoreApplication::sendEvent(box, &commit);
        i = end;
    }
}

void verifyOnlyMessage(const ScriptedUi &ui, const QString &text, Icon icon)
{
    QCOMPARE(ui.texts(), QStringList{text});
    QCOMPARE(ui.messages[0].title, QStringLiteral("Tarvik"));
    QCOMPARE(ui.messages[0].icon, icon);
}

} // namespace

class TestSmsWindow : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void proxyFieldsFollowTheProxyKind();

    void notLoggedInCallsNothing_data();
    void notLoggedInCallsNothing();
    void secondLoginCallsNothing();
    void refusedLoginAllowsANewOne();
    void sendResults_data();
    void sendResults();
    void loginFailures_data();
    void loginFailures();
    void libraryMissing();
    void gatewayNotSetUp_data();
    void gatewayNotSetUp();
    void typedChineseReachesTheGateway();
    void badDestinationSendsNothing();
    void logoutAndClose();
    void proxyLogin();
    void proxyPortNotANumber();
    void windowWaitsBusyButPaints();
    void passwordReachesNoFile();
};

void TestSmsWindow::controls()
{
    Fixture f;
    QCOMPARE(f.window.windowTitle(), QStringLiteral("短信平台"));
    QCOMPARE(f.window.GroupBox_user->title(), QStringLiteral(" 用户验证 "));
    QCOMPARE(f.window.GroupBox_send->title(), QStringLiteral(" 测试发送 "));
    QCOMPARE(f.window.GroupBox_network->title(), QStringLiteral(" 网络设置 "));
    QVERIFY(f.window.GroupBox_user->isVisible());
    QVERIFY(f.window.GroupBox_send->isVisible());
    QVERIFY(!f.window.GroupBox_network->isVisible());
    QCOMPARE(f.window.bitbtn_login->text(), QStringLiteral("登陆"));
    QCOMPARE(f.window.bitbtn_logout->text(), QStringLiteral("退出"));
    QCOMPARE(f.window.bitbtn_send->text(), QStringLiteral("测试发送"));
    // Both password boxes hide what is typed.
    QCOMPARE(f.window.edit_password->echoMode(), QLineEdit::Password);
    QCOMPARE(f.window.edit_proxy_password->echoMode(), QLineEdit::Password);
    QCOMPARE(f.window.edit_password->text(), QStringLiteral("s3cret!"));
    QCOMPARE(f.window.edit_proxy_port->text(), QStringLiteral("80"));
    QCOMPARE(f.window.combobox_proxy->currentText(), QStringLiteral("不使用代理"));
    QCOMPARE(f.window.edit_user->accessibleName(), QStringLiteral("用户名："));
    QCOMPARE(f.window.edit_mobile->accessibleName(), QStringLiteral("接收号码："));
    QCOMPARE(f.window.memo_content->accessibleName(), QStringLiteral("内容："));
    QVERIFY(!f.window.libraryLoaded());
    QCOMPARE(f.window.loginHandle(), 0);
}

void TestSmsWindow::proxyFieldsFollowTheProxyKind()
{
    Fixture f;
    const QList<QLineEdit *> fields{f.window.edit_proxy_host, f.window.edit_proxy_port, f.window.edit_proxy_user,
                                    f.window.edit_proxy_password};
    for (QLineEdit *box : fields)
        QVERIFY(!box->isEnabled());
    f.window.combobox_proxy->setCurrentIndex(1);
    QCOMPARE(f.window.combobox_proxy->currentText(), QStringLiteral("使用HTTP代理"));
    for (QLineEdit *box : fields)
        QVERIFY(box->isEnabled());
    f.window.combobox_proxy->setCurrentIndex(0);
    for (QLineEdit *box : fields)
        QVERIFY(!box->isEnabled());
}

void TestSmsWindow::notLoggedInCallsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("测试发送") << QStringLiteral("bitbtn_send");
    QTest::newRow("退出") << QStringLiteral("bitbtn_logout");
}

void TestSmsWindow::notLoggedInCallsNothing()
{
    QFETCH(QString, button);
    Fixture f;
    QTest::keyClicks(f.window.edit_mobile, QStringLiteral("13800138000"));
    QTest::mouseClick(f.window.findChild<QPushButton *>(button), Qt::LeftButton);
    verifyOnlyMessage(f.ui, kNotLoggedIn, Icon::Information);
    QVERIFY(f.gateway.received().isEmpty());
    QVERIFY(!f.window.libraryLoaded());
}

void TestSmsWindow::secondLoginCallsNothing()
{
    Fixture f;
    QTest::mouseClick(f.window.bitbtn_login, Qt::LeftButton);
    verifyOnlyMessage(f.ui, QStringLiteral("正常!"), Icon::Information);
    QVERIFY(f.window.loggedIn());
    f.ui.clear();
    QTest::mouseClick(f.window.bitbtn_login, Qt::LeftButton);
    verifyOnlyMessage(f.ui, QStringLiteral("你已经登陆了！"), Icon::Information);
    QCOMPARE(f.gateway.received().size(), 1);
}

void TestSmsWindow::refusedLoginAllowsANewOne()
{
    Fixture f;
    f.gateway.script("/api/login", Answer::code(-2));
    f.window.bitbtn_loginClick();
    verifyOnlyMessage(f.ui, QStringLiteral("无该用户"), Icon::Critical);
    QVERIFY(!f.window.libraryLoaded());
    QCOMPARE(f.window.loginHandle(), 0);
    f.ui.clear();
    f.window.bitbtn_loginClick();
    verifyOnlyMessage(f.ui, QStringLiteral("正常!"), Icon::Information);
    QVERIFY(f.window.loggedIn());
    QCOMPARE(f.gateway.received("/api/login").size(), 2);
}

void TestSmsWindow::sendResults_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Icon>("icon");
    QTest::newRow("sent") << Answer::code(0) << QStringLiteral("正常!") << Icon::Information;
    QTest::newRow("-20 has no text of its own") << Answer::code(-20) << QStringLiteral("未知错误") << Icon::Critical;
    QTest::newRow("-7") << Answer::code(-7) << QStringLiteral("费用不足") << Icon::Critical;
    QTest::newRow("-15") << Answer::code(-15) << QStringLiteral("帐号已经登录(TCP)") << Icon::Critical;
    QTest::newRow("-23") << Answer::code(-23) << QStringLiteral("错误的产品ID") << Icon::Critical;
    QTest::newRow("-24") << Answer::code(-24) << QStringLiteral("未知错误") << Icon::Critical;
    QTest::newRow("1") << Answer::code(1) << QStringLiteral("未知错误") << Icon::Critical;
    QTest::newRow("timeout") << Answer::slow(3000) << QStringLiteral("连接失败") << Icon::Critical;
    QTest::newRow("malformed answer") << Answer::raw("result=0") << QStringLiteral("内部通讯错误") << Icon::Critical;
    QTest::newRow("dropped connection") << Answer::dropped() << QStringLiteral("内部通讯错误") << Icon::Critical;
}

void TestSmsWindow::sendResults()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    QFETCH(Icon, icon);
    Fixture f(true, 300);
    f.login();
    f.gateway.script("/api/send", answer);
    QTest::keyClicks(f.window.edit_mobile, QStringLiteral("13800138000"));
    QTest::keyClicks(f.window.memo_content, QStringLiteral("test"));
    QTest::mouseClick(f.window.bitbtn_send, Qt::LeftButton);
    verifyOnlyMessage(f.ui, text, icon);
    QCOMPARE(f.gateway.received("/api/send").size(), 1);
    // A failed send keeps the login.
    QVERIFY(f.window.loggedIn());
}

void TestSmsWindow::loginFailures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("timeout") << Answer::slow(3000) << QStringLiteral("连接失败");
    QTest::newRow("malformed answer") << Answer::raw("{\"result\":") << QStringLiteral("内部通讯错误");
    QTest::newRow("success without a session") << Answer::raw("{\"result\":0}") << QStringLiteral("内部通讯错误");
    QTest::newRow("-20") << Answer::code(-20) << QStringLiteral("未知错误");
}

void TestSmsWindow::loginFailures()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    Fixture f(true, 300);
    f.gateway.script("/api/login", answer);
    f.window.bitbtn_loginClick();
    verifyOnlyMessage(f.ui, text, Icon::Critical);
    QVERIFY(!f.window.libraryLoaded());
    QCOMPARE(f.window.loginHandle(), 0);
    f.ui.clear();
    f.login();
}

void TestSmsWindow::libraryMissing()
{
    Fixture f(false);
    QTest::mouseClick(f.window.bitbtn_login, Qt::LeftButton);
    verifyOnlyMessage(f.ui, kSevere + QStringLiteral("0"), Icon::Information);
    QVERIFY(!f.window.libraryLoaded());
    QCOMPARE(f.window.loginHandle(), 0);
    // Still no library: the same message again, not "你已经登陆了！".
    f.ui.clear();
    QTest::mouseClick(f.window.bitbtn_login, Qt::LeftButton);
    verifyOnlyMessage(f.ui, kSevere + QStringLiteral("0"), Icon::Information);
    f.ui.clear();
    QTest::mouseClick(f.window.bitbtn_send, Qt::LeftButton);
    verifyOnlyMessage(f.ui, kNotLoggedIn, Icon::Information);
    QVERIFY(f.gateway.received().isEmpty());
}

// Without a gateway of its own in sms.ini the login calls nothing, and the message's second
// line names the file and what it lacks.
void TestSmsWindow::gatewayNotSetUp_data()
{
    QTest::addColumn<bool>("withLibrary");
    QTest::addColumn<QStringList>("removed");   // "*": no settings file at all
    QTest::addColumn<QString>("emptied");       // a key left without a value
    QTest::addColumn<QString>("line");          // %1: the file's full path
    const QString noFile = QStringLiteral("未设置短信网关：没有设置文件 %1（其 [gateway] 一节须写明 host、product_id、source_number）");
    QTest::newRow("no settings file") << true << QStringList{"*"} << QString() << noFile;
    QTest::newRow("no file and no library") << false << QStringList{"*"} << QString() << noFile;
    QTest::newRow("no host") << true << QStringList{"gateway/host"} << QString()
                             << QStringLiteral("未设置短信网关：设置文件 %1 的 [gateway] 一节缺少 host");
    QTest::newRow("empty product, no source") << true << QStringList{"gateway/source_number"} << "gateway/product_id"
                                              << QStringLiteral("未设置短信网关：设置文件 %1 的 [gateway] 一节缺少 product_id、source_number");
}

void TestSmsWindow::gatewayNotSetUp()
{
    QFETCH(bool, withLibrary);
    QFETCH(QStringList, removed);
    QFETCH(QString, emptied);
    QFETCH(QString, line);
    Fixture f(withLibrary);
    const QString path = f.folder.path() + QStringLiteral("/sms.ini");
    if (removed == QStringList{QStringLiteral("*")}) {
        QVERIFY(QFile::remove(path));
    } else {
        QSettings ini(path, QSettings::IniFormat);
        for (const QString &key : removed)
            ini.remove(key);
        if (!emptied.isEmpty())
            ini.setValue(emptied, QString());
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTest::mouseClick(f.window.bitbtn_login, Qt::LeftButton);
        verifyOnlyMessage(f.ui, kSevere + QStringLiteral("0\n") + line.arg(path), Icon::Information);
        QVERIFY(!f.window.libraryLoaded());
        QCOMPARE(f.window.loginHandle(), 0);
        f.ui.clear();
    }
    QVERIFY(f.gateway.received().isEmpty());
}

void TestSmsWindow::typedChineseReachesTheGateway()
{
    Fixture f;
    f.login();
    const QString content = QStringLiteral("尊敬的会员：您的爱车年检将于下月到期，请及时办理。祝您行车平安！");
    QTest::keyClicks(f.window.edit_mobile, QStringLiteral("  13800138000,13900139000 "));
    typeText(f.window.memo_content, content);
    QTest::mouseClick(f.window.bitbtn_send, Qt::LeftButton);
    verifyOnlyMessage(f.ui, QStringLiteral("正常!"), Icon::Information);

    const QList<TestGateway::Request> logins = f.gateway.received("/api/login");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins[0].text("user"), QStringLiteral("club01"));
    QCOMPARE(logins[0].text("password"), QStringLiteral("s3cret!"));
    QCOMPARE(logins[0].field("product"), QByteArray("12345678"));
    const QList<TestGateway::Request> sends = f.gateway.received("/api/send");
    QCOMPARE(sends.size(), 1);
    QCOMPARE(sends[0].text("content"), content);
    QCOMPARE(sends[0].field("destination"), QByteArray("13800138000,13900139000"));
    QCOMPARE(sends[0].field("source"), QByteArray("10690012345"));
    QCOMPARE(sends[0].field("extra"), QByteArray());
    QCOMPARE(sends[0].field("session"), QByteArray("session-1"));
}

void TestSmsWindow::badDestinationSendsNothing()
{
    Fixture f;
    f.login();
    QTest::keyClicks(f.window.edit_mobile, QStringLiteral("138 0013 800a"));
    QTest::keyClicks(f.window.memo_content, QStringLiteral("test"));
    f.window.bitbtn_sendClick();
    verifyOnlyMessage(f.ui, QStringLiteral("目的手机错误"), Icon::Critical);
    QVERIFY(f.gateway.received("/api/send").isEmpty());
    QVERIFY(f.window.loggedIn());
}

void TestSmsWindow::logoutAndClose()
{
    {
        Fixture f;
        f.login();
        f.window.bitbtn_logoutClick();
        QVERIFY(f.ui.messages.isEmpty());
        QVERIFY(!f.window.libraryLoaded());
        QCOMPARE(f.window.loginHandle(), 0);
        QCOMPARE(f.gateway.received("/api/logout").value(0).field("session"), QByteArray("session-1"));
        f.window.bitbtn_sendClick();
        verifyOnlyMessage(f.ui, kNotLoggedIn, Icon::Information);
        f.ui.clear();
        f.login();
    }
    {
        // Closing the window neither logs out nor says anything.
        Fixture f;
        f.login();
        f.window.close();
        QVERIFY(f.ui.messages.isEmpty());
        QVERIFY(f.gateway.received("/api/logout").isEmpty());
    }
}

void TestSmsWindow::proxyLogin()
{
    Fixture f;
    // The gateway's own name never resolves: only the proxy (the test gateway) is reached.
    {
        QSettings ini(f.folder.path() + QStringLiteral("/sms.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("gateway/host"), QStringLiteral("gateway.invalid"));
        ini.setValue(QStringLiteral("gateway/port"), 80);
    }
    f.window.combobox_proxy->setCurrentIndex(1);
    QTest::keyClicks(f.window.edit_proxy_host, QStringLiteral("127.0.0.1"));
    f.window.edit_proxy_port->clear();
    QTest::keyClicks(f.window.edit_proxy_port, QString::number(f.gateway.port()));
    QTest::keyClicks(f.window.edit_proxy_user, QStringLiteral("proxyuser"));
    QTest::keyClicks(f.window.edit_proxy_password, QStringLiteral("proxypass"));
    f.login();
    const QList<TestGateway::Request> logins = f.gateway.received("/api/login");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins[0].target, QByteArray("http://gateway.invalid/api/login"));
    QCOMPARE(logins[0].headers.value("proxy-authorization"),
             "Basic " + QByteArray("proxyuser:proxypass").toBase64());
    QCOMPARE(logins[0].text("user"), QStringLiteral("club01"));
    QCOMPARE(logins[0].text("password"), QStringLiteral("s3cret!"));
    QCOMPARE(logins[0].field("product"), QByteArray("12345678"));
}

void TestSmsWindow::proxyPortNotANumber()
{
    Fixture f;
    f.window.combobox_proxy->setCurrentIndex(1);
    QTest::keyClicks(f.window.edit_proxy_host, QStringLiteral("127.0.0.1"));
    f.window.edit_proxy_port->clear();
    QTest::keyClicks(f.window.edit_proxy_port, QStringLiteral("8o"));
    f.window.bitbtn_loginClick();
    verifyOnlyMessage(f.ui, kSevere + QStringLiteral("0"), Icon::Information);
    QVERIFY(!f.window.libraryLoaded());
    QVERIFY(f.gateway.received().isEmpty());
}

void TestSmsWindow::windowWaitsBusyButPaints()
{
    Fixture f;
    f.login();
    f.gateway.script("/api/send", Answer::slow(500));
    QTest::keyClicks(f.window.edit_mobile, QStringLiteral("13800138000"));
    bool looked = false;
    bool enabled = true;
    bool busy = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool stillOpen = false;
    // Runs while the send waits for its answer, which only a live event loop allows.
    QTimer::singleShot(100, &f.window, [&] {
        looked = true;
        enabled = f.window.bitbtn_send->isEnabled() || f.window.bitbtn_logout->isEnabled();
        busy = f.window.busy();
        cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        f.window.close();
        f.window.reject();
        stillOpen = f.window.isVisible();
    });
    f.window.bitbtn_sendClick();
    QVERIFY(looked);
    QVERIFY(!enabled);
    QVERIFY(busy);
    QCOMPARE(cursor, Qt::WaitCursor);
    QVERIFY(stillOpen);
    verifyOnlyMessage(f.ui, QStringLiteral("正常!"), Icon::Information);
    QVERIFY(f.window.bitbtn_send->isEnabled());
    QVERIFY(!f.window.busy());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(f.window.isVisible());
}

void TestSmsWindow::passwordReachesNoFile()
{
    Fixture f;
    f.login();
    f.window.bitbtn_logoutClick();
    QCOMPARE(f.gateway.received("/api/login").value(0).text("password"), QStringLiteral("s3cret!"));
    QDirIterator it(f.folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("s3cret!"), qPrintable(file.fileName()));
    }
}

ROTAF_TEST_MAIN(TestSmsWindow)
#include "test_sms_window.moc"
