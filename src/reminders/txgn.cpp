#include "txgn.h"
#include "reminder_scan.h"
#include "calendar_file.h"

#include "customers/customer_openers.h"
#include "data/schema.h"
#include "sms/outbox_commands.h"
#include "data/connection.h"
#include "data/dm.h"
#include "data/scratch_table.h"
#include "listwin/db_grid.h"
#include "platform/services.h"
#include "listwin/report_error.h"
#include "platform/wait_cursor.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableView>
#include <QGridLayout>
#include <QLabel>

namespace reminders {

namespace {

data::TDm1 &dm() { return *data::Dm1(); }

// The wait cursor and a grid that does not repaint while the scan writes, both given back
// however the scan ends.
class ScanBusy {
public:
    explicit ScanBusy(QWidget *grid)
        : m_grid(grid)
    {
        m_grid->setUpdatesEnabled(false);
    }
    ~ScanBusy() { m_grid->setUpdatesEnabled(true); }
    ScanBusy(const ScanBusy &) = delete;
    ScanBusy &operator=(const ScanBusy &) = delete;

private:
    platform::WaitCursor m_wait;
    QWidget *m_grid;
};

const QString kAll = QStringLiteral("全部");
const QString kEmptyList = QStringLiteral("提醒清单为空，请先按“提醒”。");

// Fills a list from one field of a statement run on q_change, after the entry 全部 that
// takes the list back to no choice (a list that selects only can otherwise never return
// to it once something is chosen). Nothing is chosen at first.
bool fillFrom(QComboBox *list, const QStringList &sql, const QString &field, QWidget *window)
{
    data::Dataset &q = dm().q_change;
    list->clear();
    if (!data::TDm1::load(q, sql)) {
        listwin::reportError(window, q);
        return false;
    }
    list->addItem(kAll);
    for (q.first(); !q.eof(); q.next())
        list->addItem(q.asString(field));
    q.close();
    list->setCurrentIndex(-1);
    return true;
}

// What a list restricts the scan to: nothing for 全部 (by its place, so an item or a staff
// member that happens to be called 全部 is still a choice of its own) or no choice.
QString chosen(const QComboBox *list)
{
    return list->currentIndex() > 0 ? list->currentText().trimmed() : QString();
}

} // namespace

QColor reminderRowColour(const QDate &date, const QDate &today)
{
    if (!date.isValid())
        return {};
    if (date < today)
        return QColor(Qt::red);
    if (date.addDays(-10) > today)
        return QColor(Qt::blue);
    return {};
}

TForm_txgn::TForm_txgn(QWidget *owner)
    : ListWindow(owner, dm().q_tongyong, dm().ds_tongyong)
{
    using listwin::GridColumn;
    using listwin::ListAction;
    using listwin::ListCommand;
    setObjectName(QStringLiteral("Form_txgn"));

    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("提醒功能清单");
    c.commands = {
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_out"), QStringLiteral("导出"),
                              QStringLiteral("日常业务输出权")),
        ListCommand::custom(QStringLiteral("bitbtn_tx"), QStringLiteral("提醒"), QString(), [this] { bitbtn_txClick(); }),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"),
                              QStringLiteral("日常业务打印权")),
        ListCommand::custom(QStringLiteral("bitbtn_sms"), QStringLiteral("短信提醒"), data::smsPermission(),
                            [this] { bitbtn_smsClick(); }),
        ListCommand::custom(QStringLiteral("bitbtn_ics"), QStringLiteral("导出日历"), QStringLiteral("日常业务输出权"),
                            [this] { bitbtn_icsClick(); }),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
    };
    c.copyRows = true;   // rows chosen for "短信提醒"
    c.columns = {
        GridColumn::of(QStringLiteral("texta"), 90, QStringLiteral("会员卡号")),
        GridColumn::of(QStringLiteral("textc"), 80, QStringLiteral("会员姓名")),
        GridColumn::of(QStringLiteral("textd"), 90, QStringLiteral("车牌号")),
        GridColumn::of(QStringLiteral("datea"), 100, QStringLiteral("截止日期/生日")),
        GridColumn::of(QStringLiteral("textb"), 110, QStringLiteral("提醒项目")),
        GridColumn::of(QStringLiteral("texte"), 200, QStringLiteral("会员联系地址")).noTitleButton(),
        GridColumn::of(QStringLiteral("textf"), 110, QStringLiteral("会员联系电话")).noTitleButton(),
        GridColumn::of(QStringLiteral("textg"), 80, QStringLiteral("责任人")).noTitleButton(),
    };
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部提醒功能清单打印清单");
    c.exportName = QStringLiteral("提醒功能清单");
    // A staff birthday row, or a card number no longer on file, opens nothing.
    c.doubleClick = [this] {
        customers::viewRowCustomer(this, dataset(), customers::ViewingOpener::Reminders, QStringLiteral("texta"));
    };
    setUp(c);
    resize(1000, 600);

    auto *panel = new QWidget(this);
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setAccessibleName(QStringLiteral("提醒项目"));
    ComboBox1->setMaxVisibleItems(20);
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(panel);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setAccessibleName(QStringLiteral("责任人"));
    ComboBox2->setMinimumWidth(110);
    auto *itemLabel = new QLabel(QStringLiteral("提醒项目："), panel);
    itemLabel->setBuddy(ComboBox1);
    auto *personLabel = new QLabel(QStringLiteral("责任人："), panel);
    personLabel->setBuddy(ComboBox2);
    auto *colours = new QLabel(QStringLiteral("红色表示截止日期已经超过今日，兰色表示提前10天以上的截止日期！"), panel);
    colours->setObjectName(QStringLiteral("Label_colours"));
    auto *staff = new QLabel(QStringLiteral("提示：生日提醒包括公司员工的生日！"), panel);
    staff->setObjectName(QStringLiteral("Label_staff"));
    layout->addWidget(itemLabel, 0, 0);
    layout->addWidget(ComboBox1, 0, 1);
    layout->addWidget(personLabel, 0, 2);
    layout->addWidget(ComboBox2, 0, 3);
    layout->addWidget(colours, 0, 4);
    layout->addWidget(staff, 1, 4);
    layout->setColumnStretch(5, 1);
    insertAboveGrid(panel);

    grid()->setCellParamsHook([this](int row, int, listwin::CellParams &params) {
        const QColor colour = reminderRowColour(grid()->value(row, QStringLiteral("datea")).toDate(),
                                                platform::ui().today());
        if (colour.isValid())
            params.text = colour;
    });
}

