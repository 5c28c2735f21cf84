// The gateway client library called as a program calls it: loaded from a program folder by
// name, against the test gateway, with what reached the gateway checked byte by byte.

#include "test_main.h"

#include "sms/gateway/zq_isp.h"
#include "program_folder.h"
#include "test_gateway.h"

#include <QLibrary>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTest>

using testing::ProgramFolder;
using testing::TestGateway;
using Answer = TestGateway::Answer;

// Lets Answer serve as a QTest data column in answersBecomeResultCodes.
Q_DECLARE_METATYPE(TestGateway::Answer)

namespace {

// The library is passed GB18030 bytes, the character set it declares to the gateway.
QByteArray gb(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// One loaded copy of the library with its calls.
struct Client {
    // The library is loaded by its full path inside the program folder. If loading fails, every
    // pointer stays null, ready() is false and errorString() says why.
    explicit Client(const QString &folder)
        : library(folder + QStringLiteral("/libZQ_ISP.so"))
    {
        if (!library.load())
            return;
        login = reinterpret_cast<ZQ_HTTPLogin_t>(library.resolve("ZQ_HTTPLogin"));
        proxyLogin = reinterpret_cast<ZQ_HTTPProxyLogin_t>(library.resolve("ZQ_HTTPProxyLogin"));
        logout = reinterpret_cast<ZQ_Logout_t>(library.resolve("ZQ_Logout"));
        send = reinterpret_cast<ZQ_SendMsg_t>(library.resolve("ZQ_SendMsg"));
    }
    bool ready() const { return login && proxyLogin && logout && send; }

    // Fixed credentials and product "12345678"; host and port are given, so tests can point at
    // closed ports or bad hosts.
    int loginAs(const char *host, int port, int *handle)
    {
        return login(host, port, "user", "secret", "12345678", handle);
    }

    QLibrary library;
    ZQ_HTTPLogin_t login = nullptr;
    ZQ_HTTPProxyLogin_t proxyLogin = nullptr;
    ZQ_Logout_t logout = nullptr;
    ZQ_SendMsg_t send = nullptr;
};

// Well below the 3000 ms that Answer::slow waits, so a slow answer comes back as a timeout.
constexpr int kShortTimeoutMs = 300;

} // namespace

class TestGatewayClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyCallIsExportedByName_data();
    void everyCallIsExportedByName();
    void answersBecomeResultCodes_data();
    void answersBecomeResultCodes();
    void noGatewayListeningIsConnectFailure();
    void requestsCarryGb18030Fields();
    void destinationIsCheckedBeforeSending_data();
    void destinationIsCheckedBeforeSending();
    void logoutEndsTheHandle();
    void proxyLoginGoesThroughTheProxy();
    void environmentProxyIsNotUsed();

private:
    std::unique_ptr<TestGateway> gateway;
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Client> client;
};

void TestGatewayClient::initTestCase()
{
    folder = std::make_unique<ProgramFolder>();
    QVERIFY(folder->hasLibrary());
    client = std::make_unique<Client>(folder->path());
    QVERIFY2(client->ready(), qPrintable(client->library.errorString()));
}

void TestGatewayClient::init()
{
    // A fresh gateway for each test restarts the session numbering at "session-1" and empties
    // received().
    gateway = std::make_unique<TestGateway>();
    QVERIFY(gateway->port() != 0);
    folder->writeSettings(gateway->port());
}

void TestGatewayClient::cleanup()
{
    // Read before reset destroys the state; the comparison comes after reset, so the gateway is
    // stopped even when it fails.
    const int unused = gateway->unusedAnswers();
    gateway.reset();
    QCOMPARE(unused, 0);
}

void TestGatewayClient::everyCallIsExportedByName_data()
{
    QTest::addColumn<QByteArray>("name");
    // Includes calls these tests never make; each one only has to resolve by name.
    for (const char *name : {"ZQ_HTTPLogin", "ZQ_HTTPProxyLogin", "ZQ_Logout", "ZQ_SendMsg", "ZQ_ModifyPassword",
                             "ZQ_GetAccountInfo", "ZQ_GetSendCount", "ZQ_ReceiveSM", "ZQ_GetOneSM"})
        QTest::newRow(name) << QByteArray(name);
}

void TestGatewayClient::everyCallIsExportedByName()
{
    QFETCH(QByteArray, name);
    QVERIFY(client->library.resolve(name.constData()));
}

