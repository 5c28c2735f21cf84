#include "services.h"
#include "desktop_services.h"

namespace platform {

namespace {
UiServices *installed = nullptr;
}

UiServices &ui()
{
    static DesktopServices desktop;
    return installed ? *installed : desktop;
}

void setUi(UiServices *services) { installed = services; }

void warn(QWidget *parent, const QString &text)
{
    ui().message(parent, QStringLiteral("提示"), text, Icon::Warning);
}

void inform(QWidget *parent, const QString &text)
{
    ui().message(parent, QStringLiteral("提示"), text, Icon::Information);
}

bool ask(QWidget *parent, const QString &text)
{
    return ui().question(parent, QStringLiteral("请选择"), text, Icon::Question, false);
}

} // namespace platform
