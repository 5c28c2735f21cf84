#include "db_grid.h"
#include "platform/wait_cursor.h"
#include "grid_footer.h"
#include "grid_header.h"
#include "table_source.h"
#include "grid_table_source.h"
#include "report_error.h"

#include "data/connection.h"
#include "data/data_source.h"
#include "data/column_sums.h"
#include "data/dataset.h"
#include "platform/services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace listwin {

namespace {
const QColor kOddRow(236, 249, 249);
}

DbGrid::DbGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_view(new QTableView(this))
    , m_header(new GridHeader(m_view))
    , m_footer(new GridFooter(m_header, this))
    , m_hbar(new QScrollBar(Qt::Horizontal, this))
{
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSortingEnabled(false);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRowLines(1);

    // The selected row stays marked when the focus is elsewhere (the entry panel).
    QPalette pal = m_view->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    pal.setColor(QPalette::Base, Qt::white);
    m_view->setPalette(pal);

    // The footer sits between the rows and the horizontal scroll bar, so the view's own bar
    // is replaced by one under the footer that mirrors it.
    QScrollBar *inner = m_view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    m_hbar->setVisible(false);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_view, 1);
    box->addWidget(m_footer);
    box->addWidget(m_hbar);

    m_model->setCellParams([this](int row, int column, CellParams &p) { p = cellParams(row, column); });
    m_model->setMarkers([this](int column) {
        return qMakePair(m_marking.marker(column), m_marking.priority(column));
    });
    m_footer->setText([this](int logical) { return footerText(logical); });
    m_footer->setAlignment([this](int logical) {
        const FooterKind k = logical < columnCount() ? column(logical).footerKind : FooterKind::None;
        return k == FooterKind::Sum || k == FooterKind::Count ? Qt::AlignRight : Qt::AlignLeft;
    });

    connect(m_header, &GridHeader::titleClicked, this, [this](int logical, Qt::KeyboardModifiers mods) {
        titleClick(logical, mods.testFlag(Qt::ControlModifier));
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a section reports size 0; only the operator's own resizing is a new width.
        if (m_applyingWidths || m_stretch || size <= 0 || logical >= columnCount())
            return;
        m_model->columnRef(logical).width = size;
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                data::Dataset *ds = dataset();
                // A pending change is never posted by the grid: rows are chosen while browsing.
                if (m_syncing || m_structureChanging || !current.isValid() || !ds || ds->isEditing())
                    return;
                // A row that cannot be reached leaves the grid on the dataset's row.
                if (ds->recNo() != current.row() && !ds->moveTo(current.row()))
                    syncFromDataset(ds->recNo());
            });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_structureChanging = false;
        // A re-opened query may bring other fields: titles and widths follow the columns.
        applyWidths();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_structureChanging = false; });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_structureChanging = false; });

    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
}

DbGrid::~DbGrid() { watchCtrlRelease(false); }

// ---------------------------------------------------------------- data

void DbGrid::setDataSource(data::DataSource *source)
{
    for (const auto &c : m_sourceLinks)
        disconnect(c);
    m_sourceLinks.clear();
    m_source = source;
    if (source) {
        // While rows come and go the view moves its current index by itself; that is not the
        // operator choosing a row, so it must not move (and post) the dataset. These run
        // before the grid's model passes the change on to the view.
        auto changing = [this] { m_structureChanging = true; };
        m_sourceLinks << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, changing);
        m_sourceLinks << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
        m_sourceLinks << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    }
    m_model->setSource(source);
    if (source) {
        auto dirty = [this] { invalidateFooter(); };
        m_sourceLinks << connect(source, &QAbstractItemModel::modelReset, this, dirty);
        m_sourceLinks << connect(source, &QAbstractItemModel::rowsInserted, this, dirty);
        m_sourceLinks << connect(source, &QAbstractItemModel::rowsRemoved, this, dirty);
        m_sourceLinks << connect(source, &QAbstractItemModel::dataChanged, this, dirty);
        m_sourceLinks << connect(source->dataset(), &data::Dataset::currentChanged, this, &DbGrid::syncFromDataset);
        syncFromDataset(source->dataset()->recNo());
    }
    invalidateFooter();
}

