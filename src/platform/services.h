#pragma once
// Everything that would block a test or depend on the desk goes through one replaceable
// service: message boxes, questions, modal show, file dialogs, print previews, shell open,
// the general error report, the input methods on offer, and the clock.

#include <QDate>
#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QPainter;
class QPrinter;
class QWidget;

namespace platform {

enum class Icon { None, Information, Warning, Critical, Question };

struct FileDialogRequest {
    QString title;
    QString fileName;            // proposed name or path
    QStringList filters;         // e.g. "Text files (*.txt)"
    int filterIndex = 1;         // 1-based, as the operator sees the list; updated on return
    QString defaultSuffix;
};

// A document that paints any one of its pages on demand (a report), for pagePreview.
struct PagedDocument {
    int pageCount = 0;
    QSizeF pageSizeMm;
    // Paints one page on the painter's device, which is the page at the device's logical DPI.
    std::function<void(QPainter &painter, int page)> paintPage;
    // Prints the printer's page range (every page when it has none) on the printer, page size
    // included; pageDone is told each finished page and stops the print by returning false.
    // False when stopped or the printer failed.
    std::function<bool(QPrinter *printer, const std::function<bool(int page)> &pageDone)> print;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // A modal box with one OK button.
    virtual void message(QWidget *parent, const QString &title, const QString &text, Icon icon) = 0;
    // A Yes/No question; true only for Yes.
    virtual bool question(QWidget *parent, const QString &title, const QString &text, Icon icon,
                          bool defaultYes) = 0;
    // Shows a window modally and returns its QDialog result code.
    virtual int showModal(QDialog *dialog) = 0;
    // Empty result: the operator cancelled. filterIndex of the request is updated.
    virtual QString saveFileName(QWidget *parent, FileDialogRequest &request) = 0;
    virtual QString openFileName(QWidget *parent, FileDialogRequest &request) = 0;
    // Shows a print preview; paint renders the document on the printer it is given.
    virtual void printPreview(QWidget *parent, const std::function<void(QPrinter *)> &paint) = 0;
    // The same under a window title of its own (a report's name); untitled by default.
    virtual void printPreview(QWidget *parent, const QString &title,
                              const std::function<void(QPrinter *)> &paint)
    {
        Q_UNUSED(title);
        printPreview(parent, paint);
    }
    // The same with the printer set up by prepare before the preview first paints (the page
    // orientation the document reads best in); the operator may still change it there.
    virtual void printPreview(QWidget *parent, const QString &title,
                              const std::function<void(QPrinter *)> &prepare,
                              const std::function<void(QPrinter *)> &paint)
    {
        Q_UNUSED(prepare);
        printPreview(parent, title, paint);
    }
    // Shows a paged document, painting only the page in view, and prints it from there. By
    // default the print preview above, which lays out every page first.
    virtual void pagePreview(QWidget *parent, const QString &title, const PagedDocument &doc)
    {
        printPreview(parent, title, [&doc](QPrinter *printer) { doc.print(printer, {}); });
    }
    // Opens a document or web address with its default program; false on failure.
    virtual bool openWithShell(const QString &target) = 0;
    // The general error report for unexpected failures (a statement the database refused).
    virtual void reportError(QWidget *parent, const QString &text) = 0;
    // Input methods this desktop offers (may be empty).
    virtual QStringList inputMethods() = 0;
    virtual QDateTime now() = 0;
    QDate today() { return now().date(); }
};

// The installed service; the desktop implementation unless a test installed its own.
UiServices &ui();
// Installs a service (not owned); nullptr restores the desktop one.
void setUi(UiServices *services);

// Shorthands for the system's conventions: notices are titled "提示", questions "请选择"
// with Yes/No and No preselected.
void warn(QWidget *parent, const QString &text);
void inform(QWidget *parent, const QString &text);
bool ask(QWidget *parent, const QString &text);

} // namespace platform
