#pragma once
// The data grid of the list windows: a read-only table over one data source with columns
// the window designs, stacked titles, a footer row, sorting by title clicks that rewrites the
// ordering line of the list query, two-tone rows, a per-cell colour hook and column hiding.
// The grid's current row is the dataset's current row, both ways.

#include "data/db_error.h"
#include "grid_column.h"
#include "grid_model.h"
#include "sort_marking.h"

#include <QHash>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

class QAction;
class QColor;
class QScrollBar;
class QTableView;

namespace data {
class Dataset;
class DataSource;
}

namespace listwin {

class GridFooter;
class GridHeader;

class DbGrid : public QWidget {
    Q_OBJECT
public:
    // Called for every drawn cell; params come filled with the two-tone background when that
    // is on. row is 0-based, column a logical column index.
    using CellParamsHook = std::function<void(int row, int column, CellParams &params)>;

    explicit DbGrid(QWidget *parent = nullptr);
    ~DbGrid() override;

    // --- data ---
    void setDataSource(data::DataSource *source);
    data::DataSource *dataSource() const;
    data::Dataset *dataset() const;

    // --- columns; a logical index is the column's place in the designed list ---
    void setColumns(const QVector<GridColumn> &columns);
    int columnCount() const;
    const GridColumn &column(int logical) const;
    int columnOfField(const QString &field) const;   // -1 when no column shows it
    QStringList fieldNames() const;                  // by logical index
    QVector<int> columnOrder() const;                // logical indexes left to right
    QVector<int> visibleColumns() const;             // the visible ones, left to right
    int visibleCount() const;
    bool isColumnVisible(int logical) const;
    void setColumnVisible(int logical, bool visible);
    // Puts a column at a place counted from the left among all columns.
    void moveColumn(int logical, int displayIndex);
    // The designed width; while stretched the drawn width differs.
    int columnWidth(int logical) const;
    void setColumnWidth(int logical, int width);
    void setColumnCaption(int logical, const QString &caption);
    void setColumnFooter(int logical, FooterKind kind, const QString &text = {});

    // --- look ---
    bool dichromatic() const { return m_dichromatic; }
    void setDichromatic(bool on);
    // Stretch the visible columns to the grid's width, in proportion to their widths.
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    void setCellParamsHook(CellParamsHook hook);
    // Text lines per row (1 by default); rows are of one height so long lists stay fast,
    // and wrapped memo text shows as many lines as fit.
    void setRowLines(int lines);
    void repaintCells();
    // The colours a cell is drawn with (two-tone and hook applied).
    CellParams cellParams(int row, int column) const;
    void setFooterColor(const QColor &color);

    // --- copying: several rows selected (Ctrl+A selects all), Ctrl+C copies them ---
    void setRowCopying(bool on);
    // The selected rows' visible cells as shown, tab-separated, one line a row.
    QString selectedRowsText() const;

    // --- footer ---
    QString footerText(int logical) const;
    void invalidateFooter();

    // --- sorting by titles ---
    const SortMarking &sortMarking() const { return m_marking; }
    // The same as clicking the column's title, with or without Ctrl held. A plain click
    // re-sorts at once; after Ctrl-clicks the re-sort waits for applyPendingSort(), which
    // runs on its own when Ctrl is released or the grid loses focus.
    void titleClick(int logical, bool ctrl);
    bool sortPending() const { return m_sortPending; }
    // Re-opens the list query ordered by the marked columns when the marking changed and the
    // list holds rows. True when it re-queried.
    bool applyPendingSort();
    // " ORDER BY ..." for the current marking, or empty text.
    QString orderByLine() const;
    // Takes every marker off without re-querying: the window has reopened the list in an
    // order of its own.
    void clearSortMarking();

    // --- rows ---
    int currentRow() const;
    QVariant value(int row, const QString &field) const;   // typed, as the dataset gives it

    QTableView *view() const { return m_view; }
    GridHeader *header() const { return m_header; }
    GridFooter *footer() const { return m_footer; }
    GridModel *model() const { return m_model; }

signals:
    void sortMarkingChanged();
    void sorted();
    void rowDoubleClicked(int row);
    void columnsChanged();
    void stretchChanged(bool on);
    void dichromaticChanged(bool on);
    // A footer sum or the list's rows could not be read; the window reports it.
    void readFailed(const data::DbError &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyWidths();
    void syncFromDataset(int row);
    void updateFooterPlace();
    void computeSums() const;
    void titlesChanged();
    void watchCtrlRelease(bool on);

    GridModel *m_model;
    QTableView *m_view;
    GridHeader *m_header;
    GridFooter *m_footer;
    QScrollBar *m_hbar;
    QPointer<data::DataSource> m_source;
    QVector<QMetaObject::Connection> m_sourceLinks;

    SortMarking m_marking;
    bool m_sortPending = false;
    bool m_watchingCtrl = false;

    bool m_dichromatic = false;
    bool m_stretch = false;
    bool m_applyingWidths = false;
    bool m_syncing = false;
    bool m_structureChanging = false;
    CellParamsHook m_hook;
    QAction *m_copy = nullptr;

    mutable bool m_sumsDirty = true;
    mutable QHash<int, QString> m_sums;
};

} // namespace listwin
