/*
 * Keeps the program-wide login state in file-local variables behind accessor functions, and names
 * the logged-in operator on a connection. loadFrom fills the current operator from an operator row
 * and then calls nameOperatorOn when the row's dataset has a connection with a handle.
 */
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
    // One entry per flag of permissionFields(), read from the row's column of the same name;
    // clearing first leaves no flag from a previous operator.
    for (const QString &flag : permissionFields())
        flags.insert(flag, row.asBool(flag));
    if (row.connection() && row.connection()->handle())
        nameOperatorOn(row.connection()->handle(), OperatorName);
}

void nameOperatorOn(Handle *db, const QString &name)
{
    // The history's triggers name this operator from now on ...
    QString error;
    // Each failure is only logged: the second step runs even when the first one failed, and the
    // login goes on.
    if (!history::setOperator(db, name, &error))
        qWarning("the operator of the history was not written: %s", qPrintable(error));
    // ... and the other seats see who works here.
    if (!announceSeat(db, name, &error))
        qWarning("the seat was not named: %s", qPrintable(error));
}

OperatorInfo &CurrentOperator() { return current; }
bool LoggedIn() { return loggedIn; }
void setLoggedIn(bool value) { loggedIn = value; }
QDate AccountingDate() { return accountingDate; }
void setAccountingDate(const QDate &date) { accountingDate = date; }

} // namespace data
