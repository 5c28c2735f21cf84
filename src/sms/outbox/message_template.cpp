/*
 * Fills a reminder wording's placeholders from a customer's fields and works out how many SMS
 * parts the text takes. renderMessage pairs placeholders() with its values by position, so the two
 * lists must keep one order.
 */
#include "message_template.h"

namespace sms {

const QStringList &placeholders()
{
    static const QStringList all{QStringLiteral("{姓名}"), QStringLiteral("{车牌号}"), QStringLiteral("{项目}"),
                                 QStringLiteral("{日期}"), QStringLiteral("{天数}"), QStringLiteral("{公司}"),
                                 QStringLiteral("{电话}")};
    return all;
}

QString dueDateText(const QDate &due) { return due.isValid() ? due.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString renderMessage(const QString &wording, const MessageFields &f)
{
    // Days run from today to due: today 2011-06-25 and due 2011-06-30 give "5", a past date a
    // negative number, a missing date an empty {天数}.
    const QString days = f.due.isValid() && f.today.isValid() ? QString::number(f.today.daysTo(f.due)) : QString();
    const QStringList values{f.name, f.plate, f.item, dueDateText(f.due), days, f.club, f.clubPhone};
    QString text = wording;
    // Each placeholder is replaced everywhere it occurs, one after another in list order.
    for (int i = 0; i < placeholders().size(); ++i)
        text.replace(placeholders().at(i), values.at(i));
    return text;
}

namespace {

// The characters a GSM 7-bit message carries without an escape; anything else (Chinese
// included) makes the message UCS-2.
bool gsmPlain(QChar c)
{
    static const QString extra = QStringLiteral("@£$¥èéùìòÇØøÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ!\"#¤%&'()*+,-./:;<=>?¡ÄÖÑÜ§¿äöñüà\n\r ");
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || extra.contains(c);
}

} // namespace

MessageCost messageCost(const QString &text)
{
    MessageCost cost;
    cost.characters = int(text.size());   // UTF-16 units: what UCS-2 carries, a surrogate pair as two
    for (const QChar c : text)
        if (!gsmPlain(c)) {
            cost.unicode = true;
            break;
        }
    // Example: 71 Chinese characters exceed 70, so (71+66)/67 = 2 parts; 160 plain characters are
    // one, 161 take (161+152)/153 = 2.
    const int single = cost.unicode ? 70 : 160;
    const int part = cost.unicode ? 67 : 153;
    if (cost.characters == 0)
        cost.parts = 0;
    else if (cost.characters <= single)
        cost.parts = 1;
    else
        cost.parts = (cost.characters + part - 1) / part;
    return cost;
}

} // namespace sms
