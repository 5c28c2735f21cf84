#pragma once
// The counts of the statistics windows, each as one statement over the whole data set:
// the rows, numbers and order are those of counting category by category (count_loops.h
// keeps that form as the reference), but the counted table is read once.
//
// Shared rules: counts are count(操作员), so rows without a stamp are not counted; text
// compares as the columns do (without regard to ASCII case); a "contains" category counts
// every row whose field holds its name anywhere, with %, _ and \ in the name taken
// literally; every category gets a row, also with 0; a category without a name counts as
// the empty text.

#include "age_brackets.h"
#include "count_criteria.h"

#include "data/db_error.h"

#include <QString>
#include <QVector>

namespace data {
class Handle;
class Statement;
}

namespace stats {

// One line of a result as it goes into 通用 (texta, the running number, is given on writing).
struct ResultRow {
    QString textb;
    QString textc;
    qint64 count = 0;
    bool operator==(const ResultRow &) const = default;
};

// Takes a count's rows as they come, in order, so that a large result need not be held.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual bool add(const ResultRow &row) = 0;   // false stops the count
    // The current row of a statement whose first three columns are textb, textc and the
    // count: a sink on the same file may copy the values without making texts of them.
    virtual bool addColumns(const data::Statement &row);
    virtual data::DbError error() const = 0;
};

struct CountOutcome {
    bool ok = false;
    data::DbError error;
    QVector<ResultRow> rows;   // the rows, unless they went to a sink
    qint64 rowCount = 0;
    // The category table (or the service items) has no row: there was nothing to count,
    // and a window leaves its previous result as it is.
    bool nothingToCount = false;
};

enum class Match { Equals, Contains };

// A count of one table per row of a category table.
struct CategoryCount {
    QString categoryTable;     // read in stored order, or by name when orderByName
    QString categoryField;     // the category's name, written to textc
    bool orderByName = false;
    QString countedTable;
    QString countedField;      // compared with the name
    Match match = Match::Equals;
    // countedField leads an index of countedTable that also holds the date and 操作员 (the
    // services and complaints): each category, or each distinct value for "contains", is
    // counted by a seek into it instead of grouping the whole table.
    bool seekable = false;
};

// Every count gives its rows to `sink`, or without one collects them in CountOutcome::rows.

// Per category: rows of countedTable matching it under the condition `where`.
CountOutcome countCategories(data::Handle *db, const CategoryCount &spec, const data::ConditionBuilder &where,
                             RowSink *sink = nullptr);

// Three rows: 男, 女 and 全部 (every record, whatever its 性别).
CountOutcome countSexes(data::Handle *db, const data::ConditionBuilder &where, RowSink *sink = nullptr);

// One row per bracket, by 出生日期.
CountOutcome countAges(data::Handle *db, const QVector<AgeBracket> &brackets, const data::ConditionBuilder &where,
                       RowSink *sink = nullptr);

// Twelve rows "01月" … "12月" of one year, textb the year as the operator chose it; with a
// content, only rows whose content field equals it.
struct MonthlyCount {
    QString table;          // 服务明细表 or 投诉明细表
    QString dateField;      // 服务时间 or 投诉时间
    QString contentField;   // 服务内容 or 投诉内容
};
CountOutcome countMonths(data::Handle *db, const MonthlyCount &spec, int year, const QString &yearText,
                         const QString &content, RowSink *sink = nullptr);

// Services per active customer and service item within the range, customers and items in
// stored order, only pairs with at least one record; textb the customer, textc the item.
// Customers are related to services by name. Uses a temporary table of the connection.
CountOutcome countCustomerItems(data::Handle *db, const DateRange &range, RowSink *sink = nullptr);

// The whole day range of the year and of a month, as the counts bind them.
DateRange yearRange(int year);
DateRange monthRange(int year, int month);
QString monthText(int month);   // "01月"

} // namespace stats
