/*
 * Runs a private Kannel gateway for tests, with bearerbox, smsbox and the fakesmsc SMS centre, all
 * on local ports chosen at start. start() writes one config file into m_dir, launches bearerbox
 * and waits for its admin port, then launches fakesmsc and smsbox and polls the admin status until
 * every part reports in. When start() fails it puts the reason into m_problem. sendsmsUrl() and
 * received() only make sense after a successful start(). The destructor stops whatever processes
 * were created, so an instance whose start() failed partway can still be destroyed.
 */
#include "kannel_box.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace testing {

namespace {

// start() checks each of these paths and refuses to run if any of them is not an executable file.
const QString kBearerbox = QStringLiteral("/usr/sbin/bearerbox");
const QString kSmsbox = QStringLiteral("/usr/sbin/smsbox");
const QString kFakesmsc = QStringLiteral("/usr/lib/kannel/test/fakesmsc");
const QString kAdminPassword = QStringLiteral("box-admin");

// Listening on port 0 lets the system pick a free port, which is released when the server goes out
// of scope at return. The result is 0 if listening fails.
quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// A single connection attempt that waits at most 200 ms, used to poll whether a process has opened
// its port yet.
bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

// fakesmsc prints a message's text url-encoded: '+' a blank, %XX a byte.
QByteArray urlBytes(const QByteArray &text)
{
    // The '+' signs are turned into blanks before percent decoding, so an encoded %2B still comes
    // out as a literal plus.
    QByteArray spaced = text;
    spaced.replace('+', ' ');
    return QByteArray::fromPercentEncoding(spaced);
}

// The process gets a polite terminate first and is killed only if it has not exited within 5 s.
// Resetting the pointer makes a second call a no-op, and the null check covers boxes that start()
// never created.
void stop(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

} // namespace

KannelBox::KannelBox(const QString &user, const QString &password)
    : m_user(user)
    , m_password(password)
{
}

KannelBox::~KannelBox()
{
    // The boxes first, then the SMS centre they talk to.
    stop(m_smsbox);
    stop(m_bearerbox);
    stop(m_fakesmsc);
}

// The port is only set by start(), so before that the URL carries the value the member was
// initialised with.
QString KannelBox::sendsmsUrl() const { return QStringLiteral("http://127.0.0.1:%1/cgi-bin/sendsms").arg(m_sendsmsPort); }

bool KannelBox::start()
{
    for (const QString &program : {kBearerbox, kSmsbox, kFakesmsc})
        if (!QFileInfo(program).isExecutable()) {
            m_problem = program + QStringLiteral(" is missing (Debian packages kannel and kannel-extras)");
            return false;
        }
    // There are four separate ports: admin, the bearerbox-to-smsbox link, the fake SMS centre and
    // the sendsms HTTP interface. Each is placed into the config below.
    m_adminPort = freePort();
    m_boxPort = freePort();
    m_smscPort = freePort();
    m_sendsmsPort = freePort();
    const QString conf = m_dir.filePath(QStringLiteral("kannel.conf"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly)) {
        m_problem = QStringLiteral("cannot write ") + conf;
        return false;
    }
    const QString dir = m_dir.path();
    // The %3 placeholder appears twice: bearerbox listens on it as smsbox-port, and smsbox
    // connects to it as bearerbox-port. The final .arg(m_user, m_password) fills %7 and %8, giving
    // the credentials that sendsms requests must carry.
    file.write(QStringLiteral("group = core\n"
                              "admin-port = %1\n"
                              "admin-password = %2\n"
                              "admin-interface = 127.0.0.1\n"
                              "smsbox-port = %3\n"
                              "smsbox-interface = 127.0.0.1\n"
                              "box-allow-ip = 127.0.0.1\n"
                              "log-level = 1\n"
                              "log-file = \"%4/bearerbox.log\"\n"
                              "\n"
                              "group = smsc\n"
                              "smsc = fake\n"
                              "smsc-id = fake\n"
                              "host = 127.0.0.1\n"
                              "port = %5\n"
                              "connect-allow-ip = 127.0.0.1\n"
                              "\n"
                              "group = smsbox\n"
                              "bearerbox-host = 127.0.0.1\n"
                              "bearerbox-port = %3\n"
                              "sendsms-port = %6\n"
                              "sendsms-interface = 127.0.0.1\n"
                              "global-sender = 10690000\n"
                              "log-level = 1\n"
                              "log-file = \"%4/smsbox.log\"\n"
                              "\n"
                              "group = sendsms-user\n"
                              "username = %7\n"
                              "password = %8\n"
                              "max-messages = 10\n"
                              "concatenation = true\n")
                   .arg(m_adminPort)
                   .arg(kAdminPassword)
                   .arg(m_boxPort)
                   .arg(dir)
                   .arg(m_smscPort)
                   .arg(m_sendsmsPort)
                   .arg(m_user, m_password)
                   .toUtf8());
    file.close();

    m_bearerbox = std::make_unique<QProcess>();
    m_bearerbox->setWorkingDirectory(dir);
    m_bearerbox->setProcessChannelMode(QProcess::MergedChannels);
    m_bearerbox->setStandardOutputFile(m_dir.filePath(QStringLiteral("bearerbox.out")));
    // bearerbox must be accepting connections before smsbox starts, because smsbox connects to it.
    // The loop polls the admin port every 50 ms, gives up after 10 s, and fails at once if the
    // process has already exited.
    m_bearerbox->start(kBearerbox, {QStringLiteral("-v"), QStringLiteral("1"), conf});
    QElapsedTimer t;
    t.start();
    while (!accepts(m_adminPort)) {
        if (m_bearerbox->state() == QProcess::NotRunning || t.elapsed() > 10000) {
            m_problem = QStringLiteral("bearerbox did not start (see %1)").arg(dir);
            return false;
        }
        QThread::msleep(50);
    }
    // fakesmsc reads messages to send from its input, which stays open (nothing is sent from
    // here), and prints each message it gets.
    m_fakesmsc = std::make_unique<QProcess>();
    m_fakesmsc->setWorkingDirectory(dir);
    m_fakesmsc->setProcessChannelMode(QProcess::MergedChannels);
    m_fakesmsc->start(kFakesmsc, {QStringLiteral("-H"), QStringLiteral("127.0.0.1"), QStringLiteral("-r"),
                                  QString::number(m_smscPort)});
    m_smsbox = std::make_unique<QProcess>();
    m_smsbox->setWorkingDirectory(dir);
    m_smsbox->setProcessChannelMode(QProcess::MergedChannels);
    m_smsbox->setStandardOutputFile(m_dir.filePath(QStringLiteral("smsbox.out")));
    m_smsbox->start(kSmsbox, {QStringLiteral("-v"), QStringLiteral("1"), conf});
    // waitForStarted only confirms that the programs were launched; whether they have connected is
    // checked next by waitUntilReady.
    if (!m_fakesmsc->waitForStarted(5000) || !m_smsbox->waitForStarted(5000)) {
        m_problem = QStringLiteral("fakesmsc or smsbox did not start");
        return false;
    }
    if (!waitUntilReady(20000)) {
        m_problem = QStringLiteral("Kannel did not come up; its status:\n%1").arg(status());
        return false;
    }
    return true;
}

// Sends a bare HTTP/1.0 request for the admin status text and reads until the socket stays silent
// for 1 s. It returns an empty string if it cannot connect within 1 s.
QString KannelBox::status() const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_adminPort);
    if (!socket.waitForConnected(1000))
        return {};
    socket.write(QStringLiteral("GET /status.txt?password=%1 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n").arg(kAdminPassword).toLatin1());
    QByteArray answer;
    while (socket.waitForReadyRead(1000))
        answer += socket.readAll();
    return QString::fromUtf8(answer);
}

