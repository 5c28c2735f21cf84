#include "dossier.h"

#include "archive.h"
#include "designer_window.h"
#include "report_preview.h"
#include "template_file.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "platform/places.h"
#include "platform/whole_file.h"
#include "platform/services.h"
#include "platform/wait_cursor.h"

#include <QFileInfo>
#include <QIODevice>

namespace report {

namespace {

const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");
const QString kHtmlFilter = QStringLiteral("网页文件 (*.htm *.html)");
const QString kNoCustomer = QStringLiteral("没有可以打印的客户记录！");

// Oldest first: a story is read from its beginning. The row key breaks ties of one moment.
const QString kServicesSql = QStringLiteral(
    "select 服务单号, 服务时间, 服务内容, 详细情况, 经办人, 备注 from 服务明细表 "
    "where 会员卡号=? order by 服务时间, id");
const QString kComplaintsSql = QStringLiteral(
    "select 投诉单号, 投诉时间, 投诉内容, 详细情况, 处理结果, 处理结束, 经办人 from 投诉明细表 "
    "where 会员卡号=? order by 投诉时间, id");
const QString kMessagesSql = QStringLiteral(
    "select 加入时间, 提醒项目, 截止日期, 手机号码, 状态, 发送时间, 短信内容 from 短信发件箱 "
    "where 会员编号=? order by 加入时间, id");

// A customer not saved yet has no card in the database: nothing is to be found by it.
QVariant cardKey(const QString &card) { return card.trimmed().isEmpty() ? QVariant() : QVariant(card); }

// The dossier of the customer the query is on, with its lists, for one use.
class CustomerDossier {
public:
    CustomerDossier(data::Dataset &customers, const QString &templatePath)
        : m_customer(customers, kArchiveDataset, DatasetData::Rows::Current)
        , m_lists(customers.connection()->handle(), customers.value(QStringLiteral("id")).toLongLong(),
                  customers.value(kCardField).toString())
        , m_context(archiveContext(customers, templatePath))
    {
        m_context.lists = m_lists.all();
    }

    // Prepares the dossier, or says why not to the clerk.
    const PreparedReport *prepare(QWidget *owner, const QString &templatePath)
    {
        if (m_customer.rowCount() == 0) {
            platform::warn(owner, kNoCustomer);
            return nullptr;
        }
        if (const data::DbError error = m_lists.error(); error.isError()) {
            platform::ui().reportError(owner, QStringLiteral("无法读取客户的记录：%1").arg(error.detail));
            return nullptr;
        }
        QString why;
        std::optional<ReportTemplate> tpl = TemplateFile::load(templatePath, &why);
        if (tpl) {
            platform::WaitCursor wait;
            m_prepared = prepareDossier(*tpl, m_customer, m_lists, m_context, &why);
        }
        if (!m_prepared) {
            qWarning("report: %s: %s", qPrintable(templatePath), qPrintable(why));
            platform::warn(owner, kDamagedTemplateMessage);
            return nullptr;
        }
        return &*m_prepared;
    }

    const ReportData &customer() const { return m_customer; }
    const ReportContext &context() const { return m_context; }

private:
    DatasetData m_customer;
    DossierLists m_lists;
    ReportContext m_context;
    std::optional<PreparedReport> m_prepared;
};

} // namespace

QString dossierTemplatePath()
{
    const QString edited = editableTemplatePath(kDossierTemplateName);
    return QFileInfo(edited).isFile() ? edited : platform::appFile(QStringLiteral("reports/") + kDossierTemplateName);
}

DossierLists::DossierLists(data::Handle *db, qint64 customerId, const QString &card)
    : m_services(kServiceList, db, QStringLiteral("服务明细表"), kServicesSql, {cardKey(card)})
    , m_complaints(kComplaintList, db, QStringLiteral("投诉明细表"), kComplaintsSql, {cardKey(card)})
    , m_messages(kMessageList, db, QStringLiteral("短信发件箱"), kMessagesSql,
                 {customerId > 0 ? QVariant(customerId) : QVariant()})
{
}

data::DbError DossierLists::error() const
{
    for (const QueryData *list : {&m_services, &m_complaints, &m_messages})
        if (list->error().isError())
            return list->error();
    return {};
}

std::optional<PreparedReport> prepareDossier(const ReportTemplate &tpl, const ReportData &customer,
                                             const DossierLists &lists, ReportContext context, QString *error)
{
    context.lists = lists.all();
    return PreparedReport::prepare(tpl, customer, context, error);
}

bool writeDossierPdf(const PreparedReport &dossier, const QString &path, QString *error)
{
    return platform::writeWholeFile(path, [&](QIODevice &file, QString *) { return dossier.writePdf(&file, kDossierTitle); },
                                    error);
}

bool writeDossierHtml(const PreparedReport &dossier, const QString &path, QString *error)
{
    return platform::writeWholeFile(
        path,
        [&](QIODevice &file, QString *) {
            const QByteArray html = dossier.toHtml(kDossierTitle);
            return file.write(html) == html.size();
        },
        error);
}

DossierOutcome showDossier(QWidget *owner, data::Dataset &customers, const QString &templatePath)
{
    CustomerDossier dossier(customers, templatePath);
    const PreparedReport *prepared = dossier.prepare(owner, templatePath);
    if (!prepared)
        return DossierOutcome::Refused;
    showPreview(owner, kDossierTitle, *prepared);
    return DossierOutcome::Done;
}

DossierOutcome exportDossier(QWidget *owner, data::Dataset &customers, const QString &templatePath)
{
    CustomerDossier dossier(customers, templatePath);
    const PreparedReport *prepared = dossier.prepare(owner, templatePath);
    if (!prepared)
        return DossierOutcome::Refused;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("导出客户档案");
    request.fileName = kDossierTitle + customers.value(kCardField).toString().trimmed() + QStringLiteral(".pdf");
    request.filters = {kPdfFilter, kHtmlFilter};
    request.defaultSuffix = QStringLiteral("pdf");
    QString path = platform::ui().saveFileName(owner, request);
    if (path.isEmpty())
        return DossierOutcome::Cancelled;
    // The name's own ending decides; a name without one takes the chosen type's.
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool html = suffix == QLatin1String("htm") || suffix == QLatin1String("html");
    if (suffix != QLatin1String("pdf") && !html) {
        html = request.filterIndex == 2;
        path += html ? QStringLiteral(".htm") : QStringLiteral(".pdf");
    }
    QString why;
    bool written;
    {
        platform::WaitCursor wait;
        written = html ? writeDossierHtml(*prepared, path, &why) : writeDossierPdf(*prepared, path, &why);
    }
    if (!written) {
        platform::ui().reportError(owner, why);
        return DossierOutcome::Refused;
    }
    return DossierOutcome::Done;
}

DossierOutcome designDossier(QWidget *owner, data::Dataset &customers, const QString &templatePath)
{
    QString why;
    const std::optional<ReportTemplate> tpl = TemplateFile::load(templatePath, &why);
    if (!tpl) {
        // Opening a damaged file in the designer could only end in overwriting it.
        qWarning("report: %s: %s", qPrintable(templatePath), qPrintable(why));
        platform::warn(owner, kDamagedTemplateMessage);
        return DossierOutcome::Refused;
    }
    CustomerDossier dossier(customers, templatePath);
    DesignerWindow designer(*tpl, editableTemplatePath(templatePath), &dossier.customer(), dossier.context(),
                            kDossierTitle, owner);
    platform::ui().showModal(&designer);
    return DossierOutcome::Done;
}

} // namespace report
