#pragma once
// Program-wide state: the logged-in operator, whether a first login happened, and the
// accounting date of the cash journal.

#include <QDate>
#include <QHash>
#include <QString>

namespace data {

class Dataset;

struct OperatorInfo {
    QString OperatorName;
    QString OperatorPassword;   // as typed at login (upper case); kept only in memory
    QString OperatorIme;
    QHash<QString, bool> flags; // the 33 permission flags by field name

    bool can(const QString &flag) const { return flags.value(flag, false); }
    // Fills name, input method and flags from the current row of an operator query.
    void loadFrom(const Dataset &row, const QString &typedPassword);
};

OperatorInfo &CurrentOperator();
class Handle;
// Names the logged-in operator on a connection (the history's operator, the seat): at login,
// and again whenever the connection is opened anew (a restore, a new session).
void nameOperatorOn(Handle *db, const QString &name);
bool LoggedIn();
void setLoggedIn(bool value);
QDate AccountingDate();
void setAccountingDate(const QDate &date);

} // namespace data
