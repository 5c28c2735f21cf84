// The child process of the import kill test: imports a vehicle file, answering Yes to every
// question, and is killed (SIGKILL, by itself, so the moment is exact) once the overwriting
// statement has written its first slice of lines inside the import's transaction, the new
// vehicles all written before it.
//   import_kill_child DATABASE FILE
#include "customers/vehicle_import.h"
#include "data/dm.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    data::TDm1 dm;
    dm.ADO_system.setPath(args.at(1));
    if (!dm.ADO_system.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.ADO_system.lastError()));
        return 1;
    }
    customers::VehicleImportHooks hooks;
    hooks.overwrite = [](const QString &) { return true; };
    hooks.progress = [](const customers::ImportProgress &p) {
        if (p.stage == customers::ImportProgress::Stage::Writing && p.done > 0)
            kill(getpid(), SIGKILL);
        return true;
    };
    const customers::VehicleImportResult r = customers::importVehicles(dm.ADO_system, args.at(2), {QStringLiteral("系统管理员"), QDateTime::currentDateTime()}, hooks);
    std::fprintf(stderr, "not killed: %s\n", qPrintable(customers::importMessage(r)));
    return 1;
}
