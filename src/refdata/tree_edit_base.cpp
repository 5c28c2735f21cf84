/*
 * Implements the code tree editor over one lookup table, through the data module's ADO_system
 * connection. LoadTree reads every row in code order and hangs each under the last node added one
 * level up. Add, edit and delete each find or compute a code and ask through a modal dialog. Each
 * then writes one statement and patches the tree in place instead of reloading. OK, double-click
 * and Enter all go through selectNode, which accepts only a leaf and does nothing in maintenance
 * mode.
 */
#include "tree_edit_base.h"
#include "ui_tree_edit_base.h"

#include "code_format.h"
#include "type_edit.h"

#include "data/collation.h"
#include "data/condition_builder.h"
#include "data/dm.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/unique_keys.h"
#include "listwin/report_error.h"
#include "listwin/when_shown.h"
#include "platform/wait_cursor.h"
#include "platform/services.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace refdata {

namespace {

// Each node's code is kept in this role on column 0; the root stores an empty string.
constexpr int kCodeRole = Qt::UserRole;
// New codes tried when other seats keep taking the one found free.
constexpr int kCodeAttempts = 10;

// Table and column names are quoted through the condition builder before they are spliced into SQL
// text.
QString identifier(const QString &name) { return data::ConditionBuilder::quoteName(name); }

// Empty text counts as not a number, so an empty code tail makes NewChildCode give up.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only ASCII 0 to 9 pass, so a sign or a space in a stored code is refused before toLongLong
    // reads it.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

data::Connection &connection() { return data::Dm1()->ADO_system; }

using platform::WaitCursor;

} // namespace

TfrmTreeEditBase::TfrmTreeEditBase(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmTreeEditBase>())
{
    ui->setupUi(this);
    tvType = ui->tvType;
    btnAddNew = ui->btnAddNew;
    btnEdit = ui->btnEdit;
    btnDel = ui->btnDel;
    btnOK = ui->btnOK;
    btnClose = ui->btnClose;
    N1 = ui->N1;
    N3 = ui->N3;
    // The form turns autoDefault off on every button: Enter belongs to the tree (choose) and
    // must not press a button as well.

    // Siblings are kept in the order of their names; the view re-sorts on every insert and rename.
    tvType->sortByColumn(0, Qt::AscendingOrder);
    // The filter sends key presses on the tree through eventFilter to tvTypeKeyDown.
    tvType->installEventFilter(this);
    // The caption is the opener's RootCaption, given after construction.
    listwin::whenShown(this, [this] { FormActivate(); });
    // The tree's pop-up menu shows the actions it holds.
    tvType->addAction(N1);
    tvType->addAction(N3);

    connect(btnAddNew, &QPushButton::clicked, this, &TfrmTreeEditBase::acNewExecute);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmTreeEditBase::acEditExecute);
    connect(btnDel, &QPushButton::clicked, this, &TfrmTreeEditBase::acDelExecute);
    connect(btnOK, &QPushButton::clicked, this, &TfrmTreeEditBase::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmTreeEditBase::btnCloseClick);
    connect(tvType, &QTreeWidget::itemDoubleClicked, this, &TfrmTreeEditBase::tvTypeDblClick);
    connect(N1, &QAction::triggered, this, &TfrmTreeEditBase::N1Click);
    connect(N3, &QAction::triggered, this, &TfrmTreeEditBase::N3Click);
}

TfrmTreeEditBase::~TfrmTreeEditBase() = default;

QString TfrmTreeEditBase::nodeCode(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kCodeRole).toString() : QString();
}

// The root is the first top-level item LoadTree creates; before LoadTree runs there is none, and
// Qt returns null.
QTreeWidgetItem *TfrmTreeEditBase::rootNode() const { return tvType->topLevelItem(0); }

QString TfrmTreeEditBase::table() const { return identifier(TableName); }
QString TfrmTreeEditBase::codeColumn() const { return identifier(CodeField); }
QString TfrmTreeEditBase::nameColumn() const { return identifier(NameField); }

