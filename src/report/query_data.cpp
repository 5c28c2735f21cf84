#include "query_data.h"

#include "data/schema.h"
#include "data/sql_values.h"
#include "data/statement.h"

namespace report {

QueryData::QueryData(const QString &name, data::Handle *db, const QString &table, const QString &sql,
                     const QVariantList &values)
    : m_name(name)
{
    data::Statement st(db, sql, values);
    const data::TableDef *def = data::findTable(table);
    const int columns = st.ok() ? st.columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        const QString column = st.columnName(c);
        const data::FieldDef *field = def ? def->field(column) : nullptr;
        m_fields.append({column, field ? field->type : data::FieldType::Text});
    }
    while (st.step()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = st.value(c);
        m_rows.append(std::move(row));
    }
    if (!st.ok()) {
        m_error = st.dbError();
        m_rows.clear();
    }
}

QVariant QueryData::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return data::fromStored(m_rows.at(row).at(field), m_fields.at(field).type);
}

} // namespace report
