#include "txcsb_sms.h"

#include "reminder_scan.h"

#include "data/dm.h"
#include "data/statement.h"
#include "listwin/enter_order.h"
#include "listwin/entry_grid.h"
#include "listwin/field_binder.h"
#include "listwin/record_editor.h"
#include "platform/services.h"
#include "sms/outbox/message_template.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reminders {

namespace {

const QString kWording = QStringLiteral("短信内容");

data::Dataset &txcsb() { return data::Dm1()->q_txcsb; }

// A customer of the club to fill the wording with (the first active member by name), and the
// club itself; made-up values when the club has no members yet.
sms::MessageFields sampleFields()
{
    sms::MessageFields f;
    f.name = QStringLiteral("张三");
    f.plate = QStringLiteral("粤A12345");
    data::Handle *db = data::Dm1()->ADO_system.handle();
    data::Statement member(db, QStringLiteral("SELECT 会员姓名, 车牌号 FROM 会员资料 WHERE 客户类别 = '会员' AND 停用 = 0 "
                                              "AND coalesce(会员姓名, '') <> '' ORDER BY id LIMIT 1"));
    if (member.step()) {
        f.name = member.text(0);
        f.plate = member.text(1);
    }
    data::Statement club(db, QStringLiteral("SELECT 公司名称, 联系电话 FROM 公司信息 LIMIT 1"));
    if (club.step()) {
        f.club = club.text(0);
        f.clubPhone = club.text(1);
    }
    return f;
}

} // namespace

TForm_txcsb_sms::TForm_txcsb_sms(QWidget *parent)
    : QDialog(parent)
    , Label_item(new QLabel(this))
    , DBMemo_sms(listwin::memoBox(this, QStringLiteral("DBMemo_sms")))
    , Label_preview(new QLabel(this))
    , Label_cost(new QLabel(this))
    , bitbtn_save(new QPushButton(QStringLiteral("存盘 (&S)"), this))
    , bitbtn_return(new QPushButton(QStringLiteral("返回 (&R)"), this))
{
    setObjectName(QStringLiteral("Form_txcsb_sms"));
    setWindowTitle(QStringLiteral("短信内容"));
    Label_item->setObjectName(QStringLiteral("Label_item"));
    Label_preview->setObjectName(QStringLiteral("Label_preview"));
    Label_preview->setWordWrap(true);
    Label_cost->setObjectName(QStringLiteral("Label_cost"));
    bitbtn_save->setObjectName(QStringLiteral("bitbtn_save"));
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    DBMemo_sms->setMinimumHeight(90);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label_item);
    layout->addWidget(listwin::boxLabel(QStringLiteral("短信内容："), DBMemo_sms, this));
    layout->addWidget(DBMemo_sms);
    layout->addWidget(new QLabel(QStringLiteral("可用：") + sms::placeholders().join(QLatin1Char(' ')), this));
    layout->addWidget(new QLabel(QStringLiteral("预览："), this));
    layout->addWidget(Label_preview);
    layout->addWidget(Label_cost);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_save);
    buttons->addWidget(bitbtn_return);
    layout->addLayout(buttons);
    resize(460, 360);

    m_editor = new listwin::RecordEditor(this, txcsb());
    m_editor->setBoxes({{DBMemo_sms, kWording, true}});
    m_editor->enter().swallow(DBMemo_sms);
    listwin::SaveRules rules;
    rules.stamp = false;
    m_editor->setSaveRules(rules);
    m_editor->whenShown([this] {
        m_editor->binder().load();
        Label_item->setText(QStringLiteral("提醒项目：") + txcsb().asString(QStringLiteral("项目")));
        showPreview();
        DBMemo_sms->setFocus();
    });
    connect(DBMemo_sms, &QPlainTextEdit::textChanged, this, &TForm_txcsb_sms::showPreview);
    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_txcsb_sms::bitbtn_saveClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_txcsb_sms::bitbtn_returnClick);
}

void TForm_txcsb_sms::showPreview()
{
    sms::MessageFields f = sampleFields();
    const data::Dataset &q = txcsb();
    f.item = q.asString(QStringLiteral("项目"));
    f.today = platform::ui().today();
    // The item's place says whether it is the birthday; the sample is due at the lead time.
    const bool birthday = q.recNo() + 1 == kBirthdayItem;
    f.due = f.today.addDays(birthday ? 0 : q.asInteger(QStringLiteral("期限")));
    const QString text = sms::renderMessage(DBMemo_sms->toPlainText(), f);
    Label_preview->setText(text);
    const sms::MessageCost cost = sms::messageCost(text);
    Label_cost->setText(QStringLiteral("共 %1 字，分 %2 条发送").arg(cost.characters).arg(cost.parts));
}

void TForm_txcsb_sms::bitbtn_saveClick()
{
    if (m_editor->save() == listwin::SaveResult::Saved)
        platform::warn(this, QStringLiteral("存盘完毕！"));
}

void TForm_txcsb_sms::bitbtn_returnClick()
{
    m_editor->cancel();
    close();
}

} // namespace reminders
