/*
 * Opens one record's history from its editor: a history window scoped to table and row is queried,
 * shown modally with its put-back command possibly disabled, and its put-back flag is returned so
 * the editor can read the record again.
 */
#include "record_history.h"
#include "history_window.h"

#include "data/dataset.h"
#include "listwin/report_error.h"
#include "platform/services.h"


namespace history {

bool showRecordHistory(QWidget *owner, const QString &table, qint64 row, const QString &name, bool mayPutBack)
{
    HistoryFilter scope;
    scope.table = table;
    scope.row = row;
    TForm_xgjl window(owner, scope, name);
    if (!window.bitbtn_findClick())
        return false;
    // Putting back is allowed only while the editor is browsing; an editor in the middle of an
    // edit gets a history it can only read.
    if (!mayPutBack)
        window.command(QStringLiteral("bitbtn_restore"))->setEnabled(false);
    platform::ui().showModal(&window);
    window.dataset().close();
    return window.putBack();
}

void showHistoryOf(QWidget *editor, data::Dataset &record, const QString &table, const QString &nameField)
{
    // A record being added has no history yet.
    if (!record.isActive() || record.recNo() < 0 || record.state() == data::Dataset::State::Insert) {
        platform::warn(editor, QStringLiteral("当前记录还没有存盘，没有修改记录！"));
        return;
    }
    const bool browsing = record.state() == data::Dataset::State::Browse;
    // After a put-back the record is refreshed so the editor shows the restored value, and a
    // failed refresh is reported.
    if (showRecordHistory(editor, table, record.currentKey(), record.asString(nameField), browsing) && !record.refresh())
        listwin::reportError(editor, record);
}

} // namespace history