bool TForm_txgn::fillItems()
{
    return fillFrom(ComboBox1, {QStringLiteral("select * from 提醒功能初始表")}, QStringLiteral("项目"), this);
}

bool TForm_txgn::fillPersons()
{
    return fillFrom(ComboBox2, {QStringLiteral("select * from 公司员工 order by 员工姓名")}, QStringLiteral("员工姓名"),
                    this);
}

void TForm_txgn::bitbtn_txClick()
{
    data::DbError error;
    bool ok = false;
    {
        ScanBusy busy(grid());
        const QVector<ReminderItem> items = readReminderItems(dm(), &error);
        ok = !error.isError()
             && runReminderScan(dm(), items,
                                {chosen(ComboBox1), chosen(ComboBox2), platform::ui().today()},
                                &error);
    }
    if (!ok)
        listwin::reportError(this, error);
}

QVector<qint64> TForm_txgn::chosenRows() const
{
    QVector<qint64> ids;
    const QItemSelectionModel *selection = grid()->view()->selectionModel();
    if (!selection)
        return ids;
    for (const QModelIndex &row : selection->selectedRows())
        ids << grid()->value(row.row(), QStringLiteral("id")).toLongLong();
    return ids;
}

void TForm_txgn::bitbtn_smsClick()
{
    data::Dataset &list = dataset();
    if (!list.isActive() || list.isEmpty()) {
        platform::warn(this, kEmptyList);
        return;
    }
    QVector<qint64> rows = chosenRows();
    const int all = list.recordCount();
    if (rows.isEmpty() || rows.size() >= all
        || !platform::ask(this, QStringLiteral("只加入选中的 %1 行吗？\n选“否”则加入清单的全部 %2 行。").arg(rows.size()).arg(all)))
        rows.clear();
    sms::queueReminders(this, rows, m_smsFolder);
}

void TForm_txgn::bitbtn_icsClick()
{
    data::Dataset &list = dataset();
    if (!list.isActive() || list.isEmpty()) {
        platform::warn(this, kEmptyList);
        return;
    }
    platform::FileDialogRequest request;
    request.title = QStringLiteral("导出日历");
    request.fileName = QStringLiteral("提醒日历.ics");
    request.filters = {QStringLiteral("iCalendar 日历文件 (*.ics)")};
    request.defaultSuffix = QStringLiteral("ics");
    QString path = platform::ui().saveFileName(this, request);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive))
        path += QStringLiteral(".ics");
    data::DbError error;
    QString why;
    bool written = false;
    int events = 0;
    {
        platform::WaitCursor wait;
        const QVector<CalendarEvent> due = listedDueDates(list.connection()->handle(), &error);
        events = int(due.size());
        if (!error.isError())
            written = writeCalendarFile(path, calendarText(due, platform::ui().now()), &why);
    }
    if (error.isError()) {
        listwin::reportError(this, error);
        return;
    }
    if (!written) {
        platform::ui().reportError(this, why);
        return;
    }
    platform::inform(this, QStringLiteral("已导出 %1 个日程到 %2。").arg(events).arg(path));
}

void runReminderList(QWidget *owner)
{
    TForm_txgn form(owner);
    if (!form.fillItems() || !form.fillPersons())
        return;
    data::TDm1 &d = dm();
    data::DbError error;
    if (!data::ScratchRun::clear(d, &error)) {
        listwin::reportError(owner, error);
        return;
    }
    // The ordering line stays last and empty, so sorting by a title replaces only it.
    if (!data::ScratchRun::show(d, QString())) {
        listwin::reportError(owner, d.q_tongyong);
        return;
    }
    platform::ui().showModal(&form);
    d.q_tongyong.close();
}

void runReminderListOn(QWidget *owner, const QString &item)
{
    TForm_txgn form(owner);
    if (!form.fillItems() || !form.fillPersons())
        return;
    // By its place after 全部, so that an item called 全部 is still itself.
    for (int i = 1; i < form.ComboBox1->count(); ++i)
        if (form.ComboBox1->itemText(i) == item) {
            form.ComboBox1->setCurrentIndex(i);
            break;
        }
    form.bitbtn_txClick();
    platform::ui().showModal(&form);
    dm().q_tongyong.close();
}

void runAutomaticReminder(QWidget *owner)
{
    TForm_txgn form(owner);
    if (!form.fillItems())
        return;
    form.bitbtn_txClick();
    if (dm().q_tongyong.isActive() && !dm().q_tongyong.isEmpty()) {
        const int listed = dm().q_tongyong.recordCount();
        platform::ui().showModal(&form);
        sms::offerToQueue(owner, listed);
    }
}

} // namespace reminders
