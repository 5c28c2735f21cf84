#pragma once
// The statement of the history lists, built from what the clerk asks for (widget-free, so it
// is tested on its own): one record's history, or the whole history within days, by operator
// and table; an operator without 系统维护权 sees only the own changes.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace history {

struct HistoryFilter {
    QString table;              // one table, or empty: every table
    qint64 row = 0;             // with table: one row's history (0: every row)
    QDate from, to;             // days, both whole; null: open
    QString operatorName;       // one operator's changes, or empty: everyone's
    QString onlyOwnOf;          // the logged-in operator when the own changes are all that may be seen
};

struct HistorySql {
    QStringList lines;          // the last line is the ordering, newest first
    QVariantList values;
};

HistorySql historySql(const HistoryFilter &filter);

// The permission a put-back needs: the editing flag of the area the table belongs to.
QString editFlagFor(const QString &table);

// The tables whose changes are kept, for the table choice of the criteria.
QStringList keptTables();

} // namespace history
