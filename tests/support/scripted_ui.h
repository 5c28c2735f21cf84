#pragma once
// The scripted platform double: records every message, answers questions from a queue,
// runs a script when a window of a given type is shown modally, hands out chosen file
// names, prints previews to PDF files and pins the clock. An unexpected question or file
// dialog fails the running test, and so does a scripted window, answer or file that was
// never asked for by the time the double goes: a test cannot pass without running its
// checks.

#include "platform/services.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <functional>

namespace platform {

class ScriptedUi final : public UiServices {
public:
    struct Message {
        QString title;
        QString text;
        Icon icon = Icon::None;
        bool defaultYes = false;    // questions only: which button was preselected
    };
    using Script = std::function<void(QDialog *)>;

    ScriptedUi();   // installs itself
    // Restores the desktop services; fails the running test when a script, answer or file
    // was left unused.
    ~ScriptedUi() override;

    // --- scripting ---
    void answer(bool yes) { answers.enqueue(yes); }
    // Runs the script when a window of this class (or one derived from it) is shown
    // modally, once per script, in the order they were given:
    //     ui.onModal<refdata::TForm_bz>([](refdata::TForm_bz *w) { ... });
    template <class Window, class Run>
    void onModal(Run run)
    {
        pending.append({QString::fromLatin1(Window::staticMetaObject.className()),
                        [](QDialog *d) { return qobject_cast<Window *>(d) != nullptr; },
                        [run](QDialog *d) { run(qobject_cast<Window *>(d)); }});
    }
    // Runs the script on the next window shown modally, whatever its type (a table of cases
    // over several windows checks `shown` or the class itself).
    void onNextModal(Script script);
    void chooseFile(const QString &path, int filterIndex = 0) { files.enqueue({path, filterIndex}); }
    void cancelFileDialog() { files.enqueue({QString(), 0}); }
    void pinNow(const QDateTime &t) { pinned = t; }
    // Runs when a question is asked, before it is answered: what the desk shows meanwhile.
    std::function<void(const QString &text)> whenAsked;

    // --- what happened ---
    QList<Message> messages;
    QStringList questions;
    QStringList shown;          // class names shown modally, in order
    QStringList printedPdfs;    // one PDF per print preview
    QStringList previewTitles;  // the window title of each print preview (empty: untitled)
    QStringList shellOpened;
    QStringList errors;
    QList<FileDialogRequest> fileRequests;
    QStringList offeredInputMethods;
    bool shellSucceeds = true;

    QString lastText() const { return messages.isEmpty() ? QString() : messages.constLast().text; }
    QStringList texts() const;
    void clear();

    // --- UiServices ---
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
    bool openWithShell(const QString &target) override;
    void reportError(QWidget *parent, const QString &text) override;
    QStringList inputMethods() override { return offeredInputMethods; }
    QDateTime now() override { return pinned; }

    QString pdfDir;             // where previews are printed; a temporary folder by default

private:
    QString nextFile(FileDialogRequest &request);
    struct PendingScript {
        QString window;
        std::function<bool(QDialog *)> matches;
        Script run;
    };
    QQueue<bool> answers;
    QList<PendingScript> pending;
    QQueue<QPair<QString, int>> files;
    QDateTime pinned;
};

} // namespace platform
