/*
 * Shows a statistics window over the shared 通用 dataset. The constructor takes its commands and
 * grid columns from the StatWindowConfig, puts the criteria panel for the config's panel kind
 * above the grid, and puts a chart beside the grid. prepare fills today's dates and the content
 * list before the window is shown. bitbtn_tjClick reads the criteria into a StatRequest, closes
 * the dataset, runs countIntoResult with countFor on ADO_system, then reopens 通用 in the config's
 * order. m_counting, set through setBusy around the count, refuses a second count and a close
 * while a count runs.
 */
#include "stat_window.h"
#include "background_count.h"
#include "chart_pane.h"
#include "result_writer.h"

#include "data/dm.h"
#include "data/scratch_table.h"
#include "listwin/date_box.h"
#include "listwin/date_picker.h"
#include "listwin/db_grid.h"
#include "listwin/enter_order.h"
#include "platform/services.h"
#include "listwin/report_error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace stats {

namespace {

using listwin::FooterKind;
using listwin::GridColumn;
using listwin::ListAction;
using listwin::ListCommand;

// Keeps the config's column order. A column that is not sortable loses its title button, so a
// title click cannot sort by it, and a sum column gets a summing footer.
QVector<GridColumn> gridColumns(const StatWindowConfig &config)
{
    QVector<GridColumn> columns;
    for (const StatColumn &c : config.columns) {
        GridColumn g = GridColumn::of(c.field, c.width, c.title);
        if (!c.sortable)
            g.noTitleButton();
        if (c.sum)
            g.footer(FooterKind::Sum);
        columns << g;
    }
    return columns;
}

// Gives the title of the first column on field, or an empty string when no column has that field,
// which leaves that part of a chart axis title empty.
QString columnTitle(const StatWindowConfig &config, const QString &field)
{
    for (const StatColumn &c : config.columns)
        if (c.field == field)
            return c.title;
    return {};
}

// Ties the label to its control and gives the control the label text as its accessible name; buddy
// must not be null.
QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return l;
}

} // namespace

StatWindow::StatWindow(const StatWindowConfig &config, QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_tongyong, data::Dm1()->ds_tongyong)
    , m_stat(config)
    , m_enter(new listwin::EnterOrder(this))
{
    setObjectName(QString(config.name).replace(QStringLiteral("TForm_"), QStringLiteral("Form_")));
    listwin::ListWindowConfig c;
    c.caption = config.caption;
    c.maximized = true;
    // Export stays disabled; Print alone is given 統计分析打印权 as its fourth argument.
    c.commands = {
        ListCommand::standard(ListAction::Delete, QStringLiteral("bitbtn_delete"), QStringLiteral("删除")),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"),
                              QStringLiteral("统计分析打印权")),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_export"), QStringLiteral("导出")).alwaysDisabled(),
        ListCommand::custom(QStringLiteral("bitbtn_chart"), QStringLiteral("图表"), QString(),
                            [this] { bitbtn_chartClick(); })
            .withHint(QStringLiteral("显示或隐藏统计图")),
    };
    c.columns = gridColumns(config);
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部") + config.caption + QStringLiteral("打印清单");
    c.exportName = config.caption;
    setUp(c);
    grid()->setDichromatic(true);
    insertAboveGrid(buildPanel());

    m_chart = new ChartPane(this);
    m_chart->offerLine(config.family == Family::Monthly);
    placeBesideGrid(m_chart);
    // The chart follows the rows: a new result, a title-click sort, a deleted row.
    m_chartTimer.setSingleShot(true);
    // A pending single-shot timer restarts on start(), so signals that arrive before control
    // returns to the event loop fold into one redraw.
    m_chartTimer.setInterval(0);
    connect(&m_chartTimer, &QTimer::timeout, this, &StatWindow::refreshChart);
    data::Dataset *ds = &dataset();
    for (auto signal : {&data::Dataset::opened, &data::Dataset::closed, &data::Dataset::rowsReset})
        connect(ds, signal, &m_chartTimer, qOverload<>(&QTimer::start));
    connect(ds, &data::Dataset::rowRemoved, &m_chartTimer, qOverload<>(&QTimer::start));
    refreshChart();
}

