#pragma once
// The rows of one statement as a report's data set, read once when made. The fields are the
// statement's columns under their own names, typed as the table declares them, so dates and
// amounts print through the template's formats as the customer query's do.

#include "report_data.h"

#include "data/db_error.h"

#include <QVariantList>

namespace data { class Handle; }

namespace report {

class QueryData final : public ReportData {
public:
    // table: the table whose declared types the columns take (a column it lacks is text).
    QueryData(const QString &name, data::Handle *db, const QString &table, const QString &sql,
              const QVariantList &values = {});
    QString name() const override { return m_name; }
    const QVector<DataField> &fields() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;
    // The failure of the read, if any (the data set is then empty).
    const data::DbError &error() const { return m_error; }

private:
    QString m_name;
    QVector<DataField> m_fields;
    QVector<QVector<QVariant>> m_rows;      // as stored
    data::DbError m_error;
};

} // namespace report
