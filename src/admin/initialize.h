#pragma once
// The initialisation window: empties the chosen tables of customer and business data.

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QPushButton;

namespace Ui {
class TForm_initialize;
}

namespace admin {

class TForm_initialize : public QDialog {
    Q_OBJECT
public:
    explicit TForm_initialize(QWidget *parent = nullptr);
    ~TForm_initialize() override;

    // The tables that can be emptied, in the order of the check boxes.
    static const QStringList &tableNames();

    QList<QCheckBox *> CheckBoxes;  // one per table, in that order
    QPushButton *Button_all;        // 全选
    QPushButton *Button_none;       // 不选
    QPushButton *bitbtn_ok;
    QPushButton *bitbtn_cancel;

    void Button_allClick();
    void Button_noneClick();
    void bitbtn_okClick();
    void bitbtn_cancelClick();

private:
    std::unique_ptr<Ui::TForm_initialize> ui;
};

// The command "数据初始化".
void runInitialize(QWidget *owner);

} // namespace admin
