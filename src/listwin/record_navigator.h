#pragma once
// The record navigator: first, previous, next and last record of a dataset, with the hints
// "首记录", "上一条记录", "下一条记录", "尾记录". Buttons that cannot move are disabled.

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace data {
class Dataset;
}

namespace listwin {

class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget *parent = nullptr);
    void setDataset(data::Dataset *dataset);

    QToolButton *firstButton() const { return m_first; }
    QToolButton *priorButton() const { return m_prior; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

private:
    void updateButtons();

    QPointer<data::Dataset> m_dataset;
    QMetaObject::Connection m_links[3];
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
};

} // namespace listwin
