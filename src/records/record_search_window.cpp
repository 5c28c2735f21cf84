#include "record_search_window.h"

#include "data/dataset.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/record_editor.h"
#include "listwin/upper_case.h"
#include "listwin/value_box.h"
#include "platform/services.h"
#include "listwin/report_error.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace records {

RecordSearchWindow::RecordSearchWindow(data::Dataset &list, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(list)
    , m_editor(new listwin::RecordEditor(this))
{
    setWindowTitle(QStringLiteral("查询"));
    bitbtn_seek = new QPushButton(QStringLiteral("查找 (&F)"), this);
    bitbtn_seek->setObjectName(QStringLiteral("bitbtn_seek"));
    bitbtn_close = new QPushButton(QStringLiteral("返回 (&R)"), this);
    bitbtn_close->setObjectName(QStringLiteral("bitbtn_close"));
    for (QPushButton *b : {bitbtn_seek, bitbtn_close})
        b->setAutoDefault(false);
    m_editor->ignoreEscape();
    connect(bitbtn_seek, &QPushButton::clicked, this, &RecordSearchWindow::bitbtn_seekClick);
    connect(bitbtn_close, &QPushButton::clicked, this, &RecordSearchWindow::bitbtn_closeClick);
}

RecordSearchWindow::~RecordSearchWindow() = default;

void RecordSearchWindow::setEnterOrder(const QVector<listwin::EditorBox> &boxes)
{
    m_editor->setBoxes(boxes);
    QList<QWidget *> order;
    for (const listwin::EditorBox &b : boxes)
        order << b.box;
    m_editor->enter().chain(order, bitbtn_seek);
    if (!order.isEmpty())
        order.first()->setFocus(Qt::OtherFocusReason);
}

void RecordSearchWindow::layOut(const QVector<QPair<QString, QWidget *>> &rows)
{
    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &r : rows) {
        auto *label = new QLabel(r.first, this);
        label->setBuddy(r.second);
        QString name = r.first;
        name.remove(QStringLiteral("："));
        r.second->setAccessibleName(name.simplified());
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(r.second, row, 1);
        ++row;
    }
    grid->setColumnMinimumWidth(1, 220);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_seek);
    buttons->addWidget(bitbtn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit *RecordSearchWindow::upperBox(const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    listwin::upperCase(box);
    return box;
}

QComboBox *RecordSearchWindow::listBox(const QString &name)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    listwin::offerValues(box, QStringList());
    return box;
}

listwin::DateBox *RecordSearchWindow::dateBox(const QString &name)
{
    auto *box = new listwin::DateBox(this);
    box->setObjectName(name);
    return box;
}

QString RecordSearchWindow::dateText(const listwin::DateBox *box)
{
    if (box->isBlank())
        return {};
    return box->date().isValid() ? box->date().toString(QStringLiteral("yyyy-MM-dd")) : box->text();
}

void RecordSearchWindow::bitbtn_seekClick()
{
    const RecordSearch search = build();
    if (!search.ok()) {
        platform::warn(this, search.refusal);
        if (QWidget *box = search.focus == SearchFocus::DateFrom ? dateFromBox()
                           : search.focus == SearchFocus::Plate  ? plateBox()
                                                                 : nullptr)
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list.setSql(sql(search.condition), search.condition.values());
    const bool opened = m_list.open();
    QApplication::restoreOverrideCursor();
    if (!opened) {
        listwin::reportError(this, m_list);
        return;
    }
    if (!m_list.isEmpty()) {
        accept();
        return;
    }
    if (!platform::ui().question(this, QStringLiteral("提示"), QStringLiteral("没有找到合适的记录,是否重新查找!!"),
                                 platform::Icon::Question, false))
        reject();
}

void RecordSearchWindow::bitbtn_closeClick() { reject(); }

} // namespace records