// Adds the criteria for the panel kind first, then the slot that swaps the count button for the
// busy bar, then a stretch that keeps both at the left.
QWidget *StatWindow::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    switch (m_stat.panel) {
    case Panel::Member:
    case Panel::MemberWithAge:
        addMemberCriteria(row);
        break;
    case Panel::Days:
        addDayCriteria(row);
        break;
    case Panel::Year:
        addYearCriteria(row);
        break;
    }
    m_count = new QPushButton(QStringLiteral("统计"), panel);
    m_count->setObjectName(QStringLiteral("bitbtn_tj"));
    m_count->setAutoDefault(false);
    connect(m_count, &QPushButton::clicked, this, &StatWindow::bitbtn_tjClick);
    // The busy indicator stands in for the desktop's search animation, in the place of the
    // button while it cannot be pressed: shown beside it, it widened the window once for
    // good (the member criteria fill the row).
    m_busy = new QProgressBar(panel);
    m_busy->setObjectName(QStringLiteral("Animate1"));
    m_busy->setAccessibleName(QStringLiteral("正在统计"));
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_countSlot = new QStackedWidget(panel);
    m_countSlot->addWidget(m_count);
    m_countSlot->addWidget(m_busy);
    m_countSlot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The slot is fixed to the button's size, so showing the bar in its place never changes the
    // row's width.
    m_countSlot->setFixedSize(m_count->sizeHint());
    row->addWidget(m_countSlot);
    row->addStretch();
    return panel;
}

