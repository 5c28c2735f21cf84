#pragma once
// "选中" of a picker window hands the picked row to a target the opener gives: a field of the
// opener's record (one value replacing the old, or picks collected after ";"), several
// fields of the same names, a text held by another window, or any callback. The picker
// knows nothing of its opener; the opener's own "存盘"/"取消" keeps or drops what was picked.

#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;

namespace data {
class Dataset;
}

namespace listwin {

enum class PickMode { Replace, Append };

// What a picker hands over: its current row, and the value it offers (the row's name).
struct Pick {
    const data::Dataset &row;
    QString value;
};

class PickTarget {
public:
    // Takes a pick; false, with *error set, when the target cannot take it.
    using Take = std::function<bool(const Pick &pick, QString *error)>;

    PickTarget() = default;
    explicit PickTarget(Take take) : m_take(std::move(take)) {}

    // The picked value into one field of the record (put into edit, not saved).
    static PickTarget field(data::Dataset &record, const QString &field, PickMode mode);
    // The picked row's fields into the record's fields of the same names.
    static PickTarget fields(data::Dataset &record, const QStringList &fields);
    // The picked value into a text another window holds (a search box).
    static PickTarget text(std::function<QString()> get, std::function<void(const QString &)> set, PickMode mode);
    static PickTarget lineEdit(QLineEdit *box, PickMode mode);

    bool isSet() const { return bool(m_take); }
    bool take(const Pick &pick, QString *error) const;

private:
    Take m_take;
};

// "a" + "b" -> "a;b"; an empty existing text gives just the pick.
QString joinPick(const QString &existing, const QString &picked);

// Puts the record into edit and writes the pick into the field; the record is saved or
// discarded by the opener's own "存盘"/"取消". False when the record cannot be edited.
bool pickInto(data::Dataset &record, const QString &field, const QString &picked, PickMode mode);

} // namespace listwin
