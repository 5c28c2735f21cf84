#pragma once
// The list of the history of changes (修改记录), newest first: over the whole history with
// criteria (days, operator, table) from the menu, or over one record's history from its
// editor. Printable and exportable as every list; "恢复旧值" puts the current row's field back
// to its old value after a question, itself a change that enters the history.

#include "history_query.h"

#include "listwin/list_window.h"

class QComboBox;
class QPushButton;

namespace data {
class Dataset;
class DataSource;
}

namespace listwin {
class DateBox;
}

namespace history {

// The dataset and data source of the history lists, made once beside the data module's own.
data::Dataset &historyDataset();
data::DataSource &historySource();

class TForm_xgjl : public listwin::ListWindow {
    Q_OBJECT
public:
    // recordScope: one record's history (table and row set) without criteria; otherwise the
    // whole history with them.
    explicit TForm_xgjl(QWidget *owner, const HistoryFilter &recordScope = {}, const QString &recordName = {});

    // The criteria strip (whole history only).
    listwin::DateBox *Edit_from = nullptr;
    listwin::DateBox *Edit_to = nullptr;
    QComboBox *ComboBox_czy = nullptr;      // operator, typed or chosen; empty: all
    QComboBox *ComboBox_table = nullptr;    // "全部" or a table
    QPushButton *bitbtn_find = nullptr;

    // Lists what the criteria (or the record) ask for; false when refused or failed.
    bool bitbtn_findClick();
    void bitbtn_restoreClick();
    // Whether a value was put back while the window was open (the opener shows it anew).
    bool putBack() const { return m_putBack; }
    // The statement the list runs now.
    HistoryFilter filter() const;

private:
    void buildCriteria();

    HistoryFilter m_scope;
    bool m_putBack = false;
};

// The menu's "修改记录": the whole history, opened on today's changes.
void runHistoryList(QWidget *owner);

} // namespace history
