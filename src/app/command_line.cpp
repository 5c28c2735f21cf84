#include "command_line.h"

#include "platform/places.h"

#include <QTextStream>

namespace app {

CommandLine::CommandLine(const QStringList &arguments)
    : m_data(QStringLiteral("data"), QStringLiteral("数据文件夹：数据库、布局文件、照片和备份放在 <DIR>。"),
             QStringLiteral("DIR"))
    , m_server(QStringLiteral("server"),
               QStringLiteral("数据库服务器：用 <URI> 上的数据库（如 postgresql://主机/俱乐部 或 service=俱乐部），不用数据文件夹里的数据库文件。"),
               QStringLiteral("URI"))
    , m_printDataFolder(QStringLiteral("print-data-folder"),
                        QStringLiteral("显示数据文件夹（没有时建立）后退出，不打开窗口。"))
    , m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本说明后退出。"))
    , m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本后退出。"))
{
    m_parser.setApplicationDescription(QStringLiteral("汽车俱乐部客户管理"));
    // Qt's own options are single-dash words (-platform, -stylesheet): never letter clusters.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions({m_data, m_server, m_printDataFolder, m_help, m_version});
    m_parsed = m_parser.parse(arguments) && m_parser.positionalArguments().isEmpty();
}

bool CommandLine::answersWithoutWindow() const
{
    return m_parser.isSet(m_help) || m_parser.isSet(m_version) || m_parser.isSet(m_printDataFolder);
}

int CommandLine::answer(QTextStream &out, QTextStream &err) const
{
    if (m_parser.isSet(m_help)) {
        out << m_parser.helpText();
        return 0;
    }
    if (!m_parsed) {
        const QString why = m_parser.errorText().isEmpty()
                                ? QStringLiteral("多余的参数：%1").arg(m_parser.positionalArguments().join(QLatin1Char(' ')))
                                : m_parser.errorText();
        err << platform::kProgramName << ": " << why << '\n' << m_parser.helpText();
        return 2;
    }
    if (m_parser.isSet(m_version)) {
        out << platform::kProgramName << ' ' << ROTAF_VERSION << '\n';
        return 0;
    }
    const QString folder = platform::chooseDataDir(dataDir());
    QString error;
    if (!platform::makeDataDir(folder, &error)) {
        err << platform::kProgramName << ": " << error << '\n';
        return 1;
    }
    out << folder << '\n';
    return 0;
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

} // namespace app
