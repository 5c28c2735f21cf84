#pragma once
// A real Kannel for the tests: bearerbox and smsbox from Debian's kannel package, started on
// free loopback ports in a temporary folder with a configuration written here, and Kannel's
// fakesmsc (kannel-extras) connected as the SMS centre, recording what reaches it. Everything
// is stopped when the box goes. A box that cannot start says why (start() false): the tests
// fail on it, they do not skip.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing {

class KannelBox {
public:
    struct Received {
        QString from;
        QString to;
        QString coding;     // as fakesmsc names it: "text", "ucs-2" ...
        QString text;       // decoded
    };

    KannelBox(const QString &user, const QString &password);
    ~KannelBox();
    KannelBox(const KannelBox &) = delete;
    KannelBox &operator=(const KannelBox &) = delete;

    bool start();
    QString problem() const { return m_problem; }
    // The sendsms address the outbox is given.
    QString sendsmsUrl() const;
    // What the SMS centre got so far; waits up to timeoutMs for at least `count` messages.
    QList<Received> received(int count = 0, int timeoutMs = 10000);
    // The folder with the configuration and Kannel's logs.
    QString folder() const { return m_dir.path(); }

private:
    bool waitUntilReady(int timeoutMs);
    QString status() const;

    QTemporaryDir m_dir;
    QString m_user;
    QString m_password;
    quint16 m_adminPort = 0;
    quint16 m_boxPort = 0;
    quint16 m_smscPort = 0;
    quint16 m_sendsmsPort = 0;
    std::unique_ptr<QProcess> m_bearerbox;
    std::unique_ptr<QProcess> m_smsbox;
    std::unique_ptr<QProcess> m_fakesmsc;
    QByteArray m_fakeOutput;
    QString m_problem;
};

} // namespace testing
