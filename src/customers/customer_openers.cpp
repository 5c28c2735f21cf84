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

} // namespace

void openCustomerEditor(QWidget *owner, CustomerKind kind)
{
    if (!data::Dm1()->q_hyzlb.isActive())
        return;
    auto editor = makeEditor(owner, kind);
    editor->fillLicenceClasses();
    editor->showPhoto();
    platform::ui().showModal(editor.get());
}

bool viewCustomer(QWidget *owner, const QString &cardNumber, ViewingOpener opener)
{
    data::Dataset &q = data::Dm1()->q_hyzlb;
    if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where 会员卡号=?"), QStringLiteral("order by 会员卡号 DESC")},
                          {cardNumber})) {
        listwin::reportError(owner, q);
        return false;
    }
    if (q.isEmpty()) {
        q.close();
        return false;
    }
    const CustomerKind kind = q.asString(QStringLiteral("客户类别")) == kindText(CustomerKind::NonMember)
                                  ? CustomerKind::NonMember
                                  : CustomerKind::Member;
    auto editor = makeEditor(owner, kind);
    for (QPushButton *b : {editor->bitbtn_first, editor->bitbtn_prior, editor->bitbtn_next, editor->bitbtn_last,
                           editor->SpeedButton10})
        b->setEnabled(false);
    if (opener == ViewingOpener::Records) {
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
    if (!list.isActive() || list.recNo() < 0)
        return false;
    return viewCustomer(owner, list.asString(cardField), opener);
}

} // namespace customers
