#pragma once
// "打印档案" and "设计档案" of the customer editors: the archive template of the customer's
// kind ("会员档案.frf", "非会员档案.frf": the delivered one, or the one changed in the designer),
// over the rows of q_hyzlb; the report engine in report/archive.h does the work. The
// customer's dossier the same way, through report/dossier.h.

#include "customer_kind.h"

#include <QString>

class QWidget;

namespace customers {

QString archiveTemplatePath(CustomerKind kind);

// Prepares the report and shows its preview, from which it is printed. Nothing happens when
// the template is missing; one that cannot be prepared is reported.
void printArchive(QWidget *owner, CustomerKind kind);
// Opens the template in the designer; a missing or unreadable one is reported. A changed
// sheet is saved in the data folder and printed from then on.
void designArchive(QWidget *owner, CustomerKind kind);

// The customer's dossier (客户档案.frf) of the row q_hyzlb is on: in the print preview, to a
// PDF or HTML file the clerk chooses, its template in the designer.
void showDossier(QWidget *owner);
void exportDossier(QWidget *owner);
void designDossier(QWidget *owner);

} // namespace customers
