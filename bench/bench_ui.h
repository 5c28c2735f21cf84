#pragma once
// Stands in for the desk while operations are timed: messages go nowhere (or are printed, for
// an operation where one means the work went wrong), questions get the set answer, a modal
// window runs the operation's script instead of waiting for a person, failures are printed,
// and the clock stands on a set moment.

#include "platform/services.h"

#include <QDateTime>

#include <functional>

namespace bench {

class BenchUi final : public platform::UiServices {
public:
    BenchUi(const QDateTime &now, bool answer)
        : m_now(now), m_answer(answer)
    {
    }
    // Shown, run and closed; without it a modal window is not shown at all.
    std::function<void(QDialog *)> onModal;
    // Set: messages are printed after it.
    QString printMessagesAs;

    void message(QWidget *, const QString &, const QString &text, platform::Icon) override;
    bool question(QWidget *, const QString &, const QString &, platform::Icon, bool) override { return m_answer; }
    int showModal(QDialog *dialog) override;
    QString saveFileName(QWidget *, platform::FileDialogRequest &) override { return {}; }
    QString openFileName(QWidget *, platform::FileDialogRequest &) override { return {}; }
    void printPreview(QWidget *, const std::function<void(QPrinter *)> &) override {}
    bool openWithShell(const QString &) override { return false; }
    void reportError(QWidget *, const QString &text) override;
    QStringList inputMethods() override { return {}; }
    QDateTime now() override { return m_now; }

private:
    QDateTime m_now;
    bool m_answer;
};

} // namespace bench
