#pragma once
// The time box of the entry panels: a time of day with up/down buttons, typed as a clerk
// types it. Qt's time box moves on to the next part once two digits are typed, so the ":"
// typed next would skip a part ("18:30:00" became 18:00:30); here a ":" right after such a
// move is taken as the move itself. "183000" and "18:30:00" both give 18:30:00.

#include <QTimeEdit>

namespace listwin {

class TimeBox : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimeBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_moved = false;   // the last digit typed moved on to the next part
};

} // namespace listwin
