#pragma once
// The company information window: the one row of 公司信息 (through q_gsxx), which holds the
// organisation's details and the system settings read at start-up.

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace listwin {
class DateBox;
class RecordEditor;
}

namespace Ui {
class TForm_gsxx_edit;
}

namespace admin {

class TForm_gsxx_edit : public QDialog {
    Q_OBJECT
public:
    explicit TForm_gsxx_edit(QWidget *parent = nullptr);
    ~TForm_gsxx_edit() override;

    // The text box of a field of 公司信息 (nullptr for other names).
    QLineEdit *box(const QString &field) const;
    listwin::RecordEditor *editor() const { return m_editor; }

    listwin::DateBox *DBDateEdit1;  // 核算时间
    QCheckBox *DBCheckBox1;         // 自动提醒
    QCheckBox *DBCheckBox2;         // 自动进入网页
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_return;

    void FormShow();
    void bitbtn_saveClick();
    void bitbtn_returnClick();

private:
    std::unique_ptr<Ui::TForm_gsxx_edit> ui;
    listwin::RecordEditor *m_editor;
};

// The command "使用单位信息": opens q_gsxx on the organisation row, shows the window, hands
// the stored banner text to setBanner and closes q_gsxx again.
void runCompanyInfo(QWidget *owner, const std::function<void(const QString &)> &setBanner);

} // namespace admin
