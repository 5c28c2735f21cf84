#pragma once
// The values of one column of a query, read as a view needs them: the first rows when the
// list is first asked for, more as it is scrolled or searched (canFetchMore/fetchMore). A
// drop-down over a hundred thousand customers opens at once instead of loading every value
// first. Repeated values are kept, in the statement's order.

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace data {
class Handle;
}

namespace data {

class Statement;

class ValueList : public QAbstractListModel {
    Q_OBJECT
public:
    // The first column of each row of the statement; values are bound. Nothing runs before
    // the list is first asked for rows.
    ValueList(Handle *db, const QString &sql, const QVariantList &values = {}, QObject *parent = nullptr);
    ~ValueList() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // Reads up to n more rows now (the first screen of a list that is about to be shown).
    void fetch(int n);
    bool atEnd() const { return m_done; }
    QString lastError() const { return m_error; }

    static constexpr int kBatch = 256;

private:
    bool start();
    void finish();

    Handle *m_db;
    QString m_sql;
    QVariantList m_values;
    std::unique_ptr<Statement> m_statement;
    QStringList m_rows;
    bool m_done = false;
    QString m_error;
};

} // namespace data
