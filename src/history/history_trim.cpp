/*
 * Trims the history in steps that stop at the first refusal or failure: read the kept days, count
 * the rows older than the cut-off day, ask, list those rows in a history window that is never
 * shown and export them, and delete only after the export has written a file.
 */
#include "history_trim.h"
#include "history_window.h"

#include "data/dm.h"
#include "data/history.h"
#include "data/statement.h"
#include "listwin/date_box.h"
#include "listwin/list_export.h"
#include "platform/places.h"
#include "platform/services.h"

#include <QComboBox>
#include <QSettings>

namespace history {

int historyKeepDays()
{
    bool ok = false;
    const int days = platform::programSettings()->value(QStringLiteral("History/KeepDays")).toInt(&ok);
    // A missing, non-numeric, zero or negative setting all give 0, which keeps the history for
    // ever.
    return ok && days > 0 ? days : 0;
}

void runTrimHistory(QWidget *owner)
{
    const int days = historyKeepDays();
    if (days == 0) {
        platform::warn(owner, QStringLiteral("修改记录设置为永久保存，不需要清理！"));
        return;
    }
    // With 30 kept days the cut-off is today minus 30 days, and the rows stamped before the start
    // of that day are the ones to go.
    const QDate keptFrom = platform::ui().today().addDays(-days);
    data::Handle *db = data::Dm1()->ADO_system.handle();
    data::Statement older(db, QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"时间\" < ?").arg(data::history::kTable),
                          {data::dateText(keptFrom)});
    // -1 marks a count that could not be read, apart from a real 0.
    const qint64 count = older.step() ? older.int64(0) : -1;
    if (count < 0) {
        platform::ui().reportError(owner, QStringLiteral("修改记录无法读取：") + older.error());
        return;
    }
    if (count == 0) {
        platform::warn(owner, QStringLiteral("没有%1以前的修改记录，不需要清理！").arg(keptFrom.toString(QStringLiteral("yyyy-MM-dd"))));
        return;
    }
    if (!platform::ask(owner, QStringLiteral("有%1条%2以前的修改记录，要先导出保存再清理吗? ")
                                  .arg(count)
                                  .arg(keptFrom.toString(QStringLiteral("yyyy-MM-dd")))))
        return;
    // The rows to go, listed as the whole history lists them, are written out first.
    TForm_xgjl list(owner);
    // No start day, the day before the cut-off as the end, any operator, and the 全部 entry at index
    // 0 for every table.
    list.Edit_from->clear();
    list.Edit_to->setDate(keptFrom.addDays(-1));
    list.ComboBox_czy->setCurrentText(QString());
    list.ComboBox_table->setCurrentIndex(0);
    if (!list.bitbtn_findClick())
        return;
    const QString written = listwin::exportList(list.grid(), QStringLiteral("修改记录"), owner);
    // The dataset is the single one every history window uses, so it is closed once the export is
    // done.
    list.dataset().close();
    if (written.isEmpty()) {
        platform::warn(owner, QStringLiteral("修改记录没有导出，未清理！"));
        return;
    }
    QString error;
    // A negative result means failure with the reason in error; otherwise it is the number of
    // deleted rows.
    const qint64 removed = data::history::trimBefore(db, QDateTime(keptFrom, QTime(0, 0)), &error);
    if (removed < 0) {
        platform::ui().reportError(owner, QStringLiteral("修改记录清理失败：") + error);
        return;
    }
    platform::warn(owner, QStringLiteral("已导出到%1，清理了%2条修改记录！").arg(written).arg(removed));
}

} // namespace history
