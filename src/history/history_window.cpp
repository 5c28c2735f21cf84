/*
 * Builds the history window over one dataset and one data source that live as named children of
 * the data module, made on first use and reused by every window after. The constructor sets the
 * commands and columns, and only the whole-history window gets the criteria strip; filter merges
 * those boxes with the record scope and the operator's rights. bitbtn_findClick checks the dates
 * and reopens the dataset with the built statement, and bitbtn_restoreClick checks permission and
 * kind of change, asks, puts the value back and refreshes the list.
 */
#include "history_window.h"

#include "data/dm.h"
#include "data/history.h"
#include "data/session.h"
#include "data/statement.h"
#include "listwin/date_box.h"
#include "listwin/entry_grid.h"
#include "listwin/report_error.h"
#include "listwin/value_box.h"
#include "platform/services.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace history {

namespace {

const QString kAll = QStringLiteral("全部");
const QString kMaintenance = QStringLiteral("系统维护权");

// Objects of type T are looked up by name among the module's direct children only; on the first
// call make builds one with the module as parent, and the name set here lets later calls find it.
template <class T>
T &madeOnce(const QString &name, const std::function<T *(data::TDm1 *)> &make)
{
    data::TDm1 *dm = data::Dm1();
    if (T *found = dm->findChild<T *>(name, Qt::FindDirectChildrenOnly))
        return *found;
    T *made = make(dm);
    made->setObjectName(name);
    return *made;
}

// Gives the message for each refusal; Done, Failed and any other outcome give an empty text, which
// callers show only after ruling those out.
QString putBackRefusal(data::history::PutBack outcome)
{
    using data::history::PutBack;
    switch (outcome) {
    case PutBack::NotAChange:
        return QStringLiteral("只有修改过的字段才能恢复旧值！");
    case PutBack::Secret:
        return QStringLiteral("口令不能从修改记录恢复！");
    case PutBack::RowGone:
        return QStringLiteral("该记录已被删除，不能恢复旧值！");
    case PutBack::NoTable:
        return QStringLiteral("该记录不能恢复旧值！");
    default:
        return {};
    }
}

} // namespace

data::Dataset &historyDataset()
{
    return madeOnce<data::Dataset>(QStringLiteral("q_xgjl"),
                                   [](data::TDm1 *dm) { return new data::Dataset(&dm->ADO_system, QStringLiteral("q_xgjl"), dm); });
}

data::DataSource &historySource()
{
    // Calling historyDataset inside the make function means the dataset exists before the source
    // that shows it.
    return madeOnce<data::DataSource>(QStringLiteral("ds_xgjl"),
                                      [](data::TDm1 *dm) { return new data::DataSource(&historyDataset(), dm); });
}

TForm_xgjl::TForm_xgjl(QWidget *owner, const HistoryFilter &recordScope, const QString &recordName)
    : ListWindow(owner, historyDataset(), historySource())
    , m_scope(recordScope)
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    using listwin::ListAction;
    using listwin::ListCommand;
    setObjectName(QStringLiteral("Form_xgjl"));
    listwin::ListWindowConfig c;
    // A record's window is titled with the record's name and opens at normal size; the whole
    // history opens maximized.
    c.caption = m_scope.table.isEmpty() ? QStringLiteral("修改记录") : QStringLiteral("修改记录 - ") + recordName;
    c.maximized = m_scope.table.isEmpty();
    c.commands = {
        ListCommand::custom(QStringLiteral("bitbtn_restore"), QStringLiteral("恢复旧值"), QString(),
                            [this] { bitbtn_restoreClick(); }),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印")),
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_export"), QStringLiteral("导出")),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
    };
    // The footer labels the count under 时间 and counts the rows under 操作员; 旧值 and 新值 show the text
    // the statement worked out.
    c.columns = {
        GridColumn::of(QStringLiteral("时间"), 140).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("操作员"), 80).footer(FooterKind::Count),
        GridColumn::of(QStringLiteral("表名"), 90),
        GridColumn::of(QStringLiteral("记录"), 110),
        GridColumn::of(QStringLiteral("动作"), 50),
        GridColumn::of(QStringLiteral("字段"), 110),
        GridColumn::of(QStringLiteral("旧值"), 180),
        GridColumn::of(QStringLiteral("新值"), 180),
    };
    c.printTitle = c.caption + QStringLiteral("打印清单");
    c.gridBar = listwin::GridBar::all();
    setUp(c);
    // With a record scope the criteria boxes stay null, which filter and bitbtn_findClick test
    // through Edit_from.
    if (m_scope.table.isEmpty())
        buildCriteria();
}

