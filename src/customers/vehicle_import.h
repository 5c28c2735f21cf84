#pragma once
// "导入": non-member vehicles from a CSV file (csv_records.h says how it is read).
//
// The header's text before its first "," must be exactly "档案编号". Every further record is
// one vehicle in the columns of the non-member list (vehicleColumns()). Its plate is looked
// up among the non-members, the vehicles of earlier lines of the same file included; a match
// is overwritten only when the operator says so (a "No" skips the line), otherwise a new
// non-member is added. Text columns are always written, an empty one empties its field; a date
// column is written only when given, and a given text that is no date empties the field.
//
// The whole file is one transaction: a line that is not text, a quote never closed, a
// refused write, a cancel or a killed program leaves the database exactly as it was. The
// writing is set-based: the file's records go into a scratch table of the connection, each
// with the customer row it writes (looked up as its line is read), and the inserts and
// overwrites are a few statements over that table.
//
//     customers::VehicleImportHooks hooks;
//     hooks.overwrite = [&](const QString &plate) { return platform::ask(...); };
//     hooks.progress = [&](const customers::ImportProgress &p) { ...; return !cancelled; };
//     const customers::VehicleImportResult r = customers::importVehicles(db, path, hooks);
//     show(customers::importMessage(r));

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
    enum class Stage { Reading, Writing };
    Stage stage = Stage::Reading;
    qint64 done = 0;      // Reading: characters read of total; Writing: lines written of total
    qint64 total = 0;
    int line = 0;         // the line being read or written
};

struct VehicleImportHooks {
    // "Overwrite the vehicle with this plate?"; true for Yes. Asked in the order of the file.
    std::function<bool(const QString &plate)> overwrite;
    // Called now and then while reading and writing; false cancels the import.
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
};

VehicleImportResult importVehicles(data::Connection &db, const QString &path, const VehicleImportHooks &hooks);

// What the operator is told: "导入完毕，共导入3条新记录，更新1条记录！", the header message, or
// which line failed and why, and that nothing was imported.
QString importMessage(const VehicleImportResult &result);

} // namespace customers
