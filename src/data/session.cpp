#include "session.h"
#include "dataset.h"
#include "schema.h"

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
}

OperatorInfo &CurrentOperator() { return current; }
bool LoggedIn() { return loggedIn; }
void setLoggedIn(bool value) { loggedIn = value; }
QDate AccountingDate() { return accountingDate; }
void setAccountingDate(const QDate &date) { accountingDate = date; }

} // namespace data
