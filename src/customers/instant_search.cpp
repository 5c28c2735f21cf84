#include "instant_search.h"
#include "customer_openers.h"
#include "search_hits_delegate.h"
#include "search_hits_model.h"
#include "search_hits_view.h"

#include "data/dm.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

namespace customers {

using data::customersearch::Hit;

InstantSearchBox::InstantSearchBox(QWidget *listHost, QWidget *parent)
    : QWidget(parent)
    , m_listHost(listHost)
{
    setObjectName(QStringLiteral("InstantSearch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    edit_search = new QLineEdit(this);
    edit_search->setObjectName(QStringLiteral("edit_search"));
    edit_search->setAccessibleName(QStringLiteral("查找客户"));
    edit_search->setPlaceholderText(QStringLiteral("查找客户（Ctrl+F）：姓名、拼音、卡号、车牌、电话"));
    edit_search->setToolTip(QStringLiteral("姓名（或拼音首字母、全拼）、会员卡号、档案编号、车牌号、电话、身份证号、地址的任意部分"));
    edit_search->setClearButtonEnabled(true);
    edit_search->setMinimumWidth(260);
    row->addWidget(edit_search);

    list_search = new SearchHitsView(listHost);
    m_model = new SearchHitsModel(list_search);
    list_search->setModel(m_model);
    list_search->setItemDelegate(new SearchHitsDelegate(list_search));
    list_search->setObjectName(QStringLiteral("list_search"));
    list_search->setAccessibleName(QStringLiteral("查找结果"));
    list_search->setRootIsDecorated(false);
    list_search->setUniformRowHeights(true);
    list_search->setAllColumnsShowFocus(true);
    // Fixed widths: measuring every cell's text again at each keystroke cost more than the search.
    const int widths[] = {110, 90, 90, 110, 90, 70};
    for (int c = 0; c < SearchHitsModel::kColumns; ++c)
        list_search->setColumnWidth(c, widths[c]);
    list_search->hide();

    connect(edit_search, &QLineEdit::textChanged, this, [this] { edit_searchChange(); });
    connect(edit_search, &QLineEdit::returnPressed, this, [this] { openChosen(); });
    connect(list_search, &QTreeView::doubleClicked, this, [this] { openChosen(); });
    edit_search->installEventFilter(this);
    list_search->installEventFilter(this);
}

void InstantSearchBox::focusSearch()
{
    window()->activateWindow();
    edit_search->setFocus(Qt::ShortcutFocusReason);
    edit_search->selectAll();
}

void InstantSearchBox::edit_searchChange()
{
    data::Connection &connection = data::Dm1()->ADO_system;
    data::Handle *db = connection.handle();
    if (!db)
        return;
    if (!m_finder || m_finderConnection != &connection || m_finder->handle() != db) {
        // The finder's statements belong to the handle: they go before it does.
        if (m_finderConnection != &connection) {
            if (m_finderConnection)
                disconnect(m_finderConnection, nullptr, this, nullptr);
            connect(&connection, &data::Connection::aboutToClose, this, [this] { m_finder.reset(); });
            connect(&connection, &QObject::destroyed, this, [this] {
                m_finder.reset();
                m_finderConnection = nullptr;
            });
            m_finderConnection = &connection;
        }
        m_finder = std::make_unique<data::customersearch::Finder>(db);
    }
    if (!m_finder->find(edit_search->text(), kListed, platform::ui().today(), &m_hits)) {
        m_model->setHits({});
        hideList();
        listwin::reportError(this, m_finder->error());
        return;
    }
    const int firstChanged = m_model->setHits(m_hits);
    if (firstChanged == 0)
        m_rowHeight = -1;
    if (m_hits.isEmpty()) {
        hideList();
        return;
    }
    // Each keystroke chooses the best hit again, shown at the top of the list.
    const QModelIndex best = m_model->index(0, 0);
    list_search->setCurrentIndex(best);
    list_search->scrollTo(best);
    placeList();
}

int InstantSearchBox::chosenRow() const
{
    const QModelIndex current = list_search->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void InstantSearchBox::openChosen()
{
    const int row = qMax(0, chosenRow());
    if (row >= m_hits.size())
        return;
    const qint64 id = m_hits.at(row).id;
    hideList();
    editCustomer(window(), id);
}

void InstantSearchBox::placeList()
{
    // Under the box, reaching to the host's right edge, as tall as the rows need.
    const QPoint under = m_listHost->mapFromGlobal(edit_search->mapToGlobal(QPoint(0, edit_search->height())));
    const int width = qMin(m_listHost->width(), qMax(580, edit_search->width()));
    const int x = qBound(0, under.x() + edit_search->width() - width, qMax(0, m_listHost->width() - width));
    // The rows are as high as the first (the view's rows are all of one height): measured
    // again only when that row or the list's font or style changes, as is the header.
    if (m_rowHeight < 0)
        m_rowHeight = qMax(18, list_search->sizeHintForRow(0));
    if (m_headerHeight < 0)
        m_headerHeight = list_search->header()->sizeHint().height();
    const int height = qMin(m_listHost->height() - qMax(0, under.y()), m_headerHeight + m_rowHeight * int(m_hits.size()) + 6);
    list_search->setGeometry(x, qMax(0, under.y()), width, height);
    list_search->show();
    list_search->raise();
}

void InstantSearchBox::hideList() { list_search->hide(); }

bool InstantSearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_search && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        m_rowHeight = -1;
        m_headerHeight = -1;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        hideList();
        edit_search->clear();
        edit_search->setFocus();
        return true;
    }
    if (watched == edit_search && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && list_search->isVisible()) {
        // The arrows choose a hit while the typing stays in the box.
        const int next = qBound(0, chosenRow() + (key->key() == Qt::Key_Down ? 1 : -1), m_model->rowCount() - 1);
        list_search->setCurrentIndex(m_model->index(next, 0));
        return true;
    }
    if (watched == list_search && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        openChosen();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace customers
