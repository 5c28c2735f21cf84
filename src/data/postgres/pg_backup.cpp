/*
 * Runs the server's pg_dump and pg_restore as child processes through runProgram. runProgram sets
 * a lock timeout and a connect timeout in their environment, passes each line of their standard
 * error on as progress, and collects their output. dumpDatabase and restoreDump first refuse any
 * connection text that conninfoRefusal objects to. checkDump holds every check made on a file,
 * reading its table of contents and its version row, and restoreDump makes none of its own.
 */
#include "pg_backup.h"
#include "pg_open.h"
#include "data/schema.h"

#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace data::postgres {

namespace {

// A statement waiting for another session's lock gives up after this long instead of
// hanging the window.
constexpr char kOptions[] = "-c lock_timeout=10000";

struct Ran {
    bool ok = false;
    QByteArray out;
    QString error;
};

Ran runProgram(const QString &name, const QStringList &arguments, const ProgramProgress &progress)
{
    Ran r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PGOPTIONS carries the lock timeout into the server session the program opens, and
    // PGCONNECT_TIMEOUT makes libpq stop trying to connect after 15 seconds.
    env.insert(QStringLiteral("PGOPTIONS"), QString::fromLatin1(kOptions));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    p.setProcessEnvironment(env);
    QByteArray errors, pending;
    // Standard error comes in chunks that may split a line. pending keeps the unfinished tail, so
    // progress only ever gets whole, trimmed lines, while errors keeps everything for the failure
    // message.
    QObject::connect(&p, &QProcess::readyReadStandardError, &p, [&] {
        const QByteArray chunk = p.readAllStandardError();
        errors += chunk;
        pending += chunk;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            if (progress)
                progress(QString::fromLocal8Bit(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    });
    p.start(serverProgram(name), arguments);
    if (!p.waitForStarted()) {
        r.error = QStringLiteral("%1 无法启动：%2").arg(name, p.errorString());
        return r;
    }
    // A dump of a large club takes minutes: there is no limit on it.
    p.waitForFinished(-1);
    errors += p.readAllStandardError();
    r.out = p.readAllStandardOutput();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok)
        r.error = QString::fromLocal8Bit(errors).trimmed();
    // A failed program that wrote nothing to standard error still gives a message, with its name
    // and exit code.
    if (!r.ok && r.error.isEmpty())
        r.error = QStringLiteral("%1 失败（%2）").arg(name).arg(p.exitCode());
    return r;
}

bool refuseConninfo(const QString &conninfo, QString *error)
{
    // An empty answer from conninfoRefusal accepts the connection text; any other text becomes
    // *error and stops the caller.
    const QString why = conninfoRefusal(conninfo);
    if (why.isEmpty())
        return false;
    *error = why;
    return true;
}

} // namespace

QString serverProgram(const QString &name)
{
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int best = -1;
    QString found;
    for (const QString &v : versions) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        // Directory names are compared as numbers: with "12" and "16" both holding the program, 16
        // wins. A name that is not a number counts as 0.
        if (v.toInt() > best && QFileInfo(path).isExecutable()) {
            best = v.toInt();
            found = path;
        }
    }
    return found.isEmpty() ? name : found;
}

bool dumpDatabase(const QString &conninfo, const QString &dest, const ProgramProgress &progress, QString *error)
{
    if (refuseConninfo(conninfo, error))
        return false;
    if (dest.trimmed().isEmpty() || QFileInfo(dest).isDir()) {
        *error = QStringLiteral("没有选择目的文件");
        return false;
    }
    // Customers' data: the copy is private before it holds any.
    const QString temp = dest + QStringLiteral(".part");
    // A leftover .part file is removed first, because NewOnly refuses a file that already exists;
    // pg_dump then writes into the file that was already made private.
    QFile::remove(temp);
    QFile empty(temp);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !platform::makePrivate(temp)) {
        *error = QStringLiteral("不能写入 %1：%2").arg(temp, empty.errorString());
        QFile::remove(temp);
        return false;
    }
    empty.close();
    const Ran ran = runProgram(QStringLiteral("pg_dump"),
                               {QStringLiteral("--format=custom"), QStringLiteral("--verbose"), QStringLiteral("--file=") + temp,
                                QStringLiteral("--dbname=") + conninfo},
                               progress);
    // The rename replaces an existing file of that name in one step.
    if (!ran.ok || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dest).constData()) != 0) {
        *error = ran.ok ? QStringLiteral("不能写入 %1").arg(dest) : ran.error;
        QFile::remove(temp);
        return false;
    }
    return true;
}

