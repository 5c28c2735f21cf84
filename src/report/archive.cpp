#include "archive.h"

#include "prepared_report.h"
#include "report_preview.h"
#include "template_file.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/session.h"
#include "data/statement.h"
#include "platform/places.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>

namespace report {

namespace {

const QString kShippedReports = QStringLiteral("reports/");

} // namespace

QString archiveTemplateName(Archive kind)
{
    return kind == Archive::Member ? QStringLiteral("会员档案.frf") : QStringLiteral("非会员档案.frf");
}

QString archiveTemplatePath(Archive kind)
{
    const QString edited = editableTemplatePath(archiveTemplateName(kind));
    return QFileInfo(edited).isFile() ? edited : platform::appFile(kShippedReports + archiveTemplateName(kind));
}

QString editableTemplatePath(const QString &templatePath)
{
    return platform::dataFile(QFileInfo(templatePath).fileName());
}

ReportContext archiveContext(data::Dataset &rows, const QString &templatePath)
{
    ReportContext context;
    context.variables = archiveVariables(rows.connection());
    context.pictureFolders = {QFileInfo(templatePath).absolutePath(), platform::appFile(kShippedReports)};
    context.photoFolder = photoFolder();
    return context;
}

QString photoFolder() { return platform::dataFile(QStringLiteral("jpg")); }

QMap<QString, QString> archiveVariables(data::Connection *connection)
{
    QMap<QString, QString> vars;
    vars.insert(kVarOperator, data::CurrentOperator().OperatorName);
    QString title;
    if (connection && connection->isOpen()) {
        data::Statement st(connection->handle(), QStringLiteral("select 系统标题 from 公司信息 limit 1"));
        if (st.step())
            title = st.text(0);
    }
    vars.insert(kVarClubTitle, title);
    return vars;
}

ArchiveOutcome printArchive(QWidget *owner, data::Dataset &rows, const QString &templatePath)
{
    if (!QFileInfo(templatePath).isFile())
        return ArchiveOutcome::NoTemplate;
    QString why;
    const auto tpl = TemplateFile::load(templatePath, &why);
    const DatasetData data(rows, kArchiveDataset);
    std::optional<PreparedReport> prepared;
    if (tpl)
        prepared = PreparedReport::prepare(*tpl, data, archiveContext(rows, templatePath), &why);
    if (!prepared) {
        qWarning("report: %s: %s", qPrintable(templatePath), qPrintable(why));
        platform::warn(owner, kDamagedTemplateMessage);
        return ArchiveOutcome::Refused;
    }
    showPreview(owner, kArchivePreviewTitle, *prepared);
    return ArchiveOutcome::Shown;
}

} // namespace report
