#include "initialize.h"

#include "data/dm.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TForm_initialize::TForm_initialize(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_initialize"));
    setWindowTitle(QStringLiteral("数据初始化"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    panel->setFixedWidth(220);
    auto *panelText = new QVBoxLayout(panel);
    for (const QString &text : {QStringLiteral("提示：数据初始化就是清空选中项目数据库中的数据。"),
                                QStringLiteral("  如果用户第一次使用本系统时或者需要清空数据库时，请使用本功能，清除原来的数据，便于录入新的数据。")}) {
        auto *label = new QLabel(text, panel);
        label->setWordWrap(true);
        panelText->addWidget(label);
    }
    panelText->addStretch();

    Button_all = new QPushButton(QStringLiteral("全选"), this);
    Button_all->setObjectName(QStringLiteral("Button_all"));
    Button_none = new QPushButton(QStringLiteral("不选"), this);
    Button_none->setObjectName(QStringLiteral("Button_none"));
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(Button_all);
    middle->addWidget(Button_none);
    middle->addStretch();

    auto *boxes = new QVBoxLayout;
    int n = 0;
    for (const QString &table : tableNames()) {
        auto *box = new QCheckBox(table, this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(++n));
        CheckBoxes << box;
        boxes->addWidget(box);
    }

    bitbtn_ok = new QPushButton(QStringLiteral("确定"), this);
    bitbtn_ok->setObjectName(QStringLiteral("bitbtn_ok"));
    bitbtn_cancel = new QPushButton(QStringLiteral("取消"), this);
    bitbtn_cancel->setObjectName(QStringLiteral("bitbtn_cancel"));
    for (QPushButton *b : {Button_all, Button_none, bitbtn_ok})
        b->setAutoDefault(false);
    // Enter must never empty tables by accident.
    bitbtn_cancel->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(panel);
    top->addLayout(middle);
    top->addLayout(boxes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_ok);
    buttons->addWidget(bitbtn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button_all, &QPushButton::clicked, this, &TForm_initialize::Button_allClick);
    connect(Button_none, &QPushButton::clicked, this, &TForm_initialize::Button_noneClick);
    connect(bitbtn_ok, &QPushButton::clicked, this, &TForm_initialize::bitbtn_okClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_initialize::bitbtn_cancelClick);
}

const QStringList &TForm_initialize::tableNames()
{
    static const QStringList names{QStringLiteral("服务明细表"), QStringLiteral("服务项目"), QStringLiteral("公司员工"),
                                   QStringLiteral("合作单位"),   QStringLiteral("会员区域"), QStringLiteral("会员资料"),
                                   QStringLiteral("投诉明细表"), QStringLiteral("现金日记帐")};
    return names;
}

void TForm_initialize::Button_allClick()
{
    for (QCheckBox *box : CheckBoxes)
        box->setChecked(true);
}

void TForm_initialize::Button_noneClick()
{
    for (QCheckBox *box : CheckBoxes)
        box->setChecked(false);
}

void TForm_initialize::bitbtn_okClick()
{
    if (!platform::ask(this, QStringLiteral("要初始化选中的数据库吗? "))) {
        close();
        return;
    }
    data::Dataset &q = data::Dm1()->q_search;
    for (int i = 0; i < CheckBoxes.size(); ++i) {
        if (!CheckBoxes.at(i)->isChecked())
            continue;
        // Each statement stands alone: the tables emptied before a failure stay empty.
        // The table names come from this window's own list, never from typed text.
        q.close();
        q.setSql({QStringLiteral("delete from ") + tableNames().at(i) + QLatin1Char(' ')});
        if (!q.execSql()) {
            const QString error = q.lastError();
            q.close();
            platform::ui().reportError(this, error);
            close();
            return;
        }
    }
    q.close();
    platform::warn(this, QStringLiteral("初始化完毕！"));
    close();
}

void TForm_initialize::bitbtn_cancelClick() { close(); }

namespace admin {

void runInitialize(QWidget *owner)
{
    TForm_initialize form(owner);
    platform::ui().showModal(&form);
}

} // namespace admin
