#include "report_data.h"

#include "data/dataset.h"

namespace report {

int ReportData::fieldIndex(const QString &name) const
{
    const QVector<DataField> &all = fields();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

DatasetData::DatasetData(const data::Dataset &dataset, const QString &name, Rows rows)
    : m_dataset(dataset)
    , m_name(name)
    , m_rows(rows)
{
    const auto &fields = dataset.fields();
    const data::TableDef *table = data::findTable(dataset.tableName());
    for (int c = 0; c < fields.size(); ++c) {
        // A hidden row key is the database's business, not the report's.
        if (fields[c].type == data::FieldType::Key && table && !table->field(fields[c].origin))
            continue;
        m_fields.append({fields[c].name, fields[c].type});
        m_columns.append(c);
    }
}

int DatasetData::rowCount() const
{
    if (!m_dataset.isActive())
        return 0;
    if (m_rows == Rows::Current)
        return m_dataset.recNo() >= 0 ? 1 : 0;
    return m_dataset.recordCount();
}

QVariant DatasetData::value(int row, int field) const
{
    if (field < 0 || field >= m_columns.size())
        return {};
    const int datasetRow = m_rows == Rows::Current ? m_dataset.recNo() : row;
    return m_dataset.valueAt(datasetRow, m_columns[field]);
}

} // namespace report
