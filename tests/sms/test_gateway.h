#pragma once
// A small SMS gateway for the tests: an HTTP server on the loopback interface, in a thread of
// its own so that a client blocking the test's thread still gets its answers. It speaks the
// protocol of docs/sms-gateway.md, answers from a script per path (result codes, slow
// answers, dropped connections, malformed bodies, HTTP errors) and records every request.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

namespace testing {

class TestGateway {
public:
    struct Answer {
        enum class Kind { Result, Body, Drop };
        Kind kind = Kind::Result;
        int result = 0;
        QByteArray body;            // Kind::Body: sent as it is
        int status = 200;
        int delayMs = 0;

        static Answer code(int result) { return {Kind::Result, result, {}, 200, 0}; }
        static Answer slow(int delayMs, int result = 0) { return {Kind::Result, result, {}, 200, delayMs}; }
        static Answer raw(const QByteArray &body, int status = 200) { return {Kind::Body, 0, body, status, 0}; }
        static Answer dropped() { return {Kind::Drop, 0, {}, 200, 0}; }
    };

    struct Request {
        QByteArray method;
        QByteArray target;          // as on the request line: a path, or a full URL through a proxy
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;   // names in lower case
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> form;

        QByteArray field(const QByteArray &name) const;
        bool hasField(const QByteArray &name) const;
        // The field's bytes read as GB18030, the character set the client declares.
        QString text(const QByteArray &name) const;
    };

    TestGateway();      // listening on 127.0.0.1 at a free port
    ~TestGateway();     // stops and closes every connection
    TestGateway(const TestGateway &) = delete;
    TestGateway &operator=(const TestGateway &) = delete;

    quint16 port() const;
    // Answers the next request for path ("/api/login", "/api/send", "/api/logout"). Without a
    // scripted answer a login succeeds with a new session and the rest answer 0.
    void script(const QByteArray &path, const Answer &answer);
    QList<Request> received() const;
    QList<Request> received(const QByteArray &path) const;
    // Scripted answers that no request took.
    int unusedAnswers() const;

    struct State;
private:
    std::unique_ptr<State> m_state;
};

} // namespace testing
