#pragma once
// The small entry dialog of the code tree editor: shows the code of a new or renamed entry
// and asks for its name. Its result goes into the tree window's EnteredName: the name as
// typed after "保存", empty after "退出".

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TfrmTypeEdit;
}

namespace refdata {

class TfrmTypeEdit : public QDialog {
    Q_OBJECT
public:
    // enteredName receives the result; it must outlive the dialog.
    TfrmTypeEdit(QString &enteredName, QWidget *parent = nullptr);
    ~TfrmTypeEdit() override;

    void setCode(const QString &code);
    void setName(const QString &name);

    QLineEdit *edtCode;
    QLineEdit *edtName;
    QPushButton *btnSave;
    QPushButton *btnExit;

public slots:
    void btnSaveClick();
    void btnExitClick();
    void FormActivate();

private:
    std::unique_ptr<Ui::TfrmTypeEdit> ui;
    QString &m_enteredName;
};

} // namespace refdata
