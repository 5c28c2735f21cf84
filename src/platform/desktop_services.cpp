/*
 * Implements UiServices with Qt's own widgets. Messages and questions go through QMessageBox. File
 * choice goes through a non-native QFileDialog that shows Chinese texts, reporting back the filter
 * the user picked. Printing opens a screen-sized QPrintPreviewDialog or the program's
 * PagePreviewDialog. The class also opens targets with the desktop's handler, lists the
 * input-method frameworks named in the environment and reads the clock.
 */
#include "desktop_services.h"

#include "file_list_texts.h"
#include "page_preview.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>
#include <QProcessEnvironment>
#include <QUrl>

namespace platform {

namespace {

// Icon::None and any unlisted value map to NoIcon.
QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void DesktopServices::message(QWidget *parent, const QString &title, const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

// True only for Yes. Escape and closing the box count as No.
bool DesktopServices::question(QWidget *parent, const QString &title, const QString &text, Icon icon,
                               bool defaultYes)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int DesktopServices::showModal(QDialog *dialog) { return dialog->exec(); }

// Shared by save and open. request.filterIndex is one-based, both on input and on output.
static QString runFileDialog(QWidget *parent, FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dlg(parent, request.title);
    dlg.setAcceptMode(mode);
    // A desktop's own dialog speaks the machine's language; Qt's speaks the program's Chinese.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    speakChinese(dlg);
    dlg.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty()) {
        dlg.setNameFilters(request.filters);
        // Out-of-range indexes are clamped: with three filters, 0 selects the first and 5 the
        // third.
        const int i = qBound(1, request.filterIndex, int(request.filters.size()));
        dlg.selectNameFilter(request.filters.at(i - 1));
    }
    if (!request.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dlg.selectFile(request.fileName);
    // A cancelled dialog returns an empty string and leaves request.filterIndex as it was.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    // -1 when the chosen filter is not one of the request's, so the index stays unchanged.
    const int chosen = request.filters.indexOf(dlg.selectedNameFilter());
    if (chosen >= 0)
        request.filterIndex = chosen + 1;
    return dlg.selectedFiles().constFirst();
}

QString DesktopServices::saveFileName(QWidget *parent, FileDialogRequest &request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString DesktopServices::openFileName(QWidget *parent, FileDialogRequest &request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

void preparePrintPreview(QPrintPreviewDialog &preview, QWidget *parent)
{
    // Falls back to the primary screen when there is no parent or it has no screen. With no screen
    // at all, only the maximize request is made.
    QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(Qt::WindowMaximized);
    if (auto *pages = preview.findChild<QPrintPreviewWidget *>())
        pages->setZoomMode(QPrintPreviewWidget::FitToWidth);
}

// The shorter overloads forward to the four-argument one with an empty title and no prepare step.
void DesktopServices::printPreview(QWidget *parent, const std::function<void(QPrinter *)> &paint)
{
    printPreview(parent, QString(), paint);
}

void DesktopServices::printPreview(QWidget *parent, const QString &title,
                                   const std::function<void(QPrinter *)> &paint)
{
    printPreview(parent, title, {}, paint);
}

void DesktopServices::printPreview(QWidget *parent, const QString &title,
                                   const std::function<void(QPrinter *)> &prepare,
                                   const std::function<void(QPrinter *)> &paint)
{
    // High resolution, so painting code gets the printer's full resolution rather than screen
    // resolution.
    QPrinter printer(QPrinter::HighResolution);
    // Before the dialog exists: it shows the page orientation the printer has when it opens.
    if (prepare)
        prepare(&printer);
    QPrintPreviewDialog preview(&printer, parent);
    if (!title.isEmpty()) {
        preview.setWindowTitle(title);
        printer.setDocName(title);
    }
    preparePrintPreview(preview, parent);
    // paint is captured by reference; this holds because exec() returns before this function does.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter *p) { paint(p); });
    preview.exec();
}

void DesktopServices::pagePreview(QWidget *parent, const QString &title, const PagedDocument &doc)
{
    PagePreviewDialog preview(doc, title, parent);
    QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

// A plain or relative path is taken as a local file. An input that gives no valid URL returns
// false without opening anything.
bool DesktopServices::openWithShell(const QString &target)
{
    const QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void DesktopServices::reportError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

// Reads the variables in this fixed order. An XMODIFIERS value such as "@im=xyz" yields "xyz", and
// a name given by more than one variable appears once.
QStringList DesktopServices::inputMethods()
{
    // Linux desktops choose input methods per session through a framework module rather
    // than per window; offer the frameworks the session names, if any.
    QStringList names;
    const auto env = QProcessEnvironment::systemEnvironment();
    for (const char *key : {"QT_IM_MODULE", "GTK_IM_MODULE", "XMODIFIERS"}) {
        QString v = env.value(QString::fromLatin1(key)).trimmed();
        if (v.startsWith(QLatin1String("@im=")))
            v = v.mid(4);
        if (!v.isEmpty() && !names.contains(v))
            names << v;
    }
    return names;
}

QDateTime DesktopServices::now() { return QDateTime::currentDateTime(); }

} // namespace platform
