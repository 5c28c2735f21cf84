#pragma once
// The rows a report repeats its band over, under the data set name the template binds to.
// Reading never moves a cursor: a report over the customer query leaves the record the
// operator sees where it was.

#include "data/schema.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace data { class Dataset; }

namespace report {

struct DataField {
    QString name;
    data::FieldType type = data::FieldType::Text;
};

class ReportData {
public:
    virtual ~ReportData() = default;
    virtual QString name() const = 0;
    virtual const QVector<DataField> &fields() const = 0;
    virtual int rowCount() const = 0;
    // The value as the program means it: QDate, QDateTime, bool, qint64 (currency in
    // ten-thousandths), double or QString; null when empty.
    virtual QVariant value(int row, int field) const = 0;
    // Case-insensitive, as field names in SQL are; -1 when the data set lacks it.
    int fieldIndex(const QString &name) const;
};

// A dataset's rows from the first to the last, with the pending values of a row being
// edited, or only its current row.
class DatasetData final : public ReportData {
public:
    enum class Rows { All, Current };
    DatasetData(const data::Dataset &dataset, const QString &name, Rows rows = Rows::All);
    QString name() const override { return m_name; }
    const QVector<DataField> &fields() const override { return m_fields; }
    int rowCount() const override;
    QVariant value(int row, int field) const override;

private:
    const data::Dataset &m_dataset;
    QString m_name;
    Rows m_rows;
    QVector<DataField> m_fields;
    QVector<int> m_columns;     // dataset column of each field
};

} // namespace report
