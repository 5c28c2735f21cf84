#pragma once
// "显示图片": a customer's photo filling the screen, centred at its own size at first; the
// pop-up command "拉伸/原图" stretches it to the window and back; a double-click closes.

#include <QDialog>

class QAction;

namespace customers {
class PhotoBox;
}

namespace customers {

class TForm_xstp : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xstp(QWidget *owner = nullptr);

    // Loads the picture, decoded no larger than the screen it is shown on.
    void loadFile(const QString &path);

    customers::PhotoBox *Image1;
    QAction *N1;     // "拉伸/原图"

    void N1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace customers