void TestGatewayClient::answersBecomeResultCodes_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("expected");
    // The gateway's own codes pass through unchanged, even -99. Anything that is not a JSON object
    // with a whole, in-range result, including HTTP 500, a dropped connection and a 100 KiB
    // answer, gives -16. A reply later than the timeout gives -11.
    const QByteArray login = "/api/login";
    const QByteArray send = "/api/send";
    QTest::newRow("login refused") << login << Answer::code(-2) << -2;
    QTest::newRow("login without a session") << login << Answer::raw("{\"result\":0}") << -16;
    QTest::newRow("login with an empty session") << login << Answer::raw("{\"result\":0,\"session\":\"\"}") << -16;
    QTest::newRow("login answered too late") << login << Answer::slow(3000) << -11;
    QTest::newRow("send, gateway's own code") << send << Answer::code(-20) << -20;
    QTest::newRow("send, code beyond the table") << send << Answer::code(-99) << -99;
    QTest::newRow("send, not JSON") << send << Answer::raw("<html>busy</html>") << -16;
    QTest::newRow("send, result as text") << send << Answer::raw("{\"result\":\"0\"}") << -16;
    QTest::newRow("send, result not whole") << send << Answer::raw("{\"result\":-1.5}") << -16;
    QTest::newRow("send, result out of range") << send << Answer::raw("{\"result\":1e12}") << -16;
    QTest::newRow("send, JSON array") << send << Answer::raw("[0]") << -16;
    QTest::newRow("send, empty body") << send << Answer::raw("") << -16;
    QTest::newRow("send, server error") << send << Answer::raw("{\"result\":0}", 500) << -16;
    QTest::newRow("send, connection dropped") << send << Answer::dropped() << -16;
    QTest::newRow("send answered too late") << send << Answer::slow(3000) << -11;
    QTest::newRow("send, answer too long") << send << Answer::raw(QByteArray(100 * 1024, ' ') + "{\"result\":0}") << -16;
}

void TestGatewayClient::answersBecomeResultCodes()
{
    QFETCH(QByteArray, path);
    QFETCH(Answer, answer);
    QFETCH(int, expected);
    // Rewrites sms.ini with the short timeout, so a 3000 ms answer exceeds it.
    folder->writeSettings(gateway->port(), kShortTimeoutMs);
    gateway->script(path, answer);
    int handle = -1;
    const int loginResult = client->loginAs("127.0.0.1", gateway->port(), &handle);
    // A failed login leaves the handle at 0 whatever it held before (-1 here).
    if (path == "/api/login") {
        QCOMPARE(loginResult, expected);
        QCOMPARE(handle, 0);
        return;
    }
    QCOMPARE(loginResult, 0);
    QVERIFY(handle != 0);
    QCOMPARE(client->send(handle, "10690012345", "13800138000", "test", ""), expected);
    // Exactly one send request reaches the gateway whatever the outcome, so nothing is retried.
    QCOMPARE(gateway->received(path).size(), 1);
    client->logout(handle);
}

void TestGatewayClient::noGatewayListeningIsConnectFailure()
{
    // Listening and then closing gives a port that should refuse connections; a bad host name and
    // port 0 also give -11, and none reaches the gateway.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    int handle = -1;
    QCOMPARE(client->loginAs("127.0.0.1", port, &handle), -11);
    QCOMPARE(handle, 0);
    QCOMPARE(client->loginAs("not a host/", gateway->port(), &handle), -11);
    QCOMPARE(client->loginAs("127.0.0.1", 0, &handle), -11);
    QVERIFY(gateway->received().isEmpty());
}

void TestGatewayClient::requestsCarryGb18030Fields()
{
    const QString user = QStringLiteral("城东俱乐部");
    // The password and content hold '&', '=', '+', '%', spaces and a newline, which must survive
    // form encoding. They are checked both as GB18030 bytes and decoded.
    const QString password = QStringLiteral("密码 p&ss=1+%");
    const QString content = QStringLiteral("尊敬的会员：您的年检将于下月到期。\n祝您行车平安！ & = + %");
    int handle = 0;
    QCOMPARE(client->login("127.0.0.1", gateway->port(), gb(user).constData(), gb(password).constData(), "12345678",
                           &handle),
             0);
    QCOMPARE(client->send(handle, "10690012345", "13800138000;13900139000", gb(content).constData(), ""), 0);

    const QList<TestGateway::Request> logins = gateway->received("/api/login");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins[0].method, QByteArray("POST"));
    QCOMPARE(logins[0].headers.value("content-type"),
             QByteArray("application/x-www-form-urlencoded; charset=GB18030"));
    QCOMPARE(logins[0].text("user"), user);
    QCOMPARE(logins[0].text("password"), password);
    QCOMPARE(logins[0].field("product"), QByteArray("12345678"));

    const QList<TestGateway::Request> sends = gateway->received("/api/send");
    QCOMPARE(sends.size(), 1);
    QCOMPARE(sends[0].field("session"), QByteArray("session-1"));
    QCOMPARE(sends[0].field("source"), QByteArray("10690012345"));
    QCOMPARE(sends[0].field("destination"), QByteArray("13800138000;13900139000"));
    QCOMPARE(sends[0].field("content"), gb(content));
    QCOMPARE(sends[0].text("content"), content);
    // extra is sent even when it is empty.
    QVERIFY(sends[0].hasField("extra"));
    QCOMPARE(sends[0].field("extra"), QByteArray());
    client->logout(handle);
}

