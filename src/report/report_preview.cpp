#include "report_preview.h"

#include "prepared_report.h"

#include <QPainter>
#include <QPrinter>

namespace report {

platform::PagedDocument pagedDocument(const PreparedReport &report)
{
    platform::PagedDocument doc;
    doc.pageCount = report.pageCount();
    doc.pageSizeMm = QSizeF(report.reportTemplate().page.width, report.reportTemplate().page.height);
    doc.paintPage = [&report](QPainter &p, int page) {
        p.setRenderHint(QPainter::Antialiasing);
        report.paintPage(p, PaintScale::forDevice(p.device()), page);
    };
    doc.print = [&report](QPrinter *printer, const std::function<bool(int)> &pageDone) {
        return report.print(printer, pageDone);
    };
    return doc;
}

void showPreview(QWidget *owner, const QString &title, const PreparedReport &report)
{
    platform::ui().pagePreview(owner, title, pagedDocument(report));
}

} // namespace report
