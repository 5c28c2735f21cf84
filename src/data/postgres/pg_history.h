#pragma once
// The history of changes (data/history.h) in the server's words: the same rows in 修改记录,
// written in the changing transaction by triggers, one per field for an update, through three
// trigger functions in PL/pgSQL. Who made a change is this session's own operator (several
// seats write at once), named at login with set_config; a session that named none (an outside
// tool) is written as its database role.

#include <QString>
#include <QStringList>

namespace data::postgres {

// The trigger functions and every trigger of the kept tables, in order.
QStringList historyStatements();
// The statement that names who this session's changes are by (the name bound).
QString operatorSql();

} // namespace data::postgres
