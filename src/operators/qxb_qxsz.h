#pragma once
// The permission window: the 33 flags of the operator list's current row as check boxes on
// four pages. The row is put into edit when the window becomes active; closing without
// saving drops what was ticked.

#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace listwin {
class RecordEditor;
}

namespace operators {

class TForm_qxb_qxsz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_qxb_qxsz(QWidget *parent = nullptr);

    // The check box of a permission field (nullptr for other names).
    QCheckBox *checkBox(const QString &field) const { return m_boxes.value(field); }

    QTabWidget *PageControl1;
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_return;

    void FormActivate();
    void bitbtn_saveClick();
    void bitbtn_returnClick();
    void done(int result) override;

private:
    QHash<QString, QCheckBox *> m_boxes;
    listwin::RecordEditor *m_editor = nullptr;
};

} // namespace operators
