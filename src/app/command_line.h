#pragma once
// The program's few options. An installed program needs them: --data DIR chooses the data
// folder, --help and --version answer on the terminal, and --print-data-folder tells the
// launcher where the database belongs (making the folder when it is missing).

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

class QTextStream;

namespace app {

class CommandLine {
public:
    explicit CommandLine(const QStringList &arguments);

    // Before the application object exists its options (-platform, -style, ...) are still in
    // the arguments; only a request for an answer on the terminal counts then.
    bool answersWithoutWindow() const;
    // After the application object took its own options: anything else left is a mistake.
    bool ok() const { return m_parsed; }
    // Prints the answer (help, version, data folder) or the mistake; returns the exit code.
    // Needs a QCoreApplication.
    int answer(QTextStream &out, QTextStream &err) const;

    QString dataDir() const { return m_parser.value(m_data); }
    // The server named by --server (libpq's URI or connection text), or empty text.
    QString server() const { return m_parser.value(m_server); }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_data;
    QCommandLineOption m_server;
    QCommandLineOption m_printDataFolder;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    bool m_parsed = false;
};

// argv as a list, before any application object exists.
QStringList argumentsOf(int argc, char **argv);

} // namespace app
