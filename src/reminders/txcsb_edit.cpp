#include "txcsb_edit.h"

#include "data/dm.h"
#include "listwin/enter_order.h"
#include "listwin/field_binder.h"
#include "listwin/record_editor.h"
#include "platform/services.h"

#include "ui_txcsb_edit.h"

#include <QIntValidator>

namespace reminders {

namespace {

const QString kLabel = QStringLiteral("项目");
const QString kLead = QStringLiteral("期限");
constexpr int kMostDays = 5000;

data::Dataset &txcsb() { return data::Dm1()->q_txcsb; }

// Whole days from 0 to 5000. A keystroke that would go above 5000 is not taken (Qt's own
// validator lets 5001 stand as unfinished input); 0 can be typed and is refused on saving.
class LeadTimeValidator : public QIntValidator {
public:
    explicit LeadTimeValidator(QObject *parent)
        : QIntValidator(0, kMostDays, parent)
    {
    }
    State validate(QString &input, int &pos) const override
    {
        const State state = QIntValidator::validate(input, pos);
        bool number = false;
        if (state == Intermediate && input.toInt(&number) > top() && number)
            return Invalid;
        return state;
    }
};

} // namespace

TForm_txcsb_edit::TForm_txcsb_edit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TForm_txcsb_edit>())
{
    ui->setupUi(this);
    DBEdit1 = ui->DBEdit1;
    DBNumberEdit1 = ui->DBNumberEdit1;
    bitbtn_save = ui->bitbtn_save;
    bitbtn_cancel = ui->bitbtn_cancel;
    bitbtn_return = ui->bitbtn_return;
    DBNumberEdit1->setValidator(new LeadTimeValidator(DBNumberEdit1));

    m_editor = new listwin::RecordEditor(this, txcsb());
    m_editor->setBoxes({{DBNumberEdit1, kLead}});
    m_editor->addBoxes({listwin::EditorBox::shown(DBEdit1, kLabel)});
    m_editor->enter().press(DBNumberEdit1, bitbtn_save);
    listwin::SaveRules rules;
    rules.check = [this] { return checkEntries(); };
    m_editor->setSaveRules(rules);
    m_editor->ignoreEscape();
    m_editor->whenShown([this] { FormShow(); });

    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_txcsb_edit::bitbtn_saveClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_txcsb_edit::bitbtn_cancelClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_txcsb_edit::bitbtn_returnClick);
}

TForm_txcsb_edit::~TForm_txcsb_edit() = default;

void TForm_txcsb_edit::FormShow()
{
    m_editor->binder().load();
    DBNumberEdit1->setFocus();
}

bool TForm_txcsb_edit::checkEntries()
{
    data::Dataset &q = txcsb();
    if (q.asString(kLabel).trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("提醒项目不能为空，请从新输入！"));
        DBEdit1->setFocus();
        return false;
    }
    if (q.isNull(kLead) || q.asInteger(kLead) <= 0) {
        platform::warn(this, QStringLiteral("提前提醒单位必须大于零，请重新输入！"));
        DBNumberEdit1->setFocus();
        return false;
    }
    return true;
}

void TForm_txcsb_edit::bitbtn_saveClick()
{
    // The save stamps 操作员 also when the lead time stayed as it was.
    if (m_editor->save() == listwin::SaveResult::Saved)
        platform::warn(this, QStringLiteral("存盘完毕！"));
}

void TForm_txcsb_edit::bitbtn_cancelClick() { m_editor->cancel(); }

void TForm_txcsb_edit::bitbtn_returnClick()
{
    m_editor->cancel();
    close();
}

} // namespace reminders
