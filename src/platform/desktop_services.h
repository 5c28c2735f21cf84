#pragma once
#include "services.h"

class QPrintPreviewDialog;

namespace platform {

// A print preview opens as large as the screen and shows a page fitted to its width, also
// where no window manager honours a maximize request.
void preparePrintPreview(QPrintPreviewDialog &preview, QWidget *parent);

// The real desk: QMessageBox, QDialog::exec, QFileDialog, QPrintPreviewDialog, PagePreviewDialog,
// QDesktopServices and the system clock.
class DesktopServices final : public UiServices {
public:
    void message(QWidget *parent, const QString &title, const QString &text, Icon icon) override;
    bool question(QWidget *parent, const QString &title, const QString &text, Icon icon,
                  bool defaultYes) override;
    int showModal(QDialog *dialog) override;
    QString saveFileName(QWidget *parent, FileDialogRequest &request) override;
    QString openFileName(QWidget *parent, FileDialogRequest &request) override;
    void printPreview(QWidget *parent, const std::function<void(QPrinter *)> &paint) override;
    void printPreview(QWidget *parent, const QString &title,
                      const std::function<void(QPrinter *)> &paint) override;
    void printPreview(QWidget *parent, const QString &title, const std::function<void(QPrinter *)> &prepare,
                      const std::function<void(QPrinter *)> &paint) override;
    void pagePreview(QWidget *parent, const QString &title, const PagedDocument &doc) override;
    bool openWithShell(const QString &target) override;
    void reportError(QWidget *parent, const QString &text) override;
    QStringList inputMethods() override;
    QDateTime now() override;
};

} // namespace platform
