/*
 * Runs one operation a set number of times and reduces its timings to medians, then formats them
 * as a key=value line. measure times the program's function first and reads the peak resident size
 * right after those runs, before any raw runs, so the peak covers the program's work only. Each
 * repeat calls prepare, times the work on the wall clock and the process's processor clock, then
 * calls after, so neither hook is counted.
 */
#include "bench_runner.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <tuple>

namespace bench {

namespace {

// Resets the peak resident size so each operation reports its own peak.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle: four sorted values give index 2.
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The medians of the wall clock and of the processor time.
std::pair<double, double> timeRuns(const std::function<void()> &fn, const Operation &op, int repeats)
{
    QVector<double> ms, cpuMs;
    for (int i = 0; i < repeats; ++i) {
        if (op.prepare)
            op.prepare();
        QElapsedTimer t;
        const double cpuStart = processCpuMs();
        t.start();
        fn();
        ms << t.nsecsElapsed() / 1e6;
        cpuMs << processCpuMs() - cpuStart;
        if (op.after)
            op.after();
    }
    return {median(ms), median(cpuMs)};
}

} // namespace

Result measure(const Operation &op, int repeats)
{
    Result r;
    resetPeak();
    std::tie(r.appMs, r.appCpuMs) = timeRuns(op.app, op, repeats);
    r.rssMb = peakMb();
    if (op.raw)
        std::tie(r.rawMs, r.rawCpuMs) = timeRuns(op.raw, op, repeats);
    return r;
}

QString formatLine(const QString &name, const Result &r)
{
    QString line = QStringLiteral("op=%1 app_ms=%2").arg(name).arg(r.appMs, 0, 'f', 1);
    if (r.rawMs > 0)
        line += QStringLiteral(" raw_ms=%1 ratio=%2").arg(r.rawMs, 0, 'f', 1).arg(r.appMs / r.rawMs, 0, 'f', 2);
    else
        line += QStringLiteral(" raw_ms=- ratio=-");
    line += QStringLiteral(" rss_mb=%1").arg(r.rssMb, 0, 'f', 0);
    line += QStringLiteral(" app_cpu_ms=%1").arg(r.appCpuMs, 0, 'f', 2);
    if (r.rawMs > 0)
        line += QStringLiteral(" raw_cpu_ms=%1").arg(r.rawCpuMs, 0, 'f', 2);
    return line;
}

QString formatLine(const QString &name, const QString &engine, const Result &r, const Result *file)
{
    QString line = formatLine(name, r);
    // The first space follows "op=name", so engine= lands before app_ms.
    line.insert(line.indexOf(QLatin1Char(' ')), QStringLiteral(" engine=") + engine);
    if (file && file->appMs > 0)
        line += QStringLiteral(" vs_file=%1").arg(r.appMs / file->appMs, 0, 'f', 2);
    return line;
}

} // namespace bench
