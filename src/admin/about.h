#pragma once
// The about window: product name, version and the vendor's contact details.

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class TForm_about;
}

namespace admin {

class TForm_about : public QDialog {
    Q_OBJECT
public:
    explicit TForm_about(QWidget *parent = nullptr);
    ~TForm_about() override;

    QLabel *Image1;
    QPushButton *bitbtn_return;

    void bitbtn_returnClick();

private:
    std::unique_ptr<Ui::TForm_about> ui;
};

} // namespace admin
