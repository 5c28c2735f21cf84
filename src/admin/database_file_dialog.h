#pragma once
// The shape the backup and restore windows share: "目的数据库名：" with a read-only file box
// filled by a browse button, an action button and "返回".

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class DatabaseFileDialog;
}

namespace admin {

class DatabaseFileDialog : public QDialog {
    Q_OBJECT
public:
    ~DatabaseFileDialog() override;

    QLabel *Label1;
    QLineEdit *Edit1;               // the chosen file, filled only by the browse button
    QToolButton *SpeedButton1;      // browse
    QPushButton *bitbtn_return;

    void bitbtn_returnClick();

protected:
    DatabaseFileDialog(const QString &caption, const QString &action, const QString &actionName, QWidget *parent);
    QPushButton *actionButton() const { return m_action; }

private:
    std::unique_ptr<Ui::DatabaseFileDialog> ui;
    QPushButton *m_action;
};

} // namespace admin
