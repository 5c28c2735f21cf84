/*
 * Answers UI calls during benchmark runs: messages reach stderr only when printMessagesAs is set,
 * errors always, and a modal dialog runs the onModal script.
 */
#include "bench_ui.h"

#include <QDialog>
#include <QTextStream>

namespace bench {

void BenchUi::message(QWidget *, const QString &, const QString &text, platform::Icon)
{
    if (!printMessagesAs.isEmpty())
        QTextStream(stderr) << printMessagesAs << ": " << text << '\n';
}

int BenchUi::showModal(QDialog *dialog)
{
    if (onModal) {
        dialog->show();
        onModal(dialog);
        dialog->close();
    }
    return dialog->result();
}

void BenchUi::reportError(QWidget *, const QString &text)
{
    QTextStream(stderr) << text << '\n';
}

} // namespace bench
