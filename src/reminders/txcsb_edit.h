#pragma once
// The lead-time editor: changes 期限 of the current row of q_txcsb. The label of the item is
// shown, never changed: which member date a row watches follows from its place, not from it.

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace listwin {
class RecordEditor;
}

namespace Ui {
class TForm_txcsb_edit;
}

namespace reminders {

class TForm_txcsb_edit : public QDialog {
    Q_OBJECT
public:
    explicit TForm_txcsb_edit(QWidget *parent = nullptr);
    ~TForm_txcsb_edit() override;

    listwin::RecordEditor *editor() const { return m_editor; }

    QLineEdit *DBEdit1;         // 项目
    QLineEdit *DBNumberEdit1;   // 期限
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_cancel;
    QPushButton *bitbtn_return;

    void FormShow();
    void bitbtn_saveClick();
    void bitbtn_cancelClick();
    void bitbtn_returnClick();

private:
    bool checkEntries();

    std::unique_ptr<Ui::TForm_txcsb_edit> ui;
    listwin::RecordEditor *m_editor;
};

} // namespace reminders
