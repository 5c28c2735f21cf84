/*
 * Maps the customer kind to its report archive and passes the shared q_hyzlb query, with that
 * kind's template path, to the report module to print or design. The dossier functions do the same
 * with the one dossier template.
 */
#include "archive_print.h"

#include "data/dm.h"
#include "report/archive.h"
#include "report/dossier.h"

namespace customers {

namespace {

report::Archive archiveOf(CustomerKind kind)
{
    // Any kind other than Member gets the non-member archive.
    return kind == CustomerKind::Member ? report::Archive::Member : report::Archive::NonMember;
}

} // namespace

QString archiveTemplatePath(CustomerKind kind) { return report::archiveTemplatePath(archiveOf(kind)); }

void printArchive(QWidget *owner, CustomerKind kind)
{
    report::printArchive(owner, data::Dm1()->q_hyzlb, archiveTemplatePath(kind));
}

void designArchive(QWidget *owner, CustomerKind kind)
{
    report::designArchive(owner, data::Dm1()->q_hyzlb, archiveTemplatePath(kind));
}

void showDossier(QWidget *owner) { report::showDossier(owner, data::Dm1()->q_hyzlb, report::dossierTemplatePath()); }
void exportDossier(QWidget *owner) { report::exportDossier(owner, data::Dm1()->q_hyzlb, report::dossierTemplatePath()); }
void designDossier(QWidget *owner) { report::designDossier(owner, data::Dm1()->q_hyzlb, report::dossierTemplatePath()); }

} // namespace customers
