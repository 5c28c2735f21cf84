#pragma once
// "导入": non-member vehicles from a CSV file (csv_records.h says how it is read).
//
// The header's text before its first "," must be exactly "档案编号". Every further record is
// one vehicle in the columns of the non-member list (vehicleColumns()). Its plate is looked
// up among the non-members, the vehicles of earlier lines of the same file included; a match
// is overwritten only when the operator says so (a "No" skips the line), otherwise a new
// non-member is added. Text columns are always written, an empty one empties its field; a date
// column is written only when given, and a given text that is no date empties the field. Rows
// added or overwritten carry the importing operator and the time of the import, as every save
// stamps its row.
//
// Every question comes before the line it is about is written, the questions in the order of
// the file: whether quoted values running over line breaks join their lines into one record
// (before anything is read: otherwise each line is a record of its own, its quotes text), then
// each overwrite. The progress hook hears Stage::Asking before each question, so that the
// caller takes its progress window away: a question never stands behind one, and a cancel
// asks nothing more.
//
// The whole file is one transaction: a line that is not text, a quote never closed, a
// refused write, a cancel or a killed program leaves the database exactly as it was. New
// vehicles are written as their lines are read; the lines that match a vehicle wait, as views
// into the file's text, for their question, and those answered Yes overwrite in the order of
// the file, one statement each.
//
//     customers::VehicleImportHooks hooks;
//     hooks.joinLines = [&](const QVector<customers::csv::LineSpan> &spans) { return platform::ask(..., joinQuestion(spans)); };
//     hooks.overwrite = [&](const QString &plate) { return platform::ask(...); };
//     hooks.progress = [&](const customers::ImportProgress &p) { ...; return !cancelled; };
//     const customers::VehicleImportResult r = customers::importVehicles(db, path, {operatorName, now}, hooks);
//     show(customers::importMessage(r));

#include "csv_records.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

namespace data {
class Connection;
}

namespace customers {

// One column of the vehicle file: the field it goes to (empty for the ignored 客户类别) and
// whether it is a date.
struct VehicleColumn {
    QString field;
    bool date = false;
};
// The 33 columns, in the order of the non-member list's first 33 columns.
const QVector<VehicleColumn> &vehicleColumns();

// The header check alone: the text of the file's first line before its first ",".
bool vehicleHeaderAccepted(QStringView text);

struct ImportProgress {
    enum class Stage {
        Reading,   // lines read (the new vehicles among them written): done characters of total
        Asking,    // a question is next: done questions asked so far
        Writing,   // overwrites written: done lines of total
    };
    Stage stage = Stage::Reading;
    qint64 done = 0;
    qint64 total = 0;
    int line = 0;         // the line being read, asked about or written
};

// Who imports and when: the stamp of every row the import writes.
struct ImportStamp {
    QString operatorName;
    QDateTime time;
};

struct VehicleImportHooks {
    // "Join these lines, each span into one record?"; true for Yes. Without it (or on No)
    // every line is a record of its own.
    std::function<bool(const QVector<csv::LineSpan> &spans)> joinLines;
    // "Overwrite the vehicle with this plate?"; true for Yes. Asked in the order of the file.
    std::function<bool(const QString &plate)> overwrite;
    // Called now and then while reading and writing, and before each question; false
    // cancels the import.
    std::function<bool(const ImportProgress &)> progress;
};

struct VehicleImportResult {
    enum class Outcome {
        Imported,
        CannotOpen,    // the file cannot be read
        BadHeader,     // "需要导入的CSV文件列表必须按照显示表格的格式一致!"
        BadLine,       // a line that is not text or a quote never closed: line and reason
        Failed,        // the database refused the work: reason (and line when one is to blame)
        Cancelled,
    };
    Outcome outcome = Outcome::Failed;
    int added = 0;
    int updated = 0;
    int line = 0;
    QString reason;
    // What the field rule did to the lines written: dates given that are no date, emptied
    // (how many values, and their lines in order), and the last values of short lines, moved
    // to 备注 (their lines).
    int emptiedDates = 0;
    QVector<int> emptiedLines;
    QVector<int> movedLines;
};

VehicleImportResult importVehicles(data::Connection &db, const QString &path, const ImportStamp &stamp,
                                   const VehicleImportHooks &hooks);

// The question before joining: which lines would become one record, and what No does.
QString joinQuestion(const QVector<csv::LineSpan> &spans);

// What the operator is told: "导入完毕，共导入3条新记录，更新1条记录！" with what the field rule
// emptied or moved, the header message, or which line failed and why, and that nothing was
// imported.
QString importMessage(const VehicleImportResult &result);

} // namespace customers
