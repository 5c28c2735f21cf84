#pragma once
// The preview of a document that paints any one of its pages on demand. Unlike the toolkit's
// print preview, which records every page before it shows the first, it paints only the page
// in view: a report of a hundred thousand pages opens as fast, and costs as little memory, as
// one of a single page. From it the document is printed on a printer the operator chooses
// (all pages or a range), with progress and a cancel button.

#include "services.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace platform {

class PagePreviewDialog : public QDialog {
    Q_OBJECT
public:
    PagePreviewDialog(const PagedDocument &doc, const QString &title, QWidget *parent = nullptr);

    int page() const { return m_page; }         // counted from 0
    void setPage(int page);
    // Pixels per millimetre of the page in view (the zoom chosen, or fitted to the window).
    double pxPerMm() const;
    // The page in view as shown, at the screen's pixels.
    QImage pageImage() const { return m_image; }

    // Tool bar commands.
    void actionFirstClick() { setPage(0); }
    void actionPriorClick() { setPage(m_page - 1); }
    void actionNextClick() { setPage(m_page + 1); }
    void actionLastClick() { setPage(m_doc.pageCount - 1); }
    void actionPrintClick();
    // Prints every page with a progress window that can cancel the print; false when cancelled or failed.
    bool printTo(QPrinter *printer);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void render();

    PagedDocument m_doc;
    int m_page = 0;
    QImage m_image;
    QScrollArea *m_area = nullptr;
    QLabel *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_ofPages = nullptr;
    QComboBox *m_zoom = nullptr;
};

} // namespace platform
