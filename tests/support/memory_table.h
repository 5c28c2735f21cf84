#pragma once
// A table held in memory, for testing what printing and the export writers make of rows.

#include "listwin/table_source.h"

#include <QStringList>

class MemoryTable : public listwin::TableSource {
public:
    QVector<listwin::TableColumn> cols;
    QVector<QVector<QVariant>> rows;
    QStringList footers;

    QVector<listwin::TableColumn> columns() const override { return cols; }
    int rowCount() const override { return int(rows.size()); }
    QVariant cell(int r, int c) const override { return rows.at(r).value(c); }
    QString footer(int c) const override { return footers.value(c); }
};
