#pragma once
// Opening a member's record from a reminder row: the customer editor in viewing mode on
// q_hyzlb loaded with that card number. A staff birthday row, or a card number that no
// longer exists, opens nothing.

class QString;
class QWidget;

namespace reminders {

void viewMember(QWidget *owner, const QString &cardNumber);

} // namespace reminders
