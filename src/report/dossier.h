#pragma once
// The customer's dossier ("客户档案"): one customer's whole story on paper. The customer's row
// (the record with photo, the vehicle and its due dates) is the data set frDS_HT, as on the
// archive sheet; the lists that follow it are the customer's services, complaints and the
// reminder messages of the SMS outbox, oldest first. The template 客户档案.frf is delivered
// read-only and changed in the designer like the archive sheets (the changed one is kept in
// the data folder and used from then on).
//
// For the customer editor:
//
//     report::showDossier(this, dm.q_hyzlb, report::dossierTemplatePath());     // 客户档案
//     report::exportDossier(this, dm.q_hyzlb, report::dossierTemplatePath());   // 导出档案: PDF or HTML
//     report::designDossier(this, dm.q_hyzlb, report::dossierTemplatePath());   // 设计客户档案
//
// The customer is the row the query is on, printed as it stands on the screen; the lists are
// read by its stored row and card number. Every failure reaches the clerk in Chinese.

#include "prepared_report.h"
#include "query_data.h"

#include <QString>

class QWidget;
namespace data { class Dataset; class Handle; }

namespace report {

inline const QString kDossierTitle = QStringLiteral("客户档案");
inline const QString kDossierTemplateName = QStringLiteral("客户档案.frf");
inline const QString kServiceList = QStringLiteral("服务记录");
inline const QString kComplaintList = QStringLiteral("投诉记录");
inline const QString kMessageList = QStringLiteral("提醒短信");

// The template in effect: the one changed in the designer, else the delivered one.
QString dossierTemplatePath();

// The lists of one customer, read when made.
class DossierLists {
public:
    // customerId: the customer's row (its outbox messages); card: its card number (services
    // and complaints). A customer not saved yet (id 0, no card) has empty lists.
    DossierLists(data::Handle *db, qint64 customerId, const QString &card);
    QVector<const ReportData *> all() const { return {&m_services, &m_complaints, &m_messages}; }
    // The first failure of the reads; none: isError() false.
    data::DbError error() const;

private:
    QueryData m_services;
    QueryData m_complaints;
    QueryData m_messages;
};

// The dossier of the row `customer` holds (a data set named frDS_HT) with its lists;
// nullopt with the reason when the template does not fit them.
std::optional<PreparedReport> prepareDossier(const ReportTemplate &tpl, const ReportData &customer,
                                             const DossierLists &lists, ReportContext context,
                                             QString *error = nullptr);

// Writes the prepared dossier whole or not at all (a file written over keeps its
// permissions, a new one is private); false with the reason.
bool writeDossierPdf(const PreparedReport &dossier, const QString &path, QString *error = nullptr);
bool writeDossierHtml(const PreparedReport &dossier, const QString &path, QString *error = nullptr);

enum class DossierOutcome { Refused, Cancelled, Done };

// The current customer of `customers` in the print preview.
DossierOutcome showDossier(QWidget *owner, data::Dataset &customers, const QString &templatePath);
// The same written to the file the clerk chooses: PDF or one HTML page, by the file type.
DossierOutcome exportDossier(QWidget *owner, data::Dataset &customers, const QString &templatePath);
// The template in the designer, its preview printing the current customer.
DossierOutcome designDossier(QWidget *owner, data::Dataset &customers, const QString &templatePath);

} // namespace report
