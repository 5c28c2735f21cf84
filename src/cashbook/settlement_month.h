#pragma once
// The settlement month of the cash journal: the month of the accounting date. Only entries
// dated inside it can be saved, the journal opens on it, and its balances run from zero.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace cashbook {

class SettlementMonth {
public:
    SettlementMonth() = default;
    explicit SettlementMonth(const QDate &accountingDate);
    // The month of the program's accounting date as it is now.
    static SettlementMonth current();

    bool isValid() const { return m_first.isValid(); }
    QDate first() const { return m_first; }
    QDate last() const { return m_last; }      // the month-end rule: 31, 30, 29 or 28
    bool contains(const QDate &day) const;

    // How the month reads to the operator: "2012-2-1" and "2012-2-29", no leading zeros.
    QString startText() const;
    QString endText() const;

    // "(日期 between ? and ?)" with its two bound values, whole days.
    QString condition() const;
    QVariantList values() const;

private:
    QDate m_first;
    QDate m_last;
};

} // namespace cashbook
