#pragma once
// The wording of a reminder message: a template per reminder item with placeholders that the
// customer's row fills in, and what the text costs to send.
//
//   {姓名} the customer's name    {车牌号} the plate       {项目} the reminder item
//   {日期} the due date            {天数} days left until it  {公司} {电话} the club (公司信息)

#include <QDate>
#include <QString>
#include <QStringList>

namespace sms {

struct MessageFields {
    QString name;
    QString plate;
    QString item;
    QDate due;
    QDate today;
    QString club;
    QString clubPhone;
};

// The placeholders in the order above.
const QStringList &placeholders();
QString renderMessage(const QString &wording, const MessageFields &fields);
// The text of a due date in a message ("2011-06-30").
QString dueDateText(const QDate &due);

struct MessageCost {
    int characters = 0;     // as the SMS centre counts them (a character beyond 16 bits counts two)
    int parts = 0;          // 0 for no text
    bool unicode = false;   // Chinese or other text beyond the GSM alphabet: 70 a message, 67 a part
};
MessageCost messageCost(const QString &text);

} // namespace sms
