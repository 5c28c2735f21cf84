#pragma once
// The customer search as data: its 43 criteria in the order their conditions are appended,
// the order the date ranges are checked in, the pick lists an opener fills, and the building
// of the condition from what the operator filled in. Every typed value is bound; field names
// come only from the tables below.

#include "customer_kind.h"

#include "data/condition_builder.h"
#include "data/day_range.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace customers {

enum class CriterionControl { Text, List };

enum class CriterionMatch {
    Equals,      // field = X
    Contains,    // field like %X%
    StaffName,   // = X, or like %X% with "模糊查找" ticked
    PlateNumber, // like %X%, or like %X (ends with X) with "只查车牌尾号" ticked
    YesNoWord,   // "是" true, "否" false, other text nothing
};

struct TextCriterion {
    QString field;
    QString label;             // member search
    QString nonMemberLabel;    // non-member search; empty: the same
    CriterionControl control = CriterionControl::Text;
    CriterionMatch match = CriterionMatch::Contains;
    QStringList items;         // fixed items of a list; the others are filled by the opener

    QString labelFor(CustomerKind kind) const
    {
        return kind == CustomerKind::NonMember && !nonMemberLabel.isEmpty() ? nonMemberLabel : label;
    }
};

struct RangeTexts {
    QString label;             // of the from-box
    QString inputError;        // exactly one of the two boxes filled
    QString orderError;        // the to-date before the from-date
};

struct RangeCriterion {
    QString field;
    RangeTexts member;
    RangeTexts nonMember;
    bool memberOnly = false;   // not on the non-member form

    const RangeTexts &texts(CustomerKind kind) const { return kind == CustomerKind::Member ? member : nonMember; }
};

// Criteria 1 to 30, in the order their conditions are appended.
const QVector<TextCriterion> &textCriteria();
// Criteria 31 to 41, in the order their conditions are appended.
const QVector<RangeCriterion> &rangeCriteria();
// The fields of the ranges in the order they are checked.
const QStringList &rangeCheckOrder();
inline const QString kBirthdayLabel = QStringLiteral("生日日期：");
inline const QString kHobbiesLabel = QStringLiteral("兴趣爱好：");
inline const QString kHobbiesField = QStringLiteral("个人兴趣爱好");
inline const QString kBirthField = QStringLiteral("出生日期");
inline const QString kBirthdayFocus = QStringLiteral("生日日期");   // the birthday box

// One of the twelve lists the opener fills, in filling order.
struct PickListSource {
    QString field;             // the criterion the list belongs to
    QStringList sql;           // what q_search is loaded with
    QString itemField;         // the field its items are read from
};
// The twelve lists of the list windows; the editors fill the first ten.
const QVector<PickListSource> &pickListSources();
inline constexpr int kEditorPickLists = 10;

// What a date box shows: empty, a date, or text that is not a date.
using DateBoxValue = data::TypedDate;

struct SearchInput {
    QHash<QString, QString> texts;                             // by field, as typed
    bool fuzzyStaff = false;                                   // "模糊查找"
    bool plateTail = false;                                    // "只查车牌尾号"
    QHash<QString, QPair<DateBoxValue, DateBoxValue>> ranges;  // by field: from, to
    DateBoxValue birthday;
    QString hobbies;
};

struct SearchCondition {
    bool ok = false;
    QString message;           // why not, shown as a warning
    QString focusField;        // the range whose from-box takes the focus, or kBirthdayFocus
    data::ConditionBuilder condition;
};

// Checks the date ranges and builds the condition; the condition starts with the kind.
SearchCondition buildSearchCondition(CustomerKind kind, const SearchInput &input);

// The lines q_hyzlb is given: "select * from 会员资料 ", " where ", the condition and the
// ordering line by itself last, so that sorting by a title can replace it.
QStringList searchSqlLines(const data::ConditionBuilder &condition);

// Hobbies "a;b" -> "a", "b"; "a;" -> "a"; "a;;b" -> "a", "", "b". Items are not trimmed.
QStringList hobbyItems(const QString &text);

} // namespace customers