QString TfrmTreeEditBase::keyColumn() const
{
    // Rows are addressed by their key so that a command touches exactly the row it found;
    // every table of the schema names its key, and "id" is the key of those that do not.
    const data::TableDef *def = data::findTable(TableName);
    return identifier(def ? def->keyField : QStringLiteral("id"));
}

namespace {
// Siblings sort by name as every list of the program does: pinyin, Latin without case.
class NameOrderedItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // Compares on the column the view sorts by, falling back to column 0 for an item that is
        // not yet in a view.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return data::collation::compare(text(column), other.text(column)) < 0;
    }
};
} // namespace

QTreeWidgetItem *TfrmTreeEditBase::addNode(QTreeWidgetItem *parent, const QString &name, const QString &code)
{
    // Every node but the root is a NameOrderedItem, so collation order applies among siblings; the
    // root is a plain item and has no siblings.
    auto *node = new NameOrderedItem(parent, QStringList{name});
    node->setData(0, kCodeRole, code);
    return node;
}

void TfrmTreeEditBase::LoadTree()
{
    WaitCursor wait;
    tvType->setSortingEnabled(false);   // sorted once at the end
    tvType->clear();

    auto *root = new QTreeWidgetItem(tvType, QStringList{RootCaption});
    root->setData(0, kCodeRole, QString());
    // current[n] is the last node added at level n: index 0 is the root and the rest start null.
    // With format "23", codes 01, 01001, 01002 and 02 put 01 in current[1] and the two
    // five-character codes under it. Then 02 replaces current[1], so later 02xxx codes go under
    // 02.
    QTreeWidgetItem *current[refdata::kMaxCodeLevels + 1] = {root};

    data::Statement st(connection().handle(),
                       QStringLiteral("select %1, %2 from %3 order by %1").arg(codeColumn(), nameColumn(), table()));
    // A statement that failed to prepare ends the loop at once and is reported after it.
    while (st.ok() && st.step()) {
        // Trimming keeps blanks around a stored code from changing its length and so its level.
        const QString code = st.text(0).trimmed();
        const int level = refdata::codeLevel(CodeFormat, int(code.size()));
        if (level < 1)
            continue;
        // With format "23", if 03001 arrives while current[1] holds 02, the prefix test fails and
        // the row is dropped. If no two-character row came first, current[1] is still null.
        QTreeWidgetItem *parent = current[level - 1];
        // Rows come in code order, so a parent precedes its children; a row whose parent is
        // missing has no place in the tree.
        if (!parent || !code.startsWith(nodeCode(parent), Qt::CaseInsensitive))
            continue;
        // A deeper entry left from an earlier branch stays in current, but the prefix test filters
        // rows that would land under it; e.g. 01001 in current[2] does not take 02001002.
        current[level] = addNode(parent, st.text(1), code);
    }
    if (!st.ok())
        listwin::reportError(this, st.dbError());

    tvType->setSortingEnabled(true);
    tvType->sortByColumn(0, Qt::AscendingOrder);
    root->setExpanded(true);
    // The root starts out current, so an add right after loading creates a first-level code.
    tvType->setCurrentItem(root);
}

