/*
 * Handles a save or delete that the dataset refused because another seat changed or deleted the
 * row. Both paths read the dataset's conflict, describe it through whoDid and let the clerk
 * choose: reading again calls reloadRow, and going on takes the stored version (takeStoredVersion)
 * as the new base for the next write.
 */
#include "row_conflict.h"
#include "report_error.h"

#include "data/dataset.h"
#include "platform/services.h"

namespace listwin {

namespace {

// "该记录已被操作员“张三”于 2026-12-14 10:00:00 修改"
QString whoDid(const data::Dataset::RowConflict &c)
{
    // Blank parts are left out: no name gives 其他操作员, and no time drops the 于 clause entirely.
    const QString done = c.deleted ? QStringLiteral("删除") : QStringLiteral("修改");
    const QString who = c.operatorName.trimmed().isEmpty() ? QStringLiteral("其他操作员")
                                                           : QStringLiteral("操作员“%1”").arg(c.operatorName.trimmed());
    const QString when = c.changedAt.trimmed().isEmpty() ? QString() : QStringLiteral("于 %1 ").arg(c.changedAt.trimmed());
    return QStringLiteral("该记录已被%1%2%3").arg(who, when, done);
}

} // namespace

bool resolveSaveConflict(QWidget *window, data::Dataset &dataset)
{
    const data::Dataset::RowConflict conflict = dataset.conflict();
    const QString text =
        whoDid(conflict) + QStringLiteral("，您的修改没有存盘。\n\n要重新读取该记录吗？\n")
        + (conflict.deleted ? QStringLiteral("选“是”：该记录从列表中去掉，您输入的内容将丢失；\n")
                            : QStringLiteral("选“是”：显示已保存的内容，您输入的内容将丢失；\n"))
        + (conflict.deleted ? QStringLiteral("选“否”：继续编辑，您输入的内容保留。")
                            : QStringLiteral("选“否”：继续编辑，您输入的内容保留，再次存盘时写入。"));
    if (platform::ui().question(window, QStringLiteral("请选择"), text, platform::Icon::Warning, false)) {
        dataset.reloadRow();
        return true;
    }
    // Going on over a change the clerk has now seen; a row deleted meanwhile has no version
    // to go on from and is refused again at the next save.
    if (!conflict.deleted && !dataset.takeStoredVersion() && dataset.lastDbError().kind != data::DbError::Kind::Conflict)
        reportError(window, dataset);
    return false;
}

bool mayDeleteChangedRow(QWidget *window, data::Dataset &dataset)
{
    // A row unchanged since it was read needs no question; otherwise only a Conflict leads to
    // asking, and any other failure is reported and refuses the delete.
    if (dataset.currentUnchanged())
        return true;
    if (dataset.lastDbError().kind != data::DbError::Kind::Conflict) {
        reportError(window, dataset);
        return false;
    }
    const data::Dataset::RowConflict conflict = dataset.conflict();
    // A row deleted elsewhere cannot be deleted again: the clerk is told and the row read again.
    if (conflict.deleted) {
        platform::inform(window, whoDid(conflict) + QStringLiteral("。"));
        dataset.reloadRow();
        return false;
    }
    if (!platform::ask(window, whoDid(conflict) + QStringLiteral("，仍要删除吗? ")))
        return false;
    // The stored version becomes the base, so the delete goes ahead over the other seat's change;
    // if taking it fails, that failure is reported instead.
    if (dataset.takeStoredVersion())
        return true;
    reportError(window, dataset);
    return false;
}

} // namespace listwin
