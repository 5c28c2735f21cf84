// 设计档案: the archive sheet opened in the report designer.
#include "archive.h"

#include "designer_window.h"
#include "template_file.h"

#include "data/dataset.h"
#include "platform/services.h"

#include <QFileInfo>

namespace report {

ArchiveOutcome designArchive(QWidget *owner, data::Dataset &rows, const QString &templatePath)
{
    if (!QFileInfo(templatePath).isFile()) {
        platform::warn(owner, kDamagedTemplateMessage);
        return ArchiveOutcome::NoTemplate;
    }
    QString why;
    const auto tpl = TemplateFile::load(templatePath, &why);
    if (!tpl) {
        // Opening a damaged file in the designer could only end in overwriting it.
        qWarning("report: %s: %s", qPrintable(templatePath), qPrintable(why));
        platform::warn(owner, kDamagedTemplateMessage);
        return ArchiveOutcome::Refused;
    }
    const DatasetData current(rows, kArchiveDataset, DatasetData::Rows::Current);
    // A delivered sheet is read-only; the changed one goes to the data folder and is used from then on.
    DesignerWindow designer(*tpl, editableTemplatePath(templatePath), &current, archiveContext(rows, templatePath),
                            kArchivePreviewTitle, owner);
    platform::ui().showModal(&designer);
    return ArchiveOutcome::Shown;
}

} // namespace report
