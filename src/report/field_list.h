#pragma once
// The fields of the report's data set and the report variables, to be dragged onto the page
// (or double-clicked: into the selected text item, else as a new item).

#include <QListWidget>

namespace report {

class FieldList : public QListWidget {
    Q_OBJECT
public:
    explicit FieldList(QWidget *parent = nullptr);
    // Each entry's placeholder text ("[会员姓名]", "[@页码]") is kept as its data.
    void setNames(const QStringList &fields, const QStringList &variables);
    static QString placeholderOf(const QListWidgetItem *item);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

} // namespace report