void TForm_xgjl::buildCriteria()
{
    auto *strip = new QWidget(this);
    Edit_from = listwin::namedBox<listwin::DateBox>(strip, QStringLiteral("Edit_from"));
    Edit_to = listwin::namedBox<listwin::DateBox>(strip, QStringLiteral("Edit_to"));
    ComboBox_czy = listwin::namedBox<QComboBox>(strip, QStringLiteral("ComboBox_czy"));
    ComboBox_table = listwin::namedBox<QComboBox>(strip, QStringLiteral("ComboBox_table"));
    bitbtn_find = new QPushButton(QStringLiteral("查找 (&F)"), strip);
    bitbtn_find->setObjectName(QStringLiteral("bitbtn_find"));
    bitbtn_find->setAutoDefault(false);
    const QDate today = platform::ui().today();
    Edit_from->setDate(today);
    Edit_to->setDate(today);
    // Who may be chosen: everyone for a maintainer, else only the own name.
    QStringList names;
    // A maintainer gets every name of 权限表 behind an empty first entry meaning everyone; others get
    // only their own name in a disabled box, and filter adds the own-name condition in any case.
    if (data::CurrentOperator().can(kMaintenance)) {
        data::Statement st(data::Dm1()->ADO_system.handle(), QStringLiteral("SELECT 姓名 FROM 权限表 ORDER BY 姓名"));
        while (st.step())
            names << st.text(0);
        names.prepend(QString());
    } else {
        names << data::CurrentOperator().OperatorName;
    }
    listwin::offerValues(ComboBox_czy, names);
    ComboBox_czy->setEnabled(data::CurrentOperator().can(kMaintenance));
    ComboBox_table->addItem(kAll);
    ComboBox_table->addItems(keptTables());
    auto *row = new QHBoxLayout(strip);
    const auto labelled = [strip, row](const QString &text, QWidget *box) {
        row->addWidget(listwin::boxLabel(text, box, strip));
        row->addWidget(box);
    };
    labelled(QStringLiteral("日期从："), Edit_from);
    labelled(QStringLiteral("至："), Edit_to);
    labelled(QStringLiteral("操作员："), ComboBox_czy);
    labelled(QStringLiteral("表："), ComboBox_table);
    row->addWidget(bitbtn_find);
    row->addStretch(1);
    insertAboveGrid(strip);
    connect(bitbtn_find, &QPushButton::clicked, this, [this] { bitbtn_findClick(); });
}

HistoryFilter TForm_xgjl::filter() const
{
    // Starts from the record scope, so a record window keeps its table and row; the criteria set
    // the days and operator, and the table only when it is not 全部.
    HistoryFilter f = m_scope;
    if (Edit_from) {
        f.from = Edit_from->date();
        f.to = Edit_to->date();
        f.operatorName = ComboBox_czy->currentText().trimmed();
        if (ComboBox_table->currentText() != kAll)
            f.table = ComboBox_table->currentText();
    }
    // Applied in every window, record windows too, so an operator without 系统维护权 sees only the own
    // changes even in one record's history.
    if (!data::CurrentOperator().can(kMaintenance))
        f.onlyOwnOf = data::CurrentOperator().OperatorName;
    return f;
}

bool TForm_xgjl::bitbtn_findClick()
{
    // The date checks run only with the criteria strip; a record window goes straight to the
    // query.
    if (Edit_from && (!Edit_from->isAcceptable() || !Edit_to->isAcceptable())) {
        platform::warn(this, QStringLiteral("日期输入错误，请重新输入！"));
        return false;
    }
    // An empty date leaves that end open and skips the order check.
    if (Edit_from && Edit_from->date().isValid() && Edit_to->date().isValid() && Edit_from->date() > Edit_to->date()) {
        platform::warn(this, QStringLiteral("开始日期不能晚于结束日期！"));
        return false;
    }
    const HistorySql sql = historySql(filter());
    data::Dataset &list = dataset();
    // Setting new SQL and reopening replaces whatever the shared dataset listed before.
    list.setSql(sql.lines, sql.values);
    if (!list.open()) {
        listwin::reportError(this, list);
        return false;
    }
    return true;
}

void TForm_xgjl::bitbtn_restoreClick()
{
    data::Dataset &list = dataset();
    // Nothing can be put back from a closed or empty list.
    if (!list.isActive() || list.isEmpty())
        return;
    const QString table = list.asString(QStringLiteral("表名"));
    if (!data::CurrentOperator().can(editFlagFor(table))) {
        platform::warn(this, QStringLiteral("对不起，您没有操作权限！"));
        return;
    }
    const qint64 id = list.asInteger(QStringLiteral("id"));
    const QString field = list.asString(QStringLiteral("字段"));
    // Only an update of one field can be put back; added or deleted rows get the same message the
    // put-back gives for NotAChange.
    if (list.asString(QStringLiteral("动作")) != data::history::kUpdate || field.isEmpty()) {
        platform::warn(this, putBackRefusal(data::history::PutBack::NotAChange));
        return;
    }
    const QString question = QStringLiteral("要把“%1”的%2恢复为“%3”吗? ")
                                 .arg(list.asString(QStringLiteral("记录")), field, list.asString(QStringLiteral("旧值")));
    if (!platform::ask(this, question))
        return;
    // The put-back runs on the list's own connection by the history row's id; its other refusals
    // come back as outcomes and are shown with their messages.
    const data::history::PutBackResult r = data::history::putBack(list.connection()->handle(), id);
    if (r.outcome == data::history::PutBack::Failed) {
        platform::ui().reportError(this, QStringLiteral("恢复旧值失败：") + r.detail);
        return;
    }
    if (r.outcome != data::history::PutBack::Done) {
        platform::warn(this, putBackRefusal(r.outcome));
        return;
    }
    // Read by the opener through putBack after the window closes, so it can show its record anew.
    m_putBack = true;
    // The put-back is the newest row now: the list shows it first.
    if (!list.refresh())
        listwin::reportError(this, list);
    platform::warn(this, QStringLiteral("恢复完毕！"));
}

// The window is shown only if the first query, today's changes, succeeded; the shared dataset is
// closed afterwards either way.
void runHistoryList(QWidget *owner)
{
    TForm_xgjl window(owner);
    if (window.bitbtn_findClick())
        platform::ui().showModal(&window);
    window.dataset().close();
}

} // namespace history
