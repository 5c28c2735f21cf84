/*
 * Implements the scripted double. The constructor pins the clock, makes a PDF folder for this
 * process and passes itself to setUi; the destructor passes nullptr and reports anything left
 * over. Questions and file dialogs use up the answers and files queues in order, and each modal
 * window uses up the first pending script that matches it. Every call is recorded in the public
 * lists. clear() empties only the messages, questions, shown windows and errors, never the queues.
 */
#include "scripted_ui.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPrinter>
#include <QStandardPaths>
#include <QTest>

namespace platform {

ScriptedUi::ScriptedUi()
    : pinned(QDate(2026, 12, 13), QTime(10, 30, 0))
{
    // The process id in the folder name keeps test executables that run at the same time from
    // writing into each other's previews.
    pdfDir = QDir::tempPath() + QStringLiteral("/rotaf-test-pdf-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(pdfDir);
    setUi(this);
}

ScriptedUi::~ScriptedUi()
{
    setUi(nullptr);
    QStringList unused;
    for (const PendingScript &p : pending)
        unused << QStringLiteral("a script for ") + p.window;
    if (!answers.isEmpty())
        unused << QStringLiteral("%1 answers").arg(answers.size());
    if (!files.isEmpty())
        unused << QStringLiteral("%1 file names").arg(files.size());
    if (unused.isEmpty())
        return;
    const QString text = QStringLiteral("scripted but never used: ") + unused.join(QStringLiteral(", "));
    // qFail needs a running test function, so a double destroyed outside one aborts the executable
    // instead and leftovers are never dropped silently.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    else
        qFatal("%s", qPrintable(text));
}

void ScriptedUi::onNextModal(Script script)
{
    // Scripts are tried in the order given, so this one runs on the next modal window only if no
    // earlier pending script matches that window.
    pending.append({QStringLiteral("any window"), [](QDialog *) { return true; }, std::move(script)});
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}

void ScriptedUi::clear()
{
    messages.clear();
    questions.clear();
    shown.clear();
    errors.clear();
}

void ScriptedUi::message(QWidget *, const QString &title, const QString &text, Icon icon)
{
    messages.append({title, text, icon});
}

bool ScriptedUi::question(QWidget *, const QString &title, const QString &text, Icon icon, bool defaultYes)
{
    questions << text;
    messages.append({title, text, icon, defaultYes});
    if (whenAsked)
        whenAsked(text);
    // With no answer queued the test fails and the caller gets false, as if the operator had said
    // no.
    if (answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return answers.dequeue();
}

int ScriptedUi::showModal(QDialog *dialog)
{
    const QString name = QString::fromLatin1(dialog->metaObject()->className());
    shown << name;
    // Set to Rejected first, so a dialog that the script never accepts reports Rejected.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    // Lets the show take effect before the script clicks or types into the window.
    QCoreApplication::processEvents();
    for (int i = 0; i < pending.size(); ++i) {
        if (pending.at(i).matches(dialog)) {
            // The script is taken out of the list, so it runs on one window only; a later matching
            // window falls to the next script.
            const Script script = pending.takeAt(i).run;
            script(dialog);
            break;
        }
    }
    // A window the script left open is closed the way its title-bar button would.
    if (dialog->isVisible())
        dialog->close();
    QCoreApplication::processEvents();
    return dialog->result();
}

QString ScriptedUi::nextFile(FileDialogRequest &request)
{
    fileRequests << request;
    if (files.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + request.title), __FILE__, __LINE__);
        return {};
    }
    const auto f = files.dequeue();
    // A filter index of 0 leaves the caller's own. chooseFile("a.csv", 2) returns "a.csv" with
    // filterIndex set to 2, and cancelFileDialog yields an empty name.
    if (f.second > 0)
        request.filterIndex = f.second;
    return f.first;
}

QString ScriptedUi::saveFileName(QWidget *, FileDialogRequest &request) { return nextFile(request); }
QString ScriptedUi::openFileName(QWidget *, FileDialogRequest &request) { return nextFile(request); }

void ScriptedUi::printPreview(QWidget *parent, const std::function<void(QPrinter *)> &paint)
{
    printPreview(parent, QString(), paint);
}

void ScriptedUi::printPreview(QWidget *parent, const QString &title, const std::function<void(QPrinter *)> &paint)
{
    printPreview(parent, title, {}, paint);
}

void ScriptedUi::printPreview(QWidget *, const QString &title, const std::function<void(QPrinter *)> &prepare,
                              const std::function<void(QPrinter *)> &paint)
{
    previewTitles << title;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (prepare)
        prepare(&printer);
    // Numbered by this double's previews so far: the first is preview-1.pdf, the second
    // preview-2.pdf.
    const QString path = pdfDir + QStringLiteral("/preview-%1.pdf").arg(printedPdfs.size() + 1);
    printer.setOutputFileName(path);
    paint(&printer);
    printedPdfs << path;
}

bool ScriptedUi::openWithShell(const QString &target)
{
    shellOpened << target;
    return shellSucceeds;
}

void ScriptedUi::reportError(QWidget *, const QString &text) { errors << text; }

} // namespace platform
