#include "session.h"
#include "connection.h"
#include "dataset.h"
#include "history.h"
#include "schema.h"
#include "seats.h"

namespace data {

namespace {
OperatorInfo current;
bool loggedIn = false;
QDate accountingDate;
} // namespace

void OperatorInfo::loadFrom(const Dataset &row, const QString &typedPassword)
{
    OperatorName = row.asString(QStringLiteral("姓名"));
    OperatorPassword = typedPassword;
    OperatorIme = row.asString(QStringLiteral("输入法"));
    flags.clear();
    for (const QString &flag : permissionFields())
        flags.insert(flag, row.asBool(flag));
    // The history's triggers name whoever logged in last on the file.
    QString error;
    if (row.connection() && row.connection()->handle()
        && !history::setOperator(row.connection()->handle(), OperatorName, &error))
        qWarning("the operator of the history was not written: %s", qPrintable(error));
    // The other seats see who works here from now on.
    if (row.connection() && row.connection()->handle() && !announceSeat(row.connection()->handle(), OperatorName, &error))
        qWarning("the seat was not named: %s", qPrintable(error));
}

OperatorInfo &CurrentOperator() { return current; }
bool LoggedIn() { return loggedIn; }
void setLoggedIn(bool value) { loggedIn = value; }
QDate AccountingDate() { return accountingDate; }
void setAccountingDate(const QDate &date) { accountingDate = date; }

} // namespace data
