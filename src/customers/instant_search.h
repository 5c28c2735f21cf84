#pragma once
// The search box of the main window: as the clerk types, the customers (members and
// non-members) that match any part of the name or its pinyin, card or archive number, plate,
// phones, ID number or address appear under the box, best first, with the nearest due date;
// Enter or a double-click opens the customer's editor. Ctrl+F reaches the box (the main
// window binds it). The finding itself is data::customersearch.

#include "data/customer_search.h"

#include <QVector>
#include <memory>
#include <QWidget>

class QLineEdit;
class QTreeView;

namespace data {
class Connection;
}

namespace customers {

class SearchHitsModel;

class InstantSearchBox : public QWidget {
    Q_OBJECT
public:
    // The list of hits is a child of `listHost`, laid over it under the box.
    InstantSearchBox(QWidget *listHost, QWidget *parent = nullptr);

    QLineEdit *edit_search;
    QTreeView *list_search;

    // At most this many hits are listed; the clerk types on to narrow them.
    static constexpr int kListed = 20;

    // Ctrl+F: the box with its text chosen, so typing replaces it.
    void focusSearch();
    // A keystroke: the hits of the text now in the box.
    void edit_searchChange();
    // Enter or a double-click: the editor on the chosen hit (the first when none is chosen).
    void openChosen();
    const QVector<data::customersearch::Hit> &hits() const { return m_hits; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeList();
    void hideList();
    int chosenRow() const;

    QWidget *m_listHost;
    SearchHitsModel *m_model;
    // Kept between keystrokes with its statements prepared, until its connection closes.
    std::unique_ptr<data::customersearch::Finder> m_finder;
    const data::Connection *m_finderConnection = nullptr;
    QVector<data::customersearch::Hit> m_hits;
    // Of the list's rows as they are and of its header; -1 to be measured.
    int m_rowHeight = -1;
    int m_headerHeight = -1;
};

} // namespace customers
