/*
 * Runs a scripted HTTP server for the SMS client tests on a thread of its own. The constructor
 * moves a context object to that thread, creates the QTcpServer there through a queued call and
 * blocks on a semaphore until the port is known. Each connection collects its bytes until a whole
 * request is in; serve parses it, and take records it and picks the next scripted answer for its
 * path. take shares a mutex with script, received and unusedAnswers, which run on the test's
 * thread. The destructor deletes the server on its own thread before stopping that thread.
 */
#include "test_gateway.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QSemaphore>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace testing {

namespace {

// '+' turns into a space before percent-decoding, so a literal plus has to arrive as %2B: "a+b%2B"
// decodes to "a b+".
QByteArray formDecode(QByteArray part)
{
    part.replace('+', ' ');
    return QByteArray::fromPercentEncoding(part);
}

// Splits on '&' and then on the first '=' only, so "a=b=c" gives "a" and "b=c". Empty pairs are
// skipped, a pair without '=' keeps an empty value, and order and duplicates are kept.
QList<QPair<QByteArray, QByteArray>> parseForm(const QByteArray &body)
{
    QList<QPair<QByteArray, QByteArray>> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            fields.append({formDecode(pair), QByteArray()});
        else
            fields.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
    return fields;
}

// Only the statuses the scripts use get their phrase; any other status goes out with the generic
// word.
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// Shared by the test's thread and the server's thread. mutex guards scripts, received and
// sessions; server and context are touched only on thread.
struct TestGateway::State {
    mutable QMutex mutex;
    QHash<QByteArray, QQueue<Answer>> scripts;
    QList<Request> received;
    int sessions = 0;
    quint16 port = 0;
    QThread thread;
    QObject *context = nullptr;     // lives in thread
    QTcpServer *server = nullptr;   // lives in thread

    // Records the request and picks its answer.
    Answer take(const Request &request, QByteArray *body)
    {
        QMutexLocker lock(&mutex);
        received.append(request);
        Answer answer = Answer::code(0);
        auto it = scripts.find(request.path);
        if (it != scripts.end() && !it->isEmpty())
            answer = it->dequeue();
        if (answer.kind == Answer::Kind::Body) {
            *body = answer.body;
        } else if (answer.kind == Answer::Kind::Result) {
            *body = "{\"result\":" + QByteArray::number(answer.result);
            // Only a successful login gets a session, numbered from 1 for each gateway, so the
            // first login answers "session-1" and the second "session-2".
            if (request.path == "/api/login" && answer.result == 0)
                *body += ",\"session\":\"session-" + QByteArray::number(++sessions) + '"';
            *body += '}';
        }
        return answer;
    }

    void serve(QTcpSocket *socket, QByteArray &buffer)
    {
        // Nothing happens until the whole head is in; a later readyRead calls again with more
        // bytes.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length counts as 0. With the head ending at offset 100 and a length of
        // 20, 124 bytes must be buffered before the request is served.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        // One request per connection: the buffer is emptied, and the socket is closed once the
        // answer goes out.
        buffer.clear();
        request.path = request.target.startsWith('/') ? request.target
                                                     : QUrl(QString::fromLatin1(request.target)).path().toLatin1();
        request.form = parseForm(request.body);

        QByteArray body;
        const Answer answer = take(request, &body);
        // answer and body are captured by value, so a delayed answer still has them after serve
        // returns.
        auto respond = [socket, answer, body] {
            if (answer.kind != Answer::Kind::Drop) {
                socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status)
                              + "\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            }
            socket->disconnectFromHost();
        };
        // The timer's context is the socket, so if the socket is deleted first, the delayed answer
        // is never sent.
        if (answer.delayMs > 0)
            QTimer::singleShot(answer.delayMs, socket, respond);
        else
            respond();
    }

    void accept()
    {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            // Each connection gets its own buffer, kept alive by the readyRead lambda that owns
            // the shared pointer.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                serve(socket, *buffer);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
};

// Returns the first match, and an empty array when the field is absent; hasField tells absent from
// empty.
QByteArray TestGateway::Request::field(const QByteArray &name) const
{
    for (const auto &[key, value] : form)
        if (key == name)
            return value;
    return {};
}

bool TestGateway::Request::hasField(const QByteArray &name) const
{
    for (const auto &pair : form)
        if (pair.first == name)
            return true;
    return false;
}

QString TestGateway::Request::text(const QByteArray &name) const
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(field(name));
}

TestGateway::TestGateway()
    : m_state(std::make_unique<State>())
{
    // The server has to be created inside the thread so that it and its sockets belong there. The
    // semaphore holds the constructor until listen has run, and port stays 0 if listen fails.
    State *state = m_state.get();
    state->context = new QObject;
    state->context->moveToThread(&state->thread);
    state->thread.start();
    QSemaphore listening;
    QMetaObject::invokeMethod(
        state->context,
        [state, &listening] {
            state->server = new QTcpServer;
            QObject::connect(state->server, &QTcpServer::newConnection, state->server, [state] { state->accept(); });
            if (state->server->listen(QHostAddress::LocalHost, 0))
                state->port = state->server->serverPort();
            listening.release();
        },
        Qt::QueuedConnection);
    listening.acquire();
}

TestGateway::~TestGateway()
{
    State *state = m_state.get();
    // Accepted sockets are children of the server, so deleting it there closes every connection
    // before the thread stops. context is deleted only after the thread has finished.
    QMetaObject::invokeMethod(
        state->context, [state] { delete state->server; }, Qt::BlockingQueuedConnection);
    state->thread.quit();
    state->thread.wait();
    delete state->context;
}

quint16 TestGateway::port() const { return m_state->port; }

void TestGateway::script(const QByteArray &path, const Answer &answer)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->scripts[path].enqueue(answer);
}

QList<TestGateway::Request> TestGateway::received() const
{
    // Returns a copy, so callers read it without holding the lock.
    QMutexLocker lock(&m_state->mutex);
    return m_state->received;
}

QList<TestGateway::Request> TestGateway::received(const QByteArray &path) const
{
    QList<Request> out;
    for (const Request &r : received())
        if (r.path == path)
            out.append(r);
    return out;
}

// Counts what is left in every queue, including queues already emptied for paths that were
// scripted.
int TestGateway::unusedAnswers() const
{
    QMutexLocker lock(&m_state->mutex);
    int n = 0;
    for (const auto &queue : m_state->scripts)
        n += int(queue.size());
    return n;
}

} // namespace testing
