#include "list_command.h"

#include "data/session.h"

#include <QBoxLayout>
#include <QPushButton>

namespace listwin {

bool operatorMay(const QString &flag) { return flag.isEmpty() || data::CurrentOperator().can(flag); }

bool ListCommand::allowed() const
{
    if (!operatorMay(gate))
        return false;
    for (const QString &flag : moreGates)
        if (!operatorMay(flag))
            return false;
    return true;
}

ListCommand ListCommand::standard(ListAction action, const QString &objectName, const QString &caption,
                                  const QString &gate)
{
    ListCommand c;
    c.objectName = objectName;
    c.caption = caption;
    c.action = action;
    c.gate = gate;
    return c;
}

ListCommand ListCommand::custom(const QString &objectName, const QString &caption, const QString &gate,
                                std::function<void()> handler)
{
    ListCommand c = standard(ListAction::Custom, objectName, caption, gate);
    c.handler = std::move(handler);
    return c;
}

ListCommand &ListCommand::withHint(const QString &text)
{
    hint = text;
    return *this;
}

ListCommand &ListCommand::alwaysDisabled()
{
    neverEnabled = true;
    return *this;
}

ListCommand &ListCommand::onlyIn(const QList<EditMode> &modes)
{
    enabledIn = modes;
    return *this;
}

ListCommand &ListCommand::alsoNeeds(const QString &flag)
{
    moreGates << flag;
    return *this;
}

ListCommand &ListCommand::runs(std::function<void()> work)
{
    handler = std::move(work);
    return *this;
}

QVector<ListCommand> ListCommand::editingBar(const QString &rights)
{
    return {
        standard(ListAction::Add, QStringLiteral("bitbtn_add"), QStringLiteral("增加"), rights + QStringLiteral("增加权")),
        standard(ListAction::Edit, QStringLiteral("bitbtn_edit"), QStringLiteral("编辑"), rights + QStringLiteral("编辑权")),
        standard(ListAction::Delete, QStringLiteral("bitbtn_delete"), QStringLiteral("删除"),
                 rights + QStringLiteral("删除权")),
        standard(ListAction::Save, QStringLiteral("bitbtn_save"), QStringLiteral("存盘")),
        standard(ListAction::Cancel, QStringLiteral("bitbtn_cancel"), QStringLiteral("取消")),
        standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"), rights + QStringLiteral("打印权")),
        standard(ListAction::Export, QStringLiteral("bitbtn_out"), QStringLiteral("导出"), rights + QStringLiteral("输出权")),
    };
}

ListCommand &ListCommand::afterGap()
{
    gapBefore = true;
    return *this;
}

ListCommand &ListCommand::placedIn(QBoxLayout *layout)
{
    place = layout;
    return *this;
}

QHash<QString, QPushButton *> makeCommandButtons(QWidget *window, const QVector<ListCommand> &commands, QBoxLayout *bar,
                                                 const std::function<void(const QString &)> &run)
{
    QHash<QString, QPushButton *> buttons;
    for (const ListCommand &c : commands) {
        auto *button = new QPushButton(c.caption, window);
        button->setObjectName(c.objectName);
        button->setAutoDefault(false);
        button->setToolTip(c.hint);
        buttons.insert(c.objectName, button);
        const QString name = c.objectName;
        QObject::connect(button, &QPushButton::clicked, window, [run, name] { run(name); });
        if (c.gapBefore && !c.place)
            bar->addSpacing(12);
        (c.place ? c.place : bar)->addWidget(button);
    }
    return buttons;
}

} // namespace listwin