// Ready means three things at once: the status shows the fake SMS centre online, an smsbox is
// listed, and the sendsms port accepts connections. For example, with smscPort 40001 it looks for
// "FAKE:40001 (online". It polls every 100 ms and stops early if any of the three processes has
// exited.
bool KannelBox::waitUntilReady(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    const QString smscOnline = QStringLiteral("FAKE:%1 (online").arg(m_smscPort);
    while (t.elapsed() < timeoutMs) {
        const QString s = status();
        if (s.contains(smscOnline) && s.contains(QLatin1String("smsbox:")) && accepts(m_sendsmsPort))
            return true;
        if (m_bearerbox->state() == QProcess::NotRunning || m_smsbox->state() == QProcess::NotRunning
            || m_fakesmsc->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(100);
    }
    return false;
}

// fakesmsc output builds up in m_fakeOutput across calls, and on every pass the whole buffer is
// parsed again. The result is therefore every message seen since start, not only new ones, and
// count is a minimum. It returns as soon as that many are found or timeoutMs has passed, whichever
// comes first.
QList<KannelBox::Received> KannelBox::received(int count, int timeoutMs)
{
    // The pattern takes three blank-free fields and then the url-encoded text up to the closing
    // '>'. A line still cut off at the end of the buffer does not match until the rest of it
    // arrives.
    static const QRegularExpression line(QStringLiteral("Got message \\d+: <(\\S+) (\\S+) (\\S+) ([^>]*)>"));
    QList<Received> out;
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (m_fakesmsc) {
            m_fakesmsc->waitForReadyRead(50);
            m_fakeOutput += m_fakesmsc->readAll();
        }
        out.clear();
        auto it = line.globalMatch(QString::fromUtf8(m_fakeOutput));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            Received r{m.captured(1), m.captured(2), m.captured(3), {}};
            const QByteArray bytes = urlBytes(m.captured(4).toLatin1());
            // A ucs-2 message is decoded from its bytes as big-endian UTF-16; any other coding is
            // read as UTF-8.
            if (r.coding == QLatin1String("ucs-2")) {
                QStringDecoder ucs2(QStringDecoder::Utf16BE);
                r.text = ucs2.decode(bytes);
            } else {
                r.text = QString::fromUtf8(bytes);
            }
            out << r;
        }
        if (out.size() >= count || t.elapsed() > timeoutMs)
            return out;
    }
}

} // namespace testing