DumpCheck checkDump(const QString &file)
{
    DumpCheck r;
    const QString notOurs = QStringLiteral("所选文件不是本系统服务器数据库的备份，未恢复！");
    if (!QFileInfo(file).isFile()) {
        r.refusal = QStringLiteral("所选文件不存在，未恢复！");
        return r;
    }
    const Ran list = runProgram(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, {});
    if (!list.ok) {
        r.refusal = notOurs;
        return r;
    }
    // Lines of the table of contents: "215; 1259 16385 TABLE public 会员资料 clerk".
    const QString toc = QString::fromUtf8(list.out);
    // Each of the three tables needs a TABLE DATA entry, the entry that carries its rows, not only
    // its TABLE definition; a file missing any one of them is refused.
    for (const QString &table : {QStringLiteral("rotaf_schema"), QStringLiteral("会员资料"), QStringLiteral("权限表")}) {
        const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA \\S+ %1 ").arg(QRegularExpression::escape(table)),
                                       QRegularExpression::MultilineOption);
        if (!entry.match(toc).hasMatch()) {
            r.refusal = notOurs;
            return r;
        }
    }
    // The version row, as the dump would write it back.
    const Ran data = runProgram(QStringLiteral("pg_restore"),
                                {QStringLiteral("--data-only"), QStringLiteral("--table=rotaf_schema"), QStringLiteral("--file=-"), file}, {});
    const QStringList lines = QString::fromUtf8(data.out).split(QLatin1Char('\n'));
    qsizetype copy = -1;
    for (qsizetype i = 0; i < lines.size() && copy < 0; ++i)
        if (lines.at(i).startsWith(QLatin1String("COPY ")) && lines.at(i).contains(QLatin1String("rotaf_schema")))
            copy = i;
    if (!data.ok || copy < 0 || copy + 1 >= lines.size()) {
        r.refusal = notOurs;
        return r;
    }
    static const QRegularExpression columns(QStringLiteral("\\(([^)]*)\\)"));
    // For a line "COPY public.rotaf_schema (application_id, version) FROM stdin;" the names are
    // application_id and version, and the tab-separated line after it gives the values in that
    // order.
    const QStringList names = columns.match(lines.at(copy)).captured(1).split(QStringLiteral(", "));
    const QStringList values = lines.at(copy + 1).split(QLatin1Char('\t'));
    const qsizetype idAt = names.indexOf(QStringLiteral("application_id")), versionAt = names.indexOf(QStringLiteral("version"));
    if (idAt < 0 || versionAt < 0 || values.size() != names.size() || values.at(idAt).toLongLong() != kApplicationId) {
        r.refusal = notOurs;
        return r;
    }
    r.version = values.at(versionAt).toInt();
    // A version above kSchemaVersion gets its own refusal. A version below 1, which is also what
    // toInt gives for text that is not a number, marks the file as not this system's.
    if (r.version > kSchemaVersion) {
        r.refusal = QStringLiteral("所选备份由更新版本的本系统建立，未恢复！");
        return r;
    }
    if (r.version < 1) {
        r.refusal = notOurs;
        return r;
    }
    r.ok = true;
    return r;
}

bool restoreDump(const QString &conninfo, const QString &file, const ProgramProgress &progress, QString *error)
{
    if (refuseConninfo(conninfo, error))
        return false;
    // --clean with --if-exists drops each object before making it again, without failing on
    // objects that are absent. --no-owner and --no-privileges leave ownership and grants to the
    // connecting role. --single-transaction with --exit-on-error makes the first error undo the
    // whole restore.
    const Ran ran = runProgram(QStringLiteral("pg_restore"),
                               {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"), QStringLiteral("--clean"),
                                QStringLiteral("--if-exists"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                QStringLiteral("--verbose"), QStringLiteral("--dbname=") + conninfo, file},
                               progress);
    if (!ran.ok)
        *error = ran.error;
    return ran.ok;
}

} // namespace data::postgres
