/*
 * Builds PickTargets, each wrapping a Take callback that a picker's "选中" calls with its current
 * row and offered value. Record targets put the record into edit and set fields, leaving saving to
 * the opener. Text targets go through a getter/setter pair. Records and line edits are held
 * through QPointer, so a destroyed record makes the target refuse, and a destroyed box reads empty
 * and ignores writes.
 */
#include "pick.h"

#include "data/dataset.h"

#include <QLineEdit>
#include <QPointer>

namespace listwin {

QString joinPick(const QString &existing, const QString &picked)
{
    // "a" and "b" give "a;b"; an existing "" gives "b".
    return existing.isEmpty() ? picked : existing + QLatin1Char(';') + picked;
}

bool pickInto(data::Dataset &record, const QString &field, const QString &picked, PickMode mode)
{
    if (!record.edit())
        return false;
    const QString value = mode == PickMode::Append ? joinPick(record.asString(field), picked) : picked;
    return record.setValue(field, value);
}

bool PickTarget::take(const Pick &pick, QString *error) const
{
    // A caller may pass a null error; the local string absorbs the message so targets can always
    // write *error. An empty target returns false.
    QString ignored;
    return m_take && m_take(pick, error ? error : &ignored);
}

PickTarget PickTarget::field(data::Dataset &record, const QString &field, PickMode mode)
{
    QPointer<data::Dataset> target(&record);
    return PickTarget([target, field, mode](const Pick &pick, QString *error) {
        if (!target)
            return false;
        if (pickInto(*target, field, pick.value, mode))
            return true;
        *error = target->lastError();
        return false;
    });
}

PickTarget PickTarget::fields(data::Dataset &record, const QStringList &fields)
{
    QPointer<data::Dataset> target(&record);
    return PickTarget([target, fields](const Pick &pick, QString *error) {
        if (!target)
            return false;
        // The && chain stops at the first failure, so a failed edit() skips every setValue, and
        // lastError then describes that first failure.
        bool ok = target->edit();
        for (const QString &f : fields)
            ok = ok && target->setValue(f, pick.row.value(f));
        if (!ok)
            *error = target->lastError();
        return ok;
    });
}

PickTarget PickTarget::text(std::function<QString()> get, std::function<void(const QString &)> set, PickMode mode)
{
    // Text targets never refuse, so the error pointer goes unused.
    return PickTarget([get = std::move(get), set = std::move(set), mode](const Pick &pick, QString *) {
        set(mode == PickMode::Append ? joinPick(get(), pick.value) : pick.value);
        return true;
    });
}

PickTarget PickTarget::lineEdit(QLineEdit *box, PickMode mode)
{
    QPointer<QLineEdit> guarded(box);
    return text([guarded] { return guarded ? guarded->text() : QString(); },
                [guarded](const QString &t) {
                    if (guarded)
                        guarded->setText(t);
                },
                mode);
}

} // namespace listwin
