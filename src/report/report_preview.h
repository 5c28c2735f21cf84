#pragma once
// A prepared report in the preview of the platform layer, which paints only the page in view
// and prints from there: a report over every customer opens at once.

#include "platform/services.h"

class QWidget;

namespace report {

class PreparedReport;

// The report as pages painted on demand; the report must outlive what is made of it.
platform::PagedDocument pagedDocument(const PreparedReport &report);
void showPreview(QWidget *owner, const QString &title, const PreparedReport &report);

} // namespace report