void TestGatewayClient::destinationIsCheckedBeforeSending_data()
{
    QTest::addColumn<QByteArray>("destination");
    QTest::addColumn<bool>("sent");
    QTest::newRow("one number") << QByteArray("13800138000") << true;
    // Spaces, ',' and ';' separate numbers, and a leading '+' is accepted. A 5-digit number
    // passes; 4 or 21 digits do not.
    QTest::newRow("several, mixed separators") << QByteArray("13800138000, 13900139000;+8613700137000") << true;
    QTest::newRow("short service number") << QByteArray("10086") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("separators only") << QByteArray(" ,; ") << false;
    QTest::newRow("letters") << QByteArray("1380013800a") << false;
    QTest::newRow("dashes") << QByteArray("138-0013-8000") << false;
    QTest::newRow("too short") << QByteArray("1234") << false;
    QTest::newRow("too long") << QByteArray(21, '1') << false;
    QTest::newRow("form injection") << QByteArray("13800138000&content=x") << false;
    QTest::newRow("full-width digits") << gb(QStringLiteral("１３８００１３８０００")) << false;
}

void TestGatewayClient::destinationIsCheckedBeforeSending()
{
    QFETCH(QByteArray, destination);
    QFETCH(bool, sent);
    int handle = 0;
    QCOMPARE(client->loginAs("127.0.0.1", gateway->port(), &handle), 0);
    // A rejected destination returns -9 and sends no request.
    QCOMPARE(client->send(handle, "10690012345", destination.constData(), "test", ""), sent ? 0 : -9);
    const QList<TestGateway::Request> sends = gateway->received("/api/send");
    QCOMPARE(sends.size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(sends[0].field("destination"), destination);
    client->logout(handle);
}

void TestGatewayClient::logoutEndsTheHandle()
{
    int first = 0;
    int second = 0;
    QCOMPARE(client->loginAs("127.0.0.1", gateway->port(), &first), 0);
    QCOMPARE(client->loginAs("127.0.0.1", gateway->port(), &second), 0);
    // Each login gets its own handle and gateway session.
    QVERIFY(first != second);
    gateway->script("/api/logout", Answer::code(-12));
    QCOMPARE(client->logout(first), -12);
    QCOMPARE(gateway->received("/api/logout").value(0).field("session"), QByteArray("session-1"));
    // Whatever the gateway said, the handle is gone and nothing more is sent for it.
    QCOMPARE(client->send(first, "10690012345", "13800138000", "test", ""), -12);
    QCOMPARE(client->logout(first), -12);
    // Handle 0 is refused the same way as a handle that was logged out.
    QCOMPARE(client->send(0, "10690012345", "13800138000", "test", ""), -12);
    QCOMPARE(gateway->received("/api/logout").size(), 1);
    QVERIFY(gateway->received("/api/send").isEmpty());
    // Logging out the first handle leaves the second one working with its own session,
    // "session-2".
    QCOMPARE(client->send(second, "10690012345", "13800138000", "test", ""), 0);
    QCOMPARE(gateway->received("/api/send").value(0).field("session"), QByteArray("session-2"));
    QCOMPARE(client->logout(second), 0);
}

void TestGatewayClient::proxyLoginGoesThroughTheProxy()
{
    // The test gateway stands in for the proxy: the gateway's own name never has to resolve.
    int handle = 0;
    // The proxy receives absolute URLs for the gateway's host. Each request carries Basic proxy
    // credentials, base64 of "proxyuser:proxypass".
    QCOMPARE(client->proxyLogin("gateway.invalid", 80, "127.0.0.1", gateway->port(), "proxyuser", "proxypass", "user",
                                "secret", "12345678", &handle),
             0);
    QVERIFY(handle != 0);
    QCOMPARE(client->send(handle, "10690012345", "13800138000", "test", ""), 0);
    const QList<TestGateway::Request> requests = gateway->received();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].target, QByteArray("http://gateway.invalid/api/login"));
    QCOMPARE(requests[1].target, QByteArray("http://gateway.invalid/api/send"));
    for (const TestGateway::Request &r : requests)
        QCOMPARE(r.headers.value("proxy-authorization"), "Basic " + QByteArray("proxyuser:proxypass").toBase64());
    QCOMPARE(requests[0].field("user"), QByteArray("user"));

    // A proxy on port 0 fails with -11, resets the handle to 0 and adds no request.
    QCOMPARE(client->proxyLogin("gateway.invalid", 80, "127.0.0.1", 0, "", "", "user", "secret", "12345678", &handle),
             -11);
    QCOMPARE(handle, 0);
    QCOMPARE(gateway->received().size(), 2);
}

void TestGatewayClient::environmentProxyIsNotUsed()
{
    const QByteArray saved = qgetenv("http_proxy");
    // http_proxy points at port 1; the login must still go straight to the gateway.
    qputenv("http_proxy", "http://127.0.0.1:1");
    int handle = 0;
    const int result = client->loginAs("127.0.0.1", gateway->port(), &handle);
    // The environment is restored before any comparison, so a failing check does not leave the
    // variable set for later tests.
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    QCOMPARE(result, 0);
    QCOMPARE(gateway->received().size(), 1);
    client->logout(handle);
}

ROTAF_TEST_MAIN(TestGatewayClient)
#include "test_gateway_client.moc"
