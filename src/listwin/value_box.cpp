#include "value_box.h"

#include "data/value_list.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>

namespace listwin {

namespace {

constexpr int kShownRows = 30;

void makeEditable(QComboBox *box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(kShownRows);
    // The width must not depend on every value: that would read them all.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    if (auto *view = qobject_cast<QListView *>(box->view()))
        view->setUniformItemSizes(true);
}

} // namespace

void offerValues(QComboBox *box, const QStringList &values)
{
    makeEditable(box);
    box->clear();
    box->addItems(values);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

void offerValues(QComboBox *box, data::ValueList *values)
{
    makeEditable(box);
    // The box's own completer would read the whole list the moment it got it (it asks for
    // more rows after every batch), and over the rows read so far it would offer only what
    // happens to be read, as if nothing else matched; the typed text is searched whole.
    box->setCompleter(nullptr);
    values->setParent(box);
    // Rows read before the box takes the list do not make it pick the first one as its text.
    values->fetch(kShownRows * 2);
    box->setModel(values);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

} // namespace listwin
