#include "archive_print.h"

#include "platform/services.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace customers {

QString archiveTemplatePath(CustomerKind kind)
{
    return QCoreApplication::applicationDirPath()
           + (kind == CustomerKind::Member ? QStringLiteral("/会员档案.frf") : QStringLiteral("/非会员档案.frf"));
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
