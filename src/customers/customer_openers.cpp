/*
 * Opens the customer editors modally on q_hyzlb. openCustomerEditor works on whatever row a list
 * left current, while editCustomer and viewCustomer first load one customer, by row key or by card
 * number. Each path builds the editor of the right kind, fills its licence classes, shows the
 * photo and then runs the window. The single-customer paths disable buttons before showing and
 * close q_hyzlb once the window returns, so the query is left empty for the next opener.
 */
#include "customer_openers.h"
#include "hyzlb_edit.h"
#include "hyzlb_fhy_edit.h"

#include "data/dm.h"
#include "platform/services.h"
#include "listwin/report_error.h"

#include <QPushButton>
#include <memory>

namespace customers {

namespace {

std::unique_ptr<CustomerEditorWindow> makeEditor(QWidget *owner, CustomerKind kind)
{
    if (kind == CustomerKind::Member)
        return std::make_unique<TForm_hyzlb_edit>(owner);
    return std::make_unique<TForm_hyzlb_fhy_edit>(owner);
}

// Loads q_hyzlb with the rows of one customer; false (reported) when the database fails, or
// (q_hyzlb closed) when there is no such customer.
bool loadCustomer(QWidget *owner, const QString &where, const QVariant &key)
{
    data::Dataset &q = data::Dm1()->q_hyzlb;
    // The key is bound to the placeholder in `where`; the order line sorts card numbers
    // descending.
    if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where ") + where, QStringLiteral("order by 会员卡号 DESC")},
                          {key})) {
        listwin::reportError(owner, q);
        return false;
    }
    if (q.isEmpty()) {
        // Closing keeps an empty result from looking like an open query to later isActive checks,
        // so openCustomerEditor, for example, then does nothing.
        q.close();
        return false;
    }
    return true;
}

// The editor of the kind q_hyzlb's current row is, with the arrows and 查询 off: one customer.
std::unique_ptr<CustomerEditorWindow> singleCustomerEditor(QWidget *owner)
{
    // Any 客户类别 other than 非会员, a blank one included, gets the member editor.
    const CustomerKind kind = data::Dm1()->q_hyzlb.asString(QStringLiteral("客户类别")) == kindText(CustomerKind::NonMember)
                                  ? CustomerKind::NonMember
                                  : CustomerKind::Member;
    auto editor = makeEditor(owner, kind);
    // These are disabled before the window shows, so the arrows cannot leave the one loaded
    // customer and 查询 cannot replace it.
    for (QPushButton *b : {editor->bitbtn_first, editor->bitbtn_prior, editor->bitbtn_next, editor->bitbtn_last,
                           editor->SpeedButton10})
        b->setEnabled(false);
    return editor;
}

} // namespace

void openCustomerEditor(QWidget *owner, CustomerKind kind)
{
    // Without an open query there is no current row to edit.
    if (!data::Dm1()->q_hyzlb.isActive())
        return;
    auto editor = makeEditor(owner, kind);
    editor->fillLicenceClasses();
    editor->showPhoto();
    platform::ui().showModal(editor.get());
}

bool editCustomer(QWidget *owner, qint64 id)
{
    if (!loadCustomer(owner, QStringLiteral("id=?"), id))
        return false;
    auto editor = singleCustomerEditor(owner);
    editor->fillLicenceClasses();
    editor->showPhoto();
    platform::ui().showModal(editor.get());
    // This runs after the modal window has closed; the editor itself is freed when the unique_ptr
    // leaves scope.
    data::Dm1()->q_hyzlb.close();
    return true;
}

bool viewCustomer(QWidget *owner, const QString &cardNumber, ViewingOpener opener)
{
    if (!loadCustomer(owner, QStringLiteral("会员卡号=?"), cardNumber))
        return false;
    auto editor = singleCustomerEditor(owner);
    data::Dataset &q = data::Dm1()->q_hyzlb;
    if (opener == ViewingOpener::Records) {
        // For service and complaint records the customer is view-only, so nothing can be added or
        // saved.
        for (QPushButton *b : {editor->bitbtn_add, editor->bitbtn_save, editor->bitbtn_cancel})
            b->setEnabled(false);
    } else {
        for (QPushButton *b : {editor->SpeedButton1, editor->SpeedButton3})
            b->setEnabled(false);
    }
    editor->fillLicenceClasses();
    editor->showPhoto();
    platform::ui().showModal(editor.get());
    q.close();
    return true;
}

bool viewRowCustomer(QWidget *owner, const data::Dataset &list, ViewingOpener opener, const QString &cardField)
{
    // A recNo below zero means the list has no current row.
    if (!list.isActive() || list.recNo() < 0)
        return false;
    return viewCustomer(owner, list.asString(cardField), opener);
}

} // namespace customers
