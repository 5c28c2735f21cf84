#pragma once
// The twenty statistics windows as settings: what each counts, its criteria panel, its
// columns and its messages. The windows are built from this table; the counting tests
// walk it, so a window added here is checked against the per-category reference too.

#include "counting.h"

#include <QString>
#include <QVector>

namespace stats {

enum class Family {
    MemberCategory,   // a member field per category table
    Sex,              // three fixed rows
    Age,              // age brackets
    RecordCategory,   // services or complaints per item, content or customer
    CustomerItem,     // services per customer and item
    Monthly,          // services or complaints per month of a year
};

// The criteria panel a window shows.
enum class Panel { Member, MemberWithAge, Days, Year };

struct StatColumn {
    QString field;        // texta … numbera; empty: a column bound to no field
    QString title;
    int width = 80;
    bool sortable = false;
    bool sum = false;     // footer: the sum of the column
};

struct StatWindowConfig {
    QString name;         // the window's class name in stats, e.g. "TForm_tj_level"
    QString caption;
    QString command;      // the main-menu entry that opens it
    Family family = Family::MemberCategory;
    Panel panel = Panel::Member;
    CategoryCount category;      // MemberCategory, RecordCategory
    MonthlyCount monthly;        // Monthly
    QString dateField;           // Days: 服务时间 or 投诉时间
    QString listSql;             // Monthly: the content list filled at opening
    QString listField;
    QVector<StatColumn> columns;
    bool numbered = true;        // texta holds the running number
    // How 通用 is reopened after a run. texta is the running number as text, and ordering
    // by the text would read 1, 10, 11, 2 … from ten rows on: numbered rows are shown in the
    // order of the number.
    QString orderLine() const;

    // Texts of the panel.
    QString dateLabel() const;        // "服务时间　从："
    QString reversedMessage() const;  // "服务时间从不能大于服务时间到,请重新输入!"
    QString contentLabel() const;     // "服务内容："
};

const QVector<StatWindowConfig> &statWindows();
// nullptr for an unknown name.
const StatWindowConfig *statWindow(const QString &name);

} // namespace stats
