#pragma once
// A program folder of a test's own: a copy of the gateway client library the build made, and
// an sms.ini that points it at the test gateway.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace testing {

class ProgramFolder {
public:
    explicit ProgramFolder(bool withLibrary = true)
    {
        if (withLibrary)
            QFile::copy(QStringLiteral(ZQ_ISP_FILE), m_dir.filePath(QStringLiteral("libZQ_ISP.so")));
    }

    QString path() const { return m_dir.path(); }
    bool hasLibrary() const { return QFile::exists(m_dir.filePath(QStringLiteral("libZQ_ISP.so"))); }

    void writeSettings(quint16 port, int timeoutMs = 5000, const QString &host = QStringLiteral("127.0.0.1"))
    {
        QSettings ini(m_dir.filePath(QStringLiteral("sms.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("gateway/host"), host);
        ini.setValue(QStringLiteral("gateway/port"), port);
        ini.setValue(QStringLiteral("gateway/timeout_ms"), timeoutMs);
        ini.setValue(QStringLiteral("gateway/connect_timeout_ms"), timeoutMs);
        ini.setValue(QStringLiteral("gateway/product_id"), QStringLiteral("12345678"));
        ini.setValue(QStringLiteral("gateway/source_number"), QStringLiteral("10690012345"));
        ini.sync();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace testing