data::DataSource *DbGrid::dataSource() const { return m_source; }
data::Dataset *DbGrid::dataset() const { return m_source ? m_source->dataset() : nullptr; }

void DbGrid::syncFromDataset(int row)
{
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount() && columnCount() > 0) {
        const QVector<int> visible = visibleColumns();
        const QModelIndex index = m_model->index(row, visible.isEmpty() ? 0 : visible.first());
        m_view->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    } else {
        m_view->selectionModel()->clear();
    }
    m_syncing = false;
}

int DbGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant DbGrid::value(int row, const QString &field) const
{
    const data::Dataset *ds = dataset();
    return ds ? ds->valueAt(row, ds->fieldIndex(field)) : QVariant();
}

// ---------------------------------------------------------------- columns

void DbGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_marking.clear();
    m_sortPending = false;
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        m_header->setSectionHidden(i, !columns.at(i).visible);
    applyWidths();
    titlesChanged();
    invalidateFooter();
    emit columnsChanged();
}

int DbGrid::columnCount() const { return int(m_model->columns().size()); }
const GridColumn &DbGrid::column(int logical) const { return m_model->columns().at(logical); }

int DbGrid::columnOfField(const QString &field) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (column(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList DbGrid::fieldNames() const
{
    QStringList names;
    for (const GridColumn &c : m_model->columns())
        names << c.field;
    return names;
}

QVector<int> DbGrid::columnOrder() const
{
    QVector<int> order;
    for (int v = 0; v < m_header->count(); ++v)
        order << m_header->logicalIndex(v);
    return order;
}

QVector<int> DbGrid::visibleColumns() const
{
    QVector<int> out;
    for (int logical : columnOrder())
        if (isColumnVisible(logical))
            out << logical;
    return out;
}

int DbGrid::visibleCount() const { return int(visibleColumns().size()); }

bool DbGrid::isColumnVisible(int logical) const
{
    return logical >= 0 && logical < columnCount() && column(logical).visible;
}

void DbGrid::setColumnVisible(int logical, bool visible)
{
    if (logical < 0 || logical >= columnCount() || column(logical).visible == visible)
        return;
    m_model->columnRef(logical).visible = visible;
    m_applyingWidths = true;
    m_header->setSectionHidden(logical, !visible);
    m_applyingWidths = false;
    applyWidths();
    titlesChanged();
    emit columnsChanged();
}

void DbGrid::moveColumn(int logical, int displayIndex)
{
    if (logical < 0 || logical >= columnCount())
        return;
    displayIndex = qBound(0, displayIndex, columnCount() - 1);
    const int from = m_header->visualIndex(logical);
    if (from == displayIndex)
        return;
    m_header->moveSection(from, displayIndex);
    titlesChanged();
    emit columnsChanged();
}

int DbGrid::columnWidth(int logical) const { return column(logical).width; }

void DbGrid::setColumnWidth(int logical, int width)
{
    if (logical < 0 || logical >= columnCount())
        return;
    m_model->columnRef(logical).width = qMax(1, width);
    applyWidths();
}

void DbGrid::setColumnCaption(int logical, const QString &caption)
{
    if (logical < 0 || logical >= columnCount())
        return;
    m_model->columnRef(logical).caption = caption;
    titlesChanged();
}

void DbGrid::setColumnFooter(int logical, FooterKind kind, const QString &text)
{
    if (logical < 0 || logical >= columnCount())
        return;
    m_model->columnRef(logical).footerKind = kind;
    m_model->columnRef(logical).footerText = text;
    invalidateFooter();
}

void DbGrid::titlesChanged()
{
    m_model->titlesChanged();
    m_header->updateGeometry();
    // The title height depends on the deepest visible caption.
    QMetaObject::invokeMethod(m_view, "updateGeometries");
    m_header->viewport()->update();
    m_footer->update();
}

void DbGrid::applyWidths()
{
    m_applyingWidths = true;
    const QVector<int> visible = visibleColumns();
    if (m_stretch && !visible.isEmpty()) {
        const int available = m_view->viewport()->width();
        qint64 designed = 0;
        for (int c : visible)
            designed += column(c).width;
        // Cumulative rounding spreads the leftover pixels instead of piling them on the last.
        qint64 cumulative = 0;
        int left = 0;
        for (int c : visible) {
            cumulative += designed > 0 ? column(c).width : 1;
            const qint64 parts = designed > 0 ? designed : visible.size();
            const int right = int((cumulative * available * 2 + parts) / (parts * 2));
            m_header->resizeSection(c, qMax(8, right - left));
            left = right;
        }
    } else {
        for (int c : visible)
            m_header->resizeSection(c, column(c).width);
    }
    m_applyingWidths = false;
    m_footer->update();
}

// ---------------------------------------------------------------- look

void DbGrid::setDichromatic(bool on)
{
    if (m_dichromatic == on)
        return;
    m_dichromatic = on;
    repaintCells();
    emit dichromaticChanged(on);
}

void DbGrid::setStretch(bool on)
{
    if (m_stretch == on)
        return;
    m_stretch = on;
    applyWidths();
    emit stretchChanged(on);
}

void DbGrid::setCellParamsHook(CellParamsHook hook)
{
    m_hook = std::move(hook);
    repaintCells();
}

void DbGrid::setRowLines(int lines)
{
    lines = qMax(1, lines);
    m_view->setWordWrap(lines > 1);
    m_view->verticalHeader()->setDefaultSectionSize(lines * m_view->fontMetrics().lineSpacing() + 6);
}

void DbGrid::repaintCells()
{
    m_view->viewport()->update();
}

CellParams DbGrid::cellParams(int row, int column) const
{
    CellParams p;
    // Record numbers count from 1: odd records are tinted, even ones stay white.
    if (m_dichromatic)
        p.background = row % 2 == 0 ? kOddRow : QColor(Qt::white);
    if (m_hook)
        m_hook(row, column, p);
    return p;
}

// ---------------------------------------------------------------- footer

void DbGrid::invalidateFooter()
{
    m_sumsDirty = true;
    m_footer->update();
}

QString DbGrid::footerText(int logical) const
{
    if (logical < 0 || logical >= columnCount())
        return {};
    const GridColumn &c = column(logical);
    switch (c.footerKind) {
    case FooterKind::None:
        return {};
    case FooterKind::Text:
        return c.footerText;
    case FooterKind::Count: {
        const data::Dataset *ds = dataset();
        return QString::number(ds && ds->isActive() ? ds->recordCount() : 0);
    }
    case FooterKind::Sum:
        if (m_sumsDirty)
            computeSums();
        return m_sums.value(logical);
    }
    return {};
}

void DbGrid::computeSums() const
{
    m_sumsDirty = false;
    m_sums.clear();
    const data::Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    QVector<int> cols;
    QStringList fields;
    for (int c = 0; c < columnCount(); ++c) {
        if (column(c).footerKind == FooterKind::Sum && m_model->fieldIndex(c) >= 0) {
            cols << c;
            fields << ds->fields().at(m_model->fieldIndex(c)).name;
        }
    }
    if (cols.isEmpty())
        return;
    const data::ColumnSums sums = data::sumColumns(*ds, fields);
    if (!sums.ok()) {
        // A sum the database could not give is marked, never left blank, and reported.
        for (int c : cols)
            m_sums.insert(c, QStringLiteral("?"));
        emit const_cast<DbGrid *>(this)->readFailed(sums.error);
        return;
    }
    for (int i = 0; i < cols.size(); ++i) {
        const QVariant v = sums.values.at(i);
        bool typed = false;
        const data::FieldType t = m_model->fieldType(cols.at(i), &typed);
        const CellKind kind = cellKindOf(*m_model, cols.at(i));
        if (v.typeId() == QMetaType::Double || !typed || t == data::FieldType::Number)
            m_sums.insert(cols.at(i), cellText(v.toDouble(), CellKind::Number));
        else
            m_sums.insert(cols.at(i), cellText(v.toLongLong(), kind == CellKind::Currency ? CellKind::Currency
                                                                                          : CellKind::Integer));
    }
}

// ---------------------------------------------------------------- sorting

QString DbGrid::orderByLine() const { return m_marking.orderByLine(fieldNames()); }

void DbGrid::clearSortMarking()
{
    watchCtrlRelease(false);
    m_sortPending = false;
    if (m_marking.marks().isEmpty())
        return;
    m_marking.clear();
    titlesChanged();
    emit sortMarkingChanged();
}

void DbGrid::titleClick(int logical, bool ctrl)
{
    if (logical < 0 || logical >= columnCount() || !column(logical).titleButton)
        return;
    if (!m_marking.click(logical, ctrl))
        return;
    m_sortPending = true;
    titlesChanged();
    emit sortMarkingChanged();
    if (ctrl)
        watchCtrlRelease(true);
    else
        applyPendingSort();
}

bool DbGrid::applyPendingSort()
{
    watchCtrlRelease(false);
    if (!m_sortPending)
        return false;
    m_sortPending = false;
    data::Dataset *ds = dataset();
    // An empty list is left as it is; only the markers changed.
    if (!ds || !ds->isActive() || ds->recordCount() == 0)
        return false;
    const QString previous = ds->sql().isEmpty() ? QString() : ds->sql().constLast();
    ds->setLastSqlLine(orderByLine());
    if (!ds->open()) {
        const data::DbError error = ds->lastDbError();
        ds->setLastSqlLine(previous);
        if (!ds->open())
            qWarning("the list could not be opened again: %s", qPrintable(ds->lastError()));
        reportError(window(), error);
        return false;
    }
    emit sorted();
    return true;
}

void DbGrid::watchCtrlRelease(bool on)
{
    if (on == m_watchingCtrl || !qApp)
        return;
    m_watchingCtrl = on;
    // Ctrl may be released over any widget, so the whole application is watched while a
    // Ctrl-marked sort waits.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool DbGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
        if (m_sortPending && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control)
            applyPendingSort();
        break;
    case QEvent::FocusOut:
        if (watched == m_view && m_sortPending)
            applyPendingSort();
        break;
    case QEvent::Resize:
        if (watched == m_view->viewport() && m_stretch)
            applyWidths();
        if (watched == m_view || watched == m_view->viewport())
            updateFooterPlace();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DbGrid::updateFooterPlace()
{
    m_footer->setOffset(m_view->x() + m_view->viewport()->x());
}

void DbGrid::setFooterColor(const QColor &color)
{
    QPalette pal = m_footer->palette();
    pal.setColor(QPalette::Button, color);
    m_footer->setPalette(pal);
}

void DbGrid::setRowCopying(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (!on || m_copy)
        return;
    m_copy = new QAction(m_view);
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copy, &QAction::triggered, this, [this] {
        platform::WaitCursor wait;
        QGuiApplication::clipboard()->setText(selectedRowsText());
    });
    m_view->addAction(m_copy);
}

QString DbGrid::selectedRowsText() const
{
    QList<int> rows;
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    const QVector<int> columns = visibleColumns();
    QStringList lines;
    for (int r : std::as_const(rows)) {
        QStringList cells;
        for (int c : columns) {
            QString text = m_model->index(r, c).data().toString();
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            cells << text;
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace listwin
