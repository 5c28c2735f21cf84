#pragma once
// Money of the cash journal as the operator types and reads it. Amounts are integers of
// ten-thousandths from the entry box to the database and back, never binary floating
// point: a typed amount with more than four decimals is refused rather than rounded, and so
// is one beyond what an amount field holds.

#include <QString>
#include <QtGlobal>

namespace cashbook {

// The largest amount one entry may carry, in ten-thousandths (999,999,999.9999). It leaves
// room for the sums and balances of close to a million entries within 64 bits.
inline constexpr qint64 kMaxAmount = Q_INT64_C(9999999999999);

enum class AmountError { None, Empty, NotANumber, TooManyDecimals, OutOfRange };

struct Amount {
    qint64 value = 0;           // ten-thousandths; 0 for an empty text
    AmountError error = AmountError::None;
    bool ok() const { return error == AmountError::None; }
    bool empty() const { return error == AmountError::Empty; }
};

// "12.5", "-3", "0.0001", "１２．５" (full-width as an input method types it), " 7 ".
Amount parseAmount(const QString &text);
// An empty text is zero here (the amount boxes of an entry start empty).
Amount parseAmountOrZero(const QString &text);

// 125000 -> "12.50"; four decimals only where they are needed: 1 -> "0.0001".
QString amountText(qint64 tenThousandths);

// The refusal for a typed amount: the field's name followed by what is wrong with it.
QString amountMessage(const QString &fieldName, AmountError error);

} // namespace cashbook
