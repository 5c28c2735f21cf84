#include "pick.h"

#include "data/dataset.h"

namespace listwin {

QString joinPick(const QString &existing, const QString &picked)
{
    return existing.isEmpty() ? picked : existing + QLatin1Char(';') + picked;
}

bool pickInto(data::Dataset &record, const QString &field, const QString &picked, PickMode mode)
{
    if (!record.edit())
        return false;
    const QString value = mode == PickMode::Append ? joinPick(record.asString(field), picked) : picked;
    return record.setValue(field, value);
}

} // namespace listwin