QString TfrmTreeEditBase::NewChildCode(QTreeWidgetItem *node)
{
    if (!node)
        return {};
    const QString parentCode = nodeCode(node);
    // The root has an empty code and level 0, so its children get first-level codes.
    int parentLevel = 0;
    if (!parentCode.isEmpty()) {
        parentLevel = refdata::codeLevel(CodeFormat, int(parentCode.size()));
        if (parentLevel == 0) {
            platform::inform(this, QStringLiteral("格式代码或编码不合法！ "));
            return {};
        }
    }
    const int levels = refdata::formatLevels(CodeFormat);
    if (levels < 0)
        return {};      // a format of anything but digits is an error, not a notice
    // A node at the deepest level the format describes cannot have children.
    if (parentLevel >= levels) {
        platform::inform(this, QStringLiteral("分类级数已超过最大数！ "));
        return {};
    }
    const int width = refdata::levelWidth(CodeFormat, parentLevel + 1);
    const QString overflow = QStringLiteral("该结点下的子结点数将超过最大数！不能再增加结点 ");
    if (width == 0) {   // a level of width 0 has room for no child
        platform::inform(this, overflow);
        return {};
    }
    // With format "23" and parent 01, the width is 3 and the child code is 5 characters long.
    const int length = int(parentCode.size()) + width;

    // The highest existing code of that length under the parent's prefix holds the last sequence
    // number. The parent code is escaped so a _ or % in it matches literally.
    data::Statement st(connection().handle(),
                       QStringLiteral("select max(%1) as Code from %2 where length(%1)=? and %1 like ? escape '\\'")
                           .arg(codeColumn(), table()));
    if (!st.ok())
        return {};
    st.bind(1, length);
    st.bind(2, data::ConditionBuilder::escapeLike(parentCode) + QLatin1Char('%'));
    if (!st.step() || !st.ok())
        return {};
    // When there is no child yet, the first code is the parent code plus a zero-padded 1; e.g. 01
    // with width 3 gives 01001.
    if (st.isNull(0))
        return parentCode + QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');

    // The last width characters are the sibling sequence. A max of 01007 gives 007, then 8, then
    // 01008; a max of 01999 gives 1000, which is four characters wide, so the overflow notice is
    // shown.
    const QString sequence = st.text(0).right(width);
    // A tail that is not all digits yields an empty code without any notice.
    if (!allDigits(sequence))
        return {};
    const QString next = QString::number(sequence.toLongLong() + 1);
    if (next.size() > width) {
        platform::inform(this, overflow);
        return {};
    }
    return parentCode + next.rightJustified(width, QLatin1Char('0'));
}

bool TfrmTreeEditBase::findRow(const QString &code, qint64 *key, QString *name)
{
    // Here %1 is the key column, so when a code is stored twice, the row with the lowest key wins.
    // Its key lets the later update or delete touch exactly that row.
    data::Statement st(connection().handle(),
                       QStringLiteral("select %1, %2 from %3 where %4=? order by %1 limit 1")
                           .arg(keyColumn(), nameColumn(), table(), codeColumn()));
    st.bind(1, code);
    // A missing row returns false silently; only a statement error is reported.
    if (!st.ok() || !st.step()) {
        if (!st.ok())
            listwin::reportError(this, st.dbError());
        return false;
    }
    *key = st.int64(0);
    *name = st.text(1);
    return true;
}

// Runs one statement on the shared connection and reports any error; callers change the tree only
// when this returns true.
bool TfrmTreeEditBase::write(const QString &sql, const QVariantList &values)
{
    if (connection().exec(sql, values))
        return true;
    listwin::reportError(this, connection().lastDbError());
    return false;
}

void TfrmTreeEditBase::acNewExecute()
{
    QTreeWidgetItem *node = tvType->currentItem();
    // An empty code means no child can be added; NewChildCode has already shown its reason where
    // it has one.
    const QString code = NewChildCode(node);
    if (code.isEmpty())
        return;

    // The dialog is given EnteredName and leaves it empty unless "保存" is used, so clearing it
    // first makes empty mean cancelled.
    EnteredName.clear();
    {
        // The dialog is scoped to this block and destroyed before EnteredName is read.
        TfrmTypeEdit dialog(EnteredName, this);
        dialog.setCode(code);
        dialog.setName(QString());
        platform::ui().showModal(&dialog);
    }
    if (EnteredName.isEmpty())
        return;

    // Another seat may have taken the code while the name was typed (the server holds the
    // codes unique): the next free one is taken then.
    const QString insert = QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(table(), codeColumn(), nameColumn());
    QString saved = code;
    // A failed insert is retried with a new code only when the error is a duplicate on the code
    // field, up to kCodeAttempts times. Any other error is reported. E.g. if another seat saved
    // 01008 meanwhile, NewChildCode now returns 01009.
    for (int attempt = 1; !connection().exec(insert, {saved, EnteredName}); ++attempt) {
        const data::DbError error = connection().lastDbError();
        if (attempt > kCodeAttempts || data::duplicateField(error, TableName) != CodeField) {
            listwin::reportError(this, error);
            return;
        }
        saved = NewChildCode(node);
        if (saved.isEmpty())
            return;
    }
    // The node gets the code actually saved, which may differ from the one the dialog showed.
    addNode(node, EnteredName, saved);
    node->setExpanded(true);
}

