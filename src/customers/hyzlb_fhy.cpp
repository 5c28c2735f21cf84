#include "hyzlb_fhy.h"
#include "member_columns.h"
#include "member_conversion.h"
#include "vehicle_import.h"

#include "data/dm.h"
#include "data/session.h"
#include "listwin/report_error.h"
#include "platform/wait_cursor.h"
#include "platform/services.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

namespace customers {

using listwin::ListAction;
using listwin::ListCommand;

namespace {

std::unique_ptr<QProgressDialog> importProgress(QWidget *window)
{
    auto progress = std::make_unique<QProgressDialog>(QStringLiteral("正在读取文件..."), QStringLiteral("取消"), 0, 1000, window);
    progress->setObjectName(QStringLiteral("ProgressImport"));
    progress->setWindowTitle(QStringLiteral("导入"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(500);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    return progress;
}

} // namespace

TForm_hyzlb_fhy::TForm_hyzlb_fhy(QWidget *owner)
    : CustomerListWindow(CustomerKind::NonMember, owner)
{
    setObjectName(QStringLiteral("Form_hyzlb_fhy"));
    listwin::ListWindowConfig c = customerListConfig();
    c.caption = QStringLiteral("非会员资料设置");
    c.commands += {
        ListCommand::standard(ListAction::Close, QStringLiteral("SpeedButton4"), QStringLiteral("返回")),
        ListCommand::standard(ListAction::Select, QStringLiteral("SpeedButton7"), QStringLiteral("选中")),
        ListCommand::custom(QStringLiteral("SpeedButton9"), QStringLiteral("导入"), QStringLiteral("日常业务输出权"),
                            [this] { SpeedButton9Click(); }),
    };
    c.columns = customers::nonMemberListColumns();
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部非会员资料打印清单");
    c.exportName = QStringLiteral("非会员资料明细表");
    c.popupMenu = {{QStringLiteral("将非会员转成会员"), [this] { N_convertClick(); }}};
    setUp(c);

    // The import bar: the label, the chosen file, and "导入" (gated by the frame like any command).
    auto *importBar = new QWidget(this);
    auto *row = new QHBoxLayout(importBar);
    row->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("需要导入的CSV文件："), importBar);
    Edit_path = new QLineEdit(importBar);
    Edit_path->setObjectName(QStringLiteral("Edit_path"));
    Edit_path->setReadOnly(true);
    Edit_path->setAccessibleName(Label1->text());
    Label1->setBuddy(Edit_path);
    row->addWidget(Label1);
    row->addWidget(Edit_path, 1);
    row->addWidget(command(QStringLiteral("SpeedButton9")));
    insertAboveGrid(importBar);
}

void TForm_hyzlb_fhy::SpeedButton9Click()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("请正确选择运输车辆文件");
    request.filters = {QStringLiteral("Text files (*.csv)"), QStringLiteral("All files (*.*)")};
    request.filterIndex = 1;
    const QString path = platform::ui().openFileName(this, request);
    if (path.isEmpty())
        return;
    Edit_path->setText(path);
    if (!platform::ask(this, QStringLiteral("确实要导入该文件中的运输车辆吗? ")))
        return;

    // The window keeps painting while the file is read and written; Cancel undoes it all.
    // The progress window is made when there is progress to show and goes before every
    // question: window-modal, it would stand over a question and take its keys and clicks
    // (its own timer shows it a moment after it is made, a question's loop included).
    std::unique_ptr<QProgressDialog> progress;
    customers::VehicleImportHooks hooks;
    hooks.progress = [this, &progress](const customers::ImportProgress &p) {
        if (p.stage == customers::ImportProgress::Stage::Asking) {
            const bool cancelled = progress && progress->wasCanceled();
            progress.reset();
            return !cancelled;
        }
        if (!progress)
            progress = importProgress(this);
        progress->setLabelText(p.stage == customers::ImportProgress::Stage::Reading
                                   ? QStringLiteral("正在读取第%1行...").arg(p.line)
                                   : QStringLiteral("正在写入数据库..."));
        progress->setValue(p.total > 0 ? int(p.done * 1000 / p.total) : 0);
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };
    const auto ask = [this](const QString &question) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool yes = platform::ask(this, question);
        QGuiApplication::restoreOverrideCursor();
        return yes;
    };
    hooks.joinLines = [&ask](const QVector<customers::csv::LineSpan> &spans) { return ask(customers::joinQuestion(spans)); };
    hooks.overwrite = [&ask](const QString &plate) {
        return ask(QStringLiteral("车牌号为：") + plate + QStringLiteral("已经存在了，是否覆盖以前的记录？"));
    };
    customers::VehicleImportResult result;
    {
        platform::WaitCursor wait;
        result = customers::importVehicles(data::Dm1()->ADO_system, path,
                                           {data::CurrentOperator().OperatorName, platform::ui().now()}, hooks);
    }
    progress.reset();
    const QString message = customers::importMessage(result);
    if (result.outcome == customers::VehicleImportResult::Outcome::Imported
        || result.outcome == customers::VehicleImportResult::Outcome::BadHeader)
        platform::inform(this, message);
    else
        platform::warn(this, message);
}

void TForm_hyzlb_fhy::N_convertClick()
{
    data::Dataset &q = dataset();
    if (!q.isActive() || q.isEmpty())
        return;
    if (!data::CurrentOperator().can(QStringLiteral("系统维护权"))) {
        platform::warn(this, QStringLiteral("对不起，您无权操作！"));
        return;
    }
    if (!platform::ask(this, QStringLiteral("确实要把当前记录的非会员转成会员吗? ")))
        return;
    const customers::ConversionResult result = customers::convertToMember(q);
    switch (result.outcome) {
    case customers::ConversionOutcome::NoRow:
        break;
    case customers::ConversionOutcome::AlreadyMember:
        platform::warn(this, QStringLiteral("该客户已经是会员了！"));
        break;
    case customers::ConversionOutcome::Converted:
        platform::warn(this, QStringLiteral("操作完毕！"));
        break;
    case customers::ConversionOutcome::Failed:
        listwin::reportError(this, result.error);
        break;
    }
}

} // namespace customers
