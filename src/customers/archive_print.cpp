#include "archive_print.h"

#include "platform/places.h"
#include "platform/services.h"

#include <QFileInfo>

namespace customers {

QString archiveTemplatePath(CustomerKind kind)
{
    return platform::appFile(kind == CustomerKind::Member ? QStringLiteral("reports/会员档案.frf")
                                                          : QStringLiteral("reports/非会员档案.frf"));
}

void printArchive(QWidget *owner, CustomerKind kind)
{
    if (!QFileInfo::exists(archiveTemplatePath(kind)))
        return;
    // No report engine can prepare the template yet.
    platform::warn(owner, kDamagedTemplate);
}

void designArchive(QWidget *owner, CustomerKind kind)
{
    Q_UNUSED(kind);
    platform::warn(owner, kDamagedTemplate);
}

} // namespace customers