void TfrmTreeEditBase::acEditExecute()
{
    QTreeWidgetItem *node = tvType->currentItem();
    const QString code = nodeCode(node);
    if (code.isEmpty())
        return;     // no node, or the root, which has no row
    qint64 key = 0;
    QString name;
    // The row is reread by code, so the dialog shows the stored name and the update targets that
    // row's key.
    if (!findRow(code, &key, &name))
        return;

    EnteredName.clear();
    {
        TfrmTypeEdit dialog(EnteredName, this);
        dialog.setCode(code);
        dialog.setName(name);
        platform::ui().showModal(&dialog);
    }
    if (EnteredName.isEmpty())
        return;

    // Only the name changes; the code, and so the node's place in the hierarchy, stays the same.
    if (!write(QStringLiteral("update %1 set %2=? where %3=?").arg(table(), nameColumn(), keyColumn()),
               {EnteredName, key}))
        return;
    node->setText(0, EnteredName);
}

void TfrmTreeEditBase::acDelExecute()
{
    QTreeWidgetItem *node = tvType->currentItem();
    const QString code = nodeCode(node);
    // The root and an empty selection have no code and cannot be deleted.
    if (code.isEmpty())
        return;
    // The check counts the children in the loaded tree, not the rows in the table.
    if (node->childCount() > 0) {
        platform::inform(this, QStringLiteral("该结点包含下级子结点,不能删除！ "));
        return;
    }
    if (!platform::ui().question(this, QStringLiteral("提示"), QStringLiteral("您真的要删除该类别吗？"),
                                 platform::Icon::Information, false))
        return;
    qint64 key = 0;
    QString name;
    if (!findRow(code, &key, &name))
        return;
    if (!write(QStringLiteral("delete from %1 where %2=?").arg(table(), keyColumn()), {key}))
        return;
    // Deleting the item also removes it from its parent in the view.
    delete node;
}

void TfrmTreeEditBase::selectNode()
{
    // In maintenance mode OK, double-click and Enter do nothing, so SelectedCode stays empty.
    if (m_maintenance)
        return;
    QTreeWidgetItem *node = tvType->currentItem();
    if (!node)
        return;
    // Only leaves can be chosen. When the table is empty the root is a leaf: it is accepted with
    // an empty code and name, which the caller reads as nothing chosen.
    if (node->childCount() > 0) {
        platform::inform(this, QStringLiteral("不是最末级，不能选择！ "));
        return;
    }
    const QString code = nodeCode(node);
    SelectedCode = code;
    SelectedName = code.isEmpty() ? QString() : node->text(0);
    accept();
}

void TfrmTreeEditBase::btnOKClick() { selectNode(); }
void TfrmTreeEditBase::tvTypeDblClick() { selectNode(); }

bool TfrmTreeEditBase::tvTypeKeyDown(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter choose; every other key is left to the tree.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    selectNode();
    return true;
}

// Close clears both results, so a picker sees nothing chosen whatever selectNode set before.
void TfrmTreeEditBase::btnCloseClick()
{
    SelectedCode.clear();
    SelectedName.clear();
    reject();
}

void TfrmTreeEditBase::N1Click() { tvType->expandAll(); }
void TfrmTreeEditBase::N3Click() { tvType->collapseAll(); }

// Runs through whenShown, by which time the opener has set RootCaption.
void TfrmTreeEditBase::FormActivate() { setWindowTitle(RootCaption); }

bool TfrmTreeEditBase::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the tree is consumed here, so it never reaches the tree itself; other keys and
    // other objects go on to QDialog.
    if (watched == tvType && event->type() == QEvent::KeyPress && tvTypeKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace refdata
