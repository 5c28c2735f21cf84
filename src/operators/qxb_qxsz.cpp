/*
 * Builds the permission window from a static table of pages, each with an area-specific left
 * column and six rights on the right. Every check box takes its q_qxb field name as object name
 * and hash key, and is handed to a RecordEditor over q_qxb. When the window is shown, FormActivate
 * puts the current row into edit and loads the boxes. Saving stores and posts only when some box
 * changed. Closing by any route cancels through the editor.
 */
#include "qxb_qxsz.h"

#include "data/dm.h"
#include "listwin/field_binder.h"
#include "listwin/record_editor.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVector>

namespace operators {

namespace {

// One check box: the caption it shows and the q_qxb field it stands for.
struct Flag {
    const char *caption;
    const char *field;
};

// One tab: its title, the boxes of the left column and the six rights of the right column.
struct Page {
    const char *title;
    QVector<Flag> left;
    QVector<Flag> right;
};

// The six rights every area has, in the order of the right-hand column.
QVector<Flag> rights(const char *edit, const char *print, const char *remove, const char *find,
                     const char *output, const char *add)
{
    return {{"编辑权", edit}, {"打印权", print}, {"删除权", remove},
            {"查找权", find}, {"导出权", output}, {"增加权", add}};
}

// Built once on first use; later windows reuse the same table.
const QVector<Page> &pages()
{
    static const QVector<Page> all{
        {"系统维护",
         {{"系统维护", "系统维护权"}},
         rights("系统维护编辑权", "系统维护打印权", "系统维护删除权", "系统维护查询权", "系统维护输出权",
                "系统维护增加权")},
        {"基本资料",
         {{"基本资料", "基本资料权"}},
         rights("基本资料编辑权", "基本资料打印权", "基本资料删除权", "基本资料查询权", "基本资料输出权",
                "基本资料增加权")},
        {"日常业务",
         {{"会员资料明细表", "日常业务一"},
          {"会员投诉明细表", "日常业务二"},
          {"会员服务明细表", "日常业务三"},
          {"提醒初始化", "日常业务四"},
          {"提醒功能设置", "日常业务五"},
          {"现金日记帐", "日常业务六"},
          {"短信提醒发送", "短信发送权"}},
         rights("日常业务编辑权", "日常业务打印权", "日常业务删除权", "日常业务查询权", "日常业务输出权",
                "日常业务增加权")},
        {"统计分析",
         {{"统计分析", "统计分析权"}},
         rights("统计分析编辑权", "统计分析打印权", "统计分析删除权", "统计分析查询权", "统计分析输出权",
                "统计分析增加权")},
    };
    return all;
}

// Index into pages(), so it must stay below the page count.
constexpr int kOpeningPage = 2;   // 日常业务

data::Dataset &qxb() { return data::Dm1()->q_qxb; }

} // namespace

TForm_qxb_qxsz::TForm_qxb_qxsz(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , PageControl1(new QTabWidget(this))
    , bitbtn_save(new QPushButton(QStringLiteral("保存 (&S)"), this))
    , bitbtn_return(new QPushButton(QStringLiteral("返回 (&R)"), this))
{
    setObjectName(QStringLiteral("Form_qxb_qxsz"));
    setWindowTitle(QStringLiteral("权限编辑"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    bitbtn_save->setObjectName(QStringLiteral("bitbtn_save"));
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));

    // One tab per page, in table order, so tab indexes match pages() indexes.
    for (const Page &page : pages()) {
        auto *sheet = new QWidget(PageControl1);
        auto *grid = new QGridLayout(sheet);
        const auto place = [&](const QVector<Flag> &column, int at) {
            for (int row = 0; row < column.size(); ++row) {
                const QString field = QString::fromUtf8(column[row].field);
                auto *box = new QCheckBox(QString::fromUtf8(column[row].caption), sheet);
                box->setObjectName(field);
                // A field listed twice would keep only its last box here.
                m_boxes.insert(field, box);
                grid->addWidget(box, row, at, Qt::AlignTop);
            }
        };
        place(page.left, 0);
        place(page.right, 1);
        // The longest column has seven rows (0 to 6); stretching row 7 keeps shorter pages' boxes
        // at the top.
        grid->setRowStretch(7, 1);
        grid->setHorizontalSpacing(40);
        PageControl1->addTab(sheet, QString::fromUtf8(page.title));
    }
    PageControl1->setCurrentIndex(kOpeningPage);
    // All four page tabs in view, never behind scroll arrows.
    PageControl1->setMinimumWidth(PageControl1->tabBar()->sizeHint().width() + 24);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_save);
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_editor = new listwin::RecordEditor(this, qxb());
    // Each box is registered with its field name, in hash order.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        m_editor->addBoxes({{it.value(), it.key()}});
    // No title-bar buttons: the window is left through "返回".
    m_editor->ignoreEscape();
    m_editor->whenShown([this] { FormActivate(); });

    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_qxb_qxsz::bitbtn_saveClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_qxb_qxsz::bitbtn_returnClick);
}

// Runs each time the window is shown.
void TForm_qxb_qxsz::FormActivate()
{
    data::Dataset &q = qxb();
    if (q.isEditing())
        return;   // ticks not yet saved stay as they are
    // A refused edit is reported, but the boxes are still loaded from the row.
    if (!q.edit())
        listwin::reportError(this, q);
    m_editor->binder().load();
}

void TForm_qxb_qxsz::bitbtn_saveClick()
{
    data::Dataset &q = qxb();
    // Nothing is written, and no message is shown, when no box differs from what was loaded.
    if (m_editor->binder().changedBoxes().isEmpty())
        return;   // nothing ticked or unticked
    // Short-circuits: a failed edit skips store, and a failed store skips post, all ending in the
    // failure message below.
    if (q.edit() && m_editor->binder().store() && q.post()) {
        m_editor->binder().load();
        platform::warn(this, QStringLiteral("存盘完毕！"));
        return;
    }
    platform::warn(this, QStringLiteral("存盘失败,请重新输入!"));
    // Drops the pending edit, so the next activation starts again from the stored row.
    m_editor->cancel();
}

void TForm_qxb_qxsz::bitbtn_returnClick() { reject(); }

void TForm_qxb_qxsz::done(int result)
{
    m_editor->cancel();
    QDialog::done(result);
}

} // namespace operators
