#pragma once
// Builds the condition of a search: the first condition "(" … ")", each later one
// "and(" … ")". Values are always bound; field names come only from the code.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace data {

class ConditionBuilder {
public:
    void equals(const QString &field, const QVariant &value);
    // field like '%text%' with the typed %, _ and \ matching themselves.
    void contains(const QString &field, const QString &text);
    // Whole days: from 00:00:00 of the first to 23:59:59 of the last.
    void dayRange(const QString &field, const QDate &from, const QDate &to);
    // From the first to the last day of a month (the month-end rule).
    void monthRange(const QString &field, int year, int month);
    void moneyRange(const QString &field, qint64 from, qint64 to);   // ten-thousandths
    void yesNo(const QString &field, bool value);
    // A condition written by the caller with its own bound values.
    void raw(const QString &condition, const QVariantList &values = {});

    bool isEmpty() const { return m_text.isEmpty(); }
    QString text() const { return m_text; }
    QVariantList values() const { return m_values; }

    static QString escapeLike(const QString &text);
    static QString quoteName(const QString &name);

private:
    void add(const QString &condition);
    QString m_text;
    QVariantList m_values;
};

} // namespace data
