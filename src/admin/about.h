#pragma once
// The about window: product name, version and the vendor's contact details.

#include <QDialog>

class QLabel;
class QPushButton;

class TForm_about : public QDialog {
    Q_OBJECT
public:
    explicit TForm_about(QWidget *parent = nullptr);

    QLabel *Image1;
    QPushButton *bitbtn_return;

    void bitbtn_returnClick();
};
