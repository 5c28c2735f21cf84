#pragma once
// The wording of the current reminder item's message (短信内容 of q_txcsb): typed with the
// placeholders of sms/outbox/message_template.h, shown filled in for a customer of the club
// with its length and the number of SMS parts it takes, stored with "存盘".

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace listwin {
class RecordEditor;
}

namespace reminders {

class TForm_txcsb_sms : public QDialog {
    Q_OBJECT
public:
    explicit TForm_txcsb_sms(QWidget *parent = nullptr);

    QLabel *Label_item;             // the item's label
    QPlainTextEdit *DBMemo_sms;     // 短信内容
    QLabel *Label_preview;          // the text for the sample customer
    QLabel *Label_cost;             // "共 N 字，分 M 条发送"
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_return;

    void bitbtn_saveClick();
    void bitbtn_returnClick();
    void showPreview();

private:
    listwin::RecordEditor *m_editor;
};

} // namespace reminders
