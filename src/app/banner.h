#pragma once
// The moving banner: a label that drifts one pixel left every 60 ms and re-enters from the
// right once it has left the area completely.

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace app {

class Banner : public QWidget {
    Q_OBJECT
public:
    explicit Banner(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_label->text(); }
    QLabel *label() const { return m_label; }
    QTimer *timer() { return &m_timer; }
    // One tick of the motion.
    void step();

private:
    QLabel *m_label;
    QTimer m_timer;
};

} // namespace app
