#pragma once
// Times each heavy operation of the program against the raw SQLite work that gives the
// same result, and prints one line per operation.

#include <QString>
#include <QVector>
#include <functional>

namespace bench {

struct Operation {
    QString name;
    std::function<void()> app;
    std::function<void()> raw;     // may be empty: no raw equivalent (printing, exports)
    std::function<void()> prepare = {}; // may be empty: untimed, before every timed run of either
    std::function<void()> after = {};   // may be empty: untimed, after every timed run of either (a check)
};

struct Result {
    double appMs = 0;
    double rawMs = 0;
    double rssMb = 0;
    // The process's processor time (medians): on a machine others share, what the wall
    // clock cannot give apart from their load.
    double appCpuMs = 0;
    double rawCpuMs = 0;
};

Result measure(const Operation &op, int repeats);
QString formatLine(const QString &name, const Result &r);
// The line of one engine of a run over both: the server's carries its time against the
// file's of the same run (vs_file=server app/file app) when the file has the operation.
QString formatLine(const QString &name, const QString &engine, const Result &r, const Result *file);

} // namespace bench