// Builds two date ranges, join and issue, then the scope radios with 全部 checked. The age step spin
// box is added only for MemberWithAge; elsewhere m_ageStep stays null, which readRequest tests.
void StatWindow::addMemberCriteria(QHBoxLayout *row)
{
    QWidget *panel = row->parentWidget();
    auto dateBox = [panel](const char *name) {
        auto *b = new listwin::DateBox(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(110);
        return b;
    };
    m_joinFrom = dateBox("joinFrom");
    m_joinTo = dateBox("joinTo");
    m_issueFrom = dateBox("issueFrom");
    m_issueTo = dateBox("issueTo");
    row->addWidget(label(QStringLiteral("入会时间从："), m_joinFrom, panel));
    row->addWidget(m_joinFrom);
    row->addWidget(label(QStringLiteral("到："), m_joinTo, panel));
    row->addWidget(m_joinTo);
    row->addSpacing(8);
    row->addWidget(label(QStringLiteral("出单日期从："), m_issueFrom, panel));
    row->addWidget(m_issueFrom);
    row->addWidget(label(QStringLiteral("到："), m_issueTo, panel));
    row->addWidget(m_issueTo);
    // The second "到：" names its box after the range it closes.
    m_joinTo->setAccessibleName(QStringLiteral("入会时间到："));
    m_issueTo->setAccessibleName(QStringLiteral("出单日期到："));

    auto *group = new QGroupBox(QStringLiteral("范围"), panel);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *radios = new QHBoxLayout(group);
    radios->setContentsMargins(4, 0, 4, 0);
    const char *captions[] = {"全部", "有效", "失效"};
    // scopeButton indexes m_scope by int(scope), and readRequest reads index 1 as Active and 2 as
    // Stopped, so the captions must keep the order 全部, 有效, 失效.
    for (int i = 0; i < 3; ++i) {
        m_scope[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        m_scope[i]->setObjectName(QString::fromUtf8(captions[i]));
        radios->addWidget(m_scope[i]);
    }
    m_scope[0]->setChecked(true);
    row->addWidget(group);

    if (m_stat.panel == Panel::MemberWithAge) {
        m_ageStep = new QSpinBox(panel);
        m_ageStep->setObjectName(QStringLiteral("SpinEdit1"));
        m_ageStep->setRange(kMinAgeStep, kMaxAgeStep);
        m_ageStep->setValue(kDefaultAgeStep);
        row->addWidget(label(QStringLiteral("递增年龄数："), m_ageStep, panel));
        row->addWidget(m_ageStep);
    }
}

void StatWindow::addDayCriteria(QHBoxLayout *row)
{
    QWidget *panel = row->parentWidget();
    auto picker = [panel](const char *name) {
        auto *p = new listwin::DatePicker(panel);
        p->setObjectName(QString::fromLatin1(name));
        return p;
    };
    m_dateFrom = picker("DateTimePicker1");
    m_dateTo = picker("DateTimePicker2");
    row->addWidget(label(m_stat.dateLabel(), m_dateFrom, panel));
    row->addWidget(m_dateFrom);
    row->addWidget(label(QStringLiteral("到："), m_dateTo, panel));
    row->addWidget(m_dateTo);
    // The picker takes dateField plus 到： as its name, e.g. 服务时间到：.
    m_dateTo->setAccessibleName(m_stat.dateField + QStringLiteral("到："));
    m_enter->link(m_dateFrom, m_dateTo);
}

void StatWindow::addYearCriteria(QHBoxLayout *row)
{
    QWidget *panel = row->parentWidget();
    m_year = new QComboBox(panel);
    m_year->setObjectName(QStringLiteral("ComboBox1"));
    m_year->setEditable(true);
    // The years on offer reach the current one; any other can be typed.
    const int last = std::max(2011, platform::ui().today().year());
    for (int y = 2005; y <= last; ++y)
        m_year->addItem(QStringLiteral("%1年").arg(y));
    // No year is chosen at first, so readRequest refuses the count until a year is picked or
    // typed.
    m_year->setCurrentIndex(-1);
    m_year->setFixedWidth(100);
    m_content = new QComboBox(panel);
    m_content->setObjectName(QStringLiteral("ComboBox2"));
    m_content->setEditable(true);
    m_content->setMinimumWidth(160);
    m_content->setInsertPolicy(QComboBox::NoInsert);
    row->addWidget(label(QStringLiteral("统计年度："), m_year, panel));
    row->addWidget(m_year);
    row->addWidget(label(m_stat.contentLabel(), m_content, panel));
    row->addWidget(m_content);
    m_enter->run(m_content->lineEdit(), [this] { bitbtn_tjClick(); });
}

// Returns null for every scope on windows without the member panel, since m_scope stays empty
// there.
QRadioButton *StatWindow::scopeButton(Scope scope) const { return m_scope[int(scope)]; }

// Sets the pickers to today only where the day panel exists. The content list loads only on the
// year panel, from listSql through the shared q_search, which is closed whether loading worked or
// not.
void StatWindow::prepare()
{
    if (m_dateFrom) {
        const QDate today = platform::ui().today();
        m_dateFrom->setDate(today);
        m_dateTo->setDate(today);
    }
    if (m_content) {
        data::Dataset &q = data::Dm1()->q_search;
        if (data::TDm1::load(q, {m_stat.listSql})) {
            // Adds one item per row of listField, appended to whatever the list already holds.
            for (q.first(); !q.eof(); q.next())
                m_content->addItem(q.asString(m_stat.listField));
        } else {
            listwin::reportError(this, q);
        }
        q.close();
        m_content->setCurrentIndex(-1);
        m_content->clearEditText();
    }
}

// Copies both dates into range before checking, so range holds them even when refused. Text that
// either box cannot read counts as OneEnd; otherwise checkRange decides. On error it shows a
// message under name and puts the focus on the from box.
bool StatWindow::readRange(listwin::DateBox *from, listwin::DateBox *to, const QString &name, DateRange *range)
{
    range->from = from->date();
    range->to = to->date();
    // Text that is no date is as wrong as one end left empty.
    const RangeError error = from->isAcceptable() && to->isAcceptable() ? checkRange(*range) : RangeError::OneEnd;
    if (error == RangeError::None)
        return true;
    platform::inform(this, error == RangeError::OneEnd
                               ? name + QStringLiteral("输入错误,请重新输入")
                               : name + QStringLiteral("从不能大于") + name + QStringLiteral("到,请重新输入"));
    from->setFocus();
    return false;
}

// Fills only the fields the panel's family reads, and returns false after telling the operator
// what is wrong.
bool StatWindow::readRequest(StatRequest *request)
{
    switch (m_stat.panel) {
    case Panel::Member:
    case Panel::MemberWithAge:
        // The join range is checked before the issue range, and the first refusal ends reading, so
        // only one message appears.
        if (!readRange(m_joinFrom, m_joinTo, QStringLiteral("入会时间"), &request->member.joined)
            || !readRange(m_issueFrom, m_issueTo, QStringLiteral("出单日期"), &request->member.issued))
            return false;
        request->member.scope = m_scope[1]->isChecked() ? Scope::Active
                                : m_scope[2]->isChecked() ? Scope::Stopped
                                                          : Scope::All;
        if (m_ageStep) {
            // Commits text typed into the spin box so value() reflects it.
            m_ageStep->interpretText();
            request->ageStep = m_ageStep->value();
        }
        request->today = platform::ui().today();
        return true;
    case Panel::Days:
        m_dateFrom->interpretText();
        m_dateTo->interpretText();
        request->days = {m_dateFrom->date(), m_dateTo->date()};
        // Equal dates pass; only an end before the start is refused, and through warn rather than
        // the inform used in readRange.
        if (request->days.to < request->days.from) {
            platform::warn(this, m_stat.reversedMessage());
            m_dateFrom->setFocus();
            return false;
        }
        return true;
    case Panel::Year: {
        const QString year = m_year->currentText().trimmed();
        // The first four characters name the year; text that does not begin with a year
        // is refused like an empty one instead of failing in the count.
        bool number = false;
        // e.g. 2011年 gives 2011. 11年 is refused for having three characters, abcd for being no
        // number, and 0999 for being below 1000, while 20115 is read as 2011.
        const int y = year.left(4).toInt(&number);
        if (year.isEmpty() || year.left(4).size() < 4 || !number || y < 1000) {
            platform::warn(this, QStringLiteral("没有输入统计年度,请重新输入!"));
            m_year->setFocus();
            return false;
        }
        request->year = y;
        request->yearText = m_year->currentText();
        request->content = m_content->currentText();
        return true;
    }
    }
    return false;
}

// Calls must alternate true then false: each true pushes an override cursor that only the
// following false pops.
void StatWindow::setBusy(bool busy)
{
    m_counting = busy;
    // The button gets the focus back that hiding it passed on.
    if (busy)
        m_refocusCount = m_count->hasFocus();
    m_count->setEnabled(!busy);
    m_countSlot->setCurrentWidget(busy ? static_cast<QWidget *>(m_busy) : m_count);
    if (!busy && m_refocusCount)
        m_count->setFocus();
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Order matters. The guard refuses a second count, readRequest may refuse while the old result is
// still shown, the dataset closes before the count rewrites 通用, and it reopens only after
// setBusy(false).
void StatWindow::bitbtn_tjClick()
{
    if (m_counting)
        return;
    StatRequest request;
    if (!readRequest(&request))
        return;
    data::TDm1 &dm = *data::Dm1();
    // The lambda captures this copy and request by reference, so the count reads locals rather
    // than m_stat.
    const StatWindowConfig config = m_stat;
    // 通用 is rewritten by another connection: nothing reads it meanwhile.
    dataset().close();
    setBusy(true);
    const CountOutcome out = countIntoResult(dm.ADO_system, config.numbered,
                                             [&config, &request](data::Handle *db, RowSink *sink) {
                                                 return countFor(db, config, request, sink);
                                             });
    setBusy(false);
    grid()->setUpdatesEnabled(false);
    // Sort marks are cleared because the reopened rows come in orderLine's order, not in the last
    // title sort.
    grid()->clearSortMarking();
    // Opened again on what 通用 holds: the new result, or the previous one when the count
    // failed or had no category to count.
    const bool shown = data::ScratchRun::show(dm, config.orderLine());
    grid()->setUpdatesEnabled(true);
    // A count error is reported ahead of a reopening error; either way the grid keeps whatever
    // show managed to open.
    if (!out.ok || !shown) {
        if (!out.ok)
            listwin::reportError(this, out.error);
        else
            listwin::reportError(this, dataset());
        return;
    }
    if (!out.nothingToCount)
        dataset().first();
}

void StatWindow::bitbtn_chartClick() { m_chart->setVisible(!m_chart->isVisible()); }

// Bars take textc, or textb·textc for the customer-item count, and numbera from the first
// kChartRows rows in the dataset's current order. For example, 75 rows draw the first 60 with the
// subtitle 共75项，图中为前60项. A closed dataset gives the titles and no bars.
void StatWindow::refreshChart()
{
    ChartData chart;
    chart.title = m_stat.caption;
    chart.xTitle = m_stat.family == Family::CustomerItem
                       ? columnTitle(m_stat, QStringLiteral("textb")) + QStringLiteral("·")
                             + columnTitle(m_stat, QStringLiteral("textc"))
                       : columnTitle(m_stat, QStringLiteral("textc"));
    chart.yTitle = columnTitle(m_stat, QStringLiteral("numbera"));
    const data::Dataset &ds = dataset();
    if (ds.isActive()) {
        const int rows = ds.recordCount();
        const int b = ds.fieldIndex(QStringLiteral("textb"));
        const int c = ds.fieldIndex(QStringLiteral("textc"));
        const int n = ds.fieldIndex(QStringLiteral("numbera"));
        for (int r = 0; r < rows && r < kChartRows; ++r) {
            QString text = ds.valueAt(r, c).toString();
            if (m_stat.family == Family::CustomerItem)
                text = ds.valueAt(r, b).toString() + QStringLiteral("·") + text;
            chart.labels << text;
            chart.values << ds.valueAt(r, n).toDouble();
        }
        if (rows > kChartRows)
            chart.subtitle = QStringLiteral("共%1项，图中为前%2项").arg(rows).arg(kChartRows);
    }
    m_chart->setChart(chart);
}

void StatWindow::closeEvent(QCloseEvent *event)
{
    // A count in progress finishes first; its result then goes into 通用 as always.
    if (m_counting) {
        // The close is dropped rather than delayed: setBusy(false) does not repeat it, so the
        // window stays open until it is closed again.
        event->ignore();
        return;
    }
    ListWindow::closeEvent(event);
}

} // namespace stats
