// The code tree editor over a real lookup table: codes of new children, what the entry
// dialog writes, deleting, choosing in picker and maintenance mode, sibling order, and the
// opening configurations of every coded table.

#include "test_main.h"

#include "refdata/code_tree_openers.h"
#include "refdata/tree_edit_base.h"
#include "refdata/type_edit.h"

#include "data/session.h"
#include "data/statement.h"
#include "platform/input_method.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using platform::ScriptedUi;

namespace {

// Tests for the code tree editor against a seeded lookup table. seed writes rows and stored reads
// them back in code order. tree builds an editor with the table, field names and code format set
// before LoadTree, so rows must be seeded before it is called. node finds an item by code.
// EntryScript registers a ScriptedUi handler for the entry dialog that records what the dialog
// shows, types a name and presses save or exit. ScriptedUi collects messages, questions and shown
// dialogs, and each test compares them with the constants here exactly, trailing blanks included.
const QString kTable = QStringLiteral("会员级别");
const QString kOverflow = QStringLiteral("该结点下的子结点数将超过最大数！不能再增加结点 ");
const QString kTooDeep = QStringLiteral("分类级数已超过最大数！ ");
const QString kHasChildren = QStringLiteral("该结点包含下级子结点,不能删除！ ");
const QString kNotLeaf = QStringLiteral("不是最末级，不能选择！ ");
const QString kConfirmDelete = QStringLiteral("您真的要删除该类别吗？");

// Rows as "code=name", given as "code" (name "n<code>") or "code=name".
void seed(TestDb &db, const QStringList &rows)
{
    // A bare code gets the name "n" plus the code, so "005" is stored as "005=n005". A row with
    // '=' splits at the first '=' only, so a name may itself contain '='.
    for (const QString &row : rows) {
        const QString code = row.section(QLatin1Char('='), 0, 0);
        const QString name = row.contains(QLatin1Char('=')) ? row.section(QLatin1Char('='), 1) : QLatin1Char('n') + code;
        // The values are bound as parameters, so codes with blanks, such as " 002 ", are inserted
        // exactly as written.
        db.exec(QStringLiteral("insert into 会员级别 (代码, 会员级别) values (?, ?)"), {code, name});
    }
}

// Rows are ordered by code and joined as "code=name" so whole-table comparisons are deterministic.
QStringList stored(TestDb &db)
{
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select 代码, 会员级别 from 会员级别 order by 代码"));
    QStringList out;
    while (st.step())
        out << st.text(0) + QLatin1Char('=') + st.text(1);
    return out;
}

// The default format "3" allows a single level of three-character codes, and "33" adds a second
// level of three more. LoadTree reads the table once, so rows added later appear only through the
// editor's own actions or a fresh tree().
std::unique_ptr<refdata::TfrmTreeEditBase> tree(const QString &format = QStringLiteral("3"))
{
    auto w = std::make_unique<refdata::TfrmTreeEditBase>();
    w->TableName = kTable;
    w->CodeField = QStringLiteral("代码");
    w->NameField = QStringLiteral("会员级别");
    w->CodeFormat = format;
    w->RootCaption = QStringLiteral("会员级别");
    w->LoadTree();
    return w;
}

// Walks every item depth first and returns the first one whose code matches, or nullptr. The root
// is found with an empty code, which the "root" and "empty table" rows rely on.
QTreeWidgetItem *node(refdata::TfrmTreeEditBase &w, const QString &code)
{
    for (QTreeWidgetItemIterator it(w.tvType); *it; ++it)
        if (refdata::TfrmTreeEditBase::nodeCode(*it) == code)
            return *it;
    return nullptr;
}

QStringList childTexts(const QTreeWidgetItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

// A double-click as the mouse gives it: the view acts only on an item it saw pressed first.
void doubleClick(QTreeWidget *view, QTreeWidgetItem *item)
{
    // The item must be visible for visualItemRect to give a usable point.
    const QPoint at = view->visualItemRect(item).center();
    // The single click comes first, because the view acts on a double-click only after it has seen
    // a press on that item.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Scripts the entry dialog: records what it showed, types the text and saves or leaves.
struct EntryScript {
    // Filled in when the dialog opens, before the typed text replaces the name.
    QString shownCode, shownName, shownIme;
    void install(ScriptedUi &ui, const QString &typed, bool save)
    {
        ui.onModal<refdata::TfrmTypeEdit>([this, typed, save](QDialog *d) {
            auto *dlg = static_cast<refdata::TfrmTypeEdit *>(d);
            // The code field must be disabled, because the editor assigns the code and the user
            // cannot type it.
            QVERIFY(!dlg->edtCode->isEnabled());
            shownCode = dlg->edtCode->text();
            shownName = dlg->edtName->text();
            shownIme = platform::inputMethodOf(dlg->edtName);
            dlg->edtName->setText(typed);
            // Pressing btnExit leaves the dialog without saving, so the table stays unchanged.
            QTest::mouseClick(save ? dlg->btnSave : dlg->btnExit, Qt::LeftButton);
        });
    }
};

} // namespace

// Each slot builds its own TestDb and ScriptedUi, so no test depends on the state another leaves
// behind.
class TestTreeEdit : public QObject {
    Q_OBJECT
private slots:
    void newChildCode_data();
    void newChildCode();
    void invalidCodesHidden();
    void entryDialogOutcome_data();
    void entryDialogOutcome();
    void deleteNode_data();
    void deleteNode();
    void pickerChooses();
    void maintenanceNeverChooses();
    void siblingsByName();
    void nameWithSqlCharactersKeptExactly();
    void everyConfigurationOpens();
    void codeTakenMeanwhileBySecondSeat();
};

// On the server another seat may add a child of the same node while the name is being typed:
// the code shown is taken by then, so the next free one is saved, and nothing is reported.
void TestTreeEdit::codeTakenMeanwhileBySecondSeat()
{
    // Runs on the Postgres engine, because the test needs a second connection writing to the same
    // server while the dialog is open.
    TestDb db(data::Engine::Postgres);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    ScriptedUi ui;
    seed(db, {"001"});
    auto w = tree();
    QString shown;
    ui.onModal<refdata::TfrmTypeEdit>([&](refdata::TfrmTypeEdit *dlg) {
        shown = dlg->edtCode->text();
        data::Connection second;
        second.setServer(db.path());
        QVERIFY(second.open());
        // Takes "002" while the dialog is still open showing that code, so saving must detect the
        // clash and move on to the next free code.
        QVERIFY(second.exec(QStringLiteral("insert into 会员级别 (代码, 会员级别) values ('002', '另一座位')")));
        dlg->edtName->setText(QStringLiteral("金卡"));
        QTest::mouseClick(dlg->btnSave, Qt::LeftButton);
    });
    w->tvType->setCurrentItem(w->rootNode());
    // Called directly instead of through btnAddNew. The root is made current first because the new
    // child goes under the current item.
    w->acNewExecute();
    QCOMPARE(shown, QStringLiteral("002"));
    QVERIFY(ui.messages.isEmpty());
    QVERIFY(ui.errors.isEmpty());
    // The other seat's row keeps "002", and the typed name lands on "003" with no message or error
    // shown.
    QCOMPARE(stored(db), (QStringList{"001=n001", "002=另一座位", "003=金卡"}));
    QVERIFY(node(*w, QStringLiteral("003")));
    QCOMPARE(node(*w, QStringLiteral("003"))->text(0), QStringLiteral("金卡"));
}

void TestTreeEdit::newChildCode_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    // With no rows the first child code is "001".
    QTest::newRow("empty table") << "3" << QStringList{} << "" << "001" << "";
    // The next code is the highest existing one plus one, so 001, 002 and 005 give 006 and gaps
    // are never reused.
    QTest::newRow("after highest, gaps not reused") << "3" << QStringList{"001", "002", "005"} << "" << "006" << "";
    // "999" is the largest three-digit sequence, so nothing fits. The editor reports overflow and
    // opens no dialog.
    QTest::newRow("overflow") << "3" << QStringList{"999"} << "" << "" << kOverflow;
    // Under format "3" a child of "001" would need a second level that the format does not have.
    QTest::newRow("below an entry with one level") << "3" << QStringList{"001"} << "001" << "" << kTooDeep;
    // A non-numeric sequence such as "00a" blocks a new code silently, with no message and no
    // dialog.
    QTest::newRow("sequence not a number") << "3" << QStringList{"00a"} << "" << "" << "";
    // Only children of "001" count, namely 001001 and 001003, so the result is 001004. The row
    // 002007 belongs to another parent and is ignored.
    QTest::newRow("second level")
        << "33" << QStringList{"001", "001001", "001003", "002", "002007"} << "001" << "001004" << "";
    // If '_' acted as a LIKE wildcard, 001002 would count as a child of "0_1" and give 0_1003. The
    // expected 0_1001 shows the parent code is matched literally.
    QTest::newRow("wildcard in parent code is literal")
        << "33" << QStringList{"001", "001002", "0_1"} << "0_1" << "0_1001" << "";
}

void TestTreeEdit::newChildCode()
{
    QFETCH(QString, format);
    QFETCH(QStringList, rows);
    QFETCH(QString, parent);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    TestDb db;
    ScriptedUi ui;
    seed(db, rows);
    auto w = tree(format);
    QTreeWidgetItem *p = node(*w, parent);
    QVERIFY(p);
    w->tvType->setCurrentItem(p);

    EntryScript entry;
    // The dialog is scripted only when a code is expected. Otherwise no dialog may appear at all,
    // which ui.shown checks.
    if (!expected.isEmpty())
        entry.install(ui, QStringLiteral("新"), true);
    const QStringList before = stored(db);
    QTest::mouseClick(w->btnAddNew, Qt::LeftButton);

    if (message.isEmpty()) {
        QVERIFY(ui.messages.isEmpty());
    } else {
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].title, QStringLiteral("提示"));
        QCOMPARE(ui.messages[0].text, message);
        QCOMPARE(ui.messages[0].icon, platform::Icon::Information);
    }
    if (expected.isEmpty()) {
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(stored(db), before);
        return;
    }
    QCOMPARE(entry.shownCode, expected);
    QCOMPARE(entry.shownName, QString());
    QVERIFY(stored(db).contains(expected + QStringLiteral("=新")));
    QTreeWidgetItem *added = node(*w, expected);
    QVERIFY(added);
    QCOMPARE(added->parent(), p);
    QCOMPARE(added->text(0), QStringLiteral("新"));
    // Adding a child expands its parent so the new node is visible.
    QVERIFY(p->isExpanded());
}

void TestTreeEdit::invalidCodesHidden()
{
    TestDb db;
    ScriptedUi ui;
    // Under format "3", "01" (two characters) and "0001" (four) have the wrong length and are
    // hidden. " 002 " is trimmed and shown.
    seed(db, {"01=two", "0001=four", " 002 =padded", "003=three"});
    auto w = tree();
    QTreeWidgetItem *root = w->rootNode();
    QCOMPARE(w->tvType->topLevelItemCount(), 1);
    QCOMPARE(root->text(0), QStringLiteral("会员级别"));
    QVERIFY(root->isExpanded());
    // The root is the single top-level item, titled with RootCaption and expanded on load.
    QCOMPARE(childTexts(root), (QStringList{"padded", "three"}));
    QVERIFY(node(*w, QStringLiteral("002")));   // blanks around a code are not part of it
}

void TestTreeEdit::entryDialogOutcome_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    const QStringList unchanged{"001=甲"};
    QTest::newRow("new, 退出") << false << false << "乙" << unchanged;
    // Saving an empty name stores nothing, for a new entry and for a rename alike.
    QTest::newRow("new, empty name saved") << false << true << "" << unchanged;
    // Blank names are not trimmed: two spaces are saved as they are, under the next code "002".
    QTest::newRow("new, blanks stored as typed") << false << true << "  " << QStringList{"001=甲", "002=  "};
    QTest::newRow("rename, 退出") << true << false << "乙" << unchanged;
    QTest::newRow("rename, empty name saved") << true << true << "" << unchanged;
    QTest::newRow("rename") << true << true << "乙" << QStringList{"001=乙"};
}

void TestTreeEdit::entryDialogOutcome()
{
    QFETCH(bool, rename);
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    TestDb db;
    ScriptedUi ui;
    // Set before the dialog opens, so the dialog's name field is expected to use this operator's
    // input method.
    data::CurrentOperator().OperatorIme = QStringLiteral("五笔");
    seed(db, {"001=甲"});
    auto w = tree();
    EntryScript entry;
    entry.install(ui, typed, save);
    if (rename) {
        w->tvType->setCurrentItem(node(*w, QStringLiteral("001")));
        QTest::mouseClick(w->btnEdit, Qt::LeftButton);
        QCOMPARE(entry.shownName, QStringLiteral("甲"));
    } else {
        QTest::mouseClick(w->btnAddNew, Qt::LeftButton);
        QCOMPARE(entry.shownName, QString());
    }
    QCOMPARE(ui.shown, QStringList{"refdata::TfrmTypeEdit"});
    QCOMPARE(entry.shownIme, QStringLiteral("五笔"));
    QCOMPARE(stored(db), expected);

    // The tree shows exactly what the table holds.
    QStringList shownRows;
    for (int i = 0; i < w->rootNode()->childCount(); ++i) {
        const QTreeWidgetItem *c = w->rootNode()->child(i);
        shownRows << refdata::TfrmTreeEditBase::nodeCode(c) + QLatin1Char('=') + c->text(0);
    }
    // The tree orders siblings by name and the expected list is in code order, so the shown rows
    // are sorted before comparing.
    shownRows.sort();
    QCOMPARE(shownRows, expected);
}

void TestTreeEdit::deleteNode_data()
{
    QTest::addColumn<QString>("code");
    // Any other value is the reply to the delete confirmation: 1 for Yes, 0 for No.
    QTest::addColumn<int>("answer");   // -1: no question expected
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all{"001", "001001", "002"};
    // Deleting the root does nothing and shows no message.
    QTest::newRow("root") << "" << -1 << "" << all;
    // A node with children is refused with kHasChildren before any question is asked.
    QTest::newRow("parent") << "001" << -1 << kHasChildren << all;
    QTest::newRow("leaf, Yes") << "001001" << 1 << "" << QStringList{"001", "002"};
    QTest::newRow("leaf, No") << "002" << 0 << "" << all;
}

void TestTreeEdit::deleteNode()
{
    QFETCH(QString, code);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, remaining);

    TestDb db;
    ScriptedUi ui;
    seed(db, {"001", "001001", "002"});
    auto w = tree(QStringLiteral("33"));
    w->tvType->setCurrentItem(node(*w, code));
    // The reply is queued before the click so that the confirmation question receives it.
    if (answer >= 0)
        ui.answer(answer == 1);
    QTest::mouseClick(w->btnDel, Qt::LeftButton);

    if (answer >= 0) {
        QCOMPARE(ui.questions, QStringList{kConfirmDelete});
        // A confirmed or declined delete still leaves a message carrying the same title and icon
        // as other notices.
        QCOMPARE(ui.messages[0].title, QStringLiteral("提示"));
        QCOMPARE(ui.messages[0].icon, platform::Icon::Information);
    } else {
        QVERIFY(ui.questions.isEmpty());
        QCOMPARE(ui.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }
    QStringList codes;
    for (const QString &row : stored(db))
        codes << row.section(QLatin1Char('='), 0, 0);
    QCOMPARE(codes, remaining);
    // The tree must drop exactly the nodes that left the table and keep the rest.
    for (const QString &c : QStringList{"001", "001001", "002"})
        QCOMPARE(node(*w, c) != nullptr, remaining.contains(c));
}

void TestTreeEdit::pickerChooses()
{
    TestDb db;
    ScriptedUi ui;
    const refdata::CodeTreeConfig config = refdata::codeTreeConfig(kTable);

    // An empty tree: choosing the root closes the window with empty results.
    bool closed = false;
    ui.onModal<refdata::TfrmTreeEditBase>([&](QDialog *d) {
        auto *w = static_cast<refdata::TfrmTreeEditBase *>(d);
        QCOMPARE(w->tvType->currentItem(), w->rootNode());
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        // Pressing OK on the root of an empty tree accepts the dialog and hides it.
        closed = !w->isVisible() && w->result() == QDialog::Accepted;
    });
    // The last argument false opens picker mode, where choosing a node closes the window with a
    // result.
    refdata::CodeTreeChoice choice = refdata::openCodeTree(nullptr, config, false);
    QVERIFY(closed);
    // Accepting on the root yields no choice and an empty name.
    QVERIFY(!choice.chosen());
    QCOMPARE(choice.name, QString());

    // A parent cannot be chosen (Enter); a leaf is chosen by double-click.
    seed(db, {"001=金卡", "002=银卡"});
    bool stayedOpen = false;
    ui.onModal<refdata::TfrmTreeEditBase>([&](QDialog *d) {
        auto *w = static_cast<refdata::TfrmTreeEditBase *>(d);
        w->tvType->setFocus();
        // Return on a node that has children does not choose it. The editor shows kNotLeaf and the
        // window stays open.
        QTest::keyClick(w->tvType, Qt::Key_Return);
        stayedOpen = w->isVisible();
        QTreeWidgetItem *leaf = node(*w, QStringLiteral("002"));
        w->tvType->setCurrentItem(leaf);
        // A double-click on a leaf chooses it, and the choice carries both its code and its name.
        doubleClick(w->tvType, leaf);
    });
    choice = refdata::openCodeTree(nullptr, config, false);
    QVERIFY(stayedOpen);
    QCOMPARE(ui.texts(), QStringList{kNotLeaf});
    QCOMPARE(choice.code, QStringLiteral("002"));
    QCOMPARE(choice.name, QStringLiteral("银卡"));
}

void TestTreeEdit::maintenanceNeverChooses()
{
    TestDb db;
    ScriptedUi ui;
    seed(db, {"001=金卡"});
    bool stayedOpen = false;
    QString title;
    ui.onModal<refdata::TfrmTreeEditBase>([&](QDialog *d) {
        auto *w = static_cast<refdata::TfrmTreeEditBase *>(d);
        title = w->windowTitle();
        QTreeWidgetItem *leaf = node(*w, QStringLiteral("001"));
        w->tvType->setCurrentItem(leaf);
        doubleClick(w->tvType, leaf);
        // With the last argument true, as below, double-click, Return and OK all leave the window
        // open and show no message. Only btnClose closes it.
        QTest::keyClick(w->tvType, Qt::Key_Return);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        stayedOpen = w->isVisible();
        QTest::mouseClick(w->btnClose, Qt::LeftButton);
    });
    const refdata::CodeTreeChoice choice = refdata::openCodeTree(nullptr, refdata::codeTreeConfig(kTable), true);
    QVERIFY(stayedOpen);
    // The window title is the configuration's root caption.
    QCOMPARE(title, QStringLiteral("会员级别"));
    QVERIFY(!choice.chosen());
    QVERIFY(ui.messages.isEmpty());
}

void TestTreeEdit::siblingsByName()
{
    TestDb db;
    ScriptedUi ui;
    auto w = tree();
    EntryScript entry;
    for (const char *name : {"charlie", "alpha", "bravo"}) {
        entry.install(ui, QString::fromLatin1(name), true);
        w->tvType->setCurrentItem(w->rootNode());
        w->acNewExecute();
    }
    // Codes follow insertion order, so charlie, alpha and bravo get 001, 002 and 003.
    QCOMPARE(stored(db), (QStringList{"001=charlie", "002=alpha", "003=bravo"}));
    // Siblings are shown by name, not by code.
    QCOMPARE(childTexts(w->rootNode()), (QStringList{"alpha", "bravo", "charlie"}));

    entry.install(ui, QStringLiteral("delta"), true);
    w->tvType->setCurrentItem(node(*w, QStringLiteral("002")));
    w->acEditExecute();
    // Renaming 002 from alpha to delta moves it to its new place by name. A freshly loaded tree
    // shows the same order.
    QCOMPARE(childTexts(w->rootNode()), (QStringList{"bravo", "charlie", "delta"}));
    QCOMPARE(childTexts(tree()->rootNode()), (QStringList{"bravo", "charlie", "delta"}));

    // Chinese names by pinyin, after Latin ones, Latin without regard to case.
    for (const char *name : {"张三", "阿强", "李四", "Alpha"}) {
        entry.install(ui, QString::fromUtf8(name), true);
        w->tvType->setCurrentItem(w->rootNode());
        w->acNewExecute();
    }
    QCOMPARE(childTexts(w->rootNode()), (QStringList{"Alpha", "bravo", "charlie", "delta", "阿强", "李四", "张三"}));
}

void TestTreeEdit::nameWithSqlCharactersKeptExactly()
{
    TestDb db;
    ScriptedUi ui;
    // Quotes, LIKE wildcards, a backslash and double quotes must all be saved and shown unchanged.
    const QString name = QStringLiteral("O'Brien 50%_a\\b \"x\"");
    auto w = tree();
    EntryScript entry;
    entry.install(ui, name, true);
    w->acNewExecute();
    QCOMPARE(stored(db), QStringList{QStringLiteral("001=") + name});
    QCOMPARE(node(*tree(), QStringLiteral("001"))->text(0), name);

    // The renamed text contains statement syntax. It must be stored as a plain name, the table
    // must survive and no error may be reported.
    const QString renamed = name + QStringLiteral("'; drop table 会员级别; --");
    entry.install(ui, renamed, true);
    w->tvType->setCurrentItem(node(*w, QStringLiteral("001")));
    w->acEditExecute();
    QCOMPARE(stored(db), QStringList{QStringLiteral("001=") + renamed});
    QCOMPARE(node(*w, QStringLiteral("001"))->text(0), renamed);
    QVERIFY(ui.errors.isEmpty());
}

void TestTreeEdit::everyConfigurationOpens()
{
    TestDb db;
    ScriptedUi ui;
    QList<refdata::CodeTreeConfig> configs;
    // Covers every table reachable from the menu, plus one more table opened by name.
    for (const auto &e : refdata::codeTreeMenuEntries())
        configs << e.config;
    configs << refdata::codeTreeConfig(QStringLiteral("厂牌型号"));

    for (const refdata::CodeTreeConfig &c : configs) {
        // The table and field names come from each configuration and are quoted as identifiers.
        // Each table gets a single row "001" before it is opened.
        db.exec(QStringLiteral("insert into \"%1\" (\"%2\", \"%3\") values (?, ?)").arg(c.tableName, c.codeField, c.nameField),
                {QStringLiteral("001"), QStringLiteral("条目")});
        ui.onModal<refdata::TfrmTreeEditBase>([&](QDialog *d) {
            auto *w = static_cast<refdata::TfrmTreeEditBase *>(d);
            QCOMPARE(w->windowTitle(), c.rootCaption);
            QCOMPARE(w->rootNode()->text(0), c.rootCaption);
            QCOMPARE(childTexts(w->rootNode()), QStringList{"条目"});
            // With one row "001" in place, the next child code of the root must be "002" in every
            // configuration.
            QCOMPARE(w->NewChildCode(w->rootNode()), QStringLiteral("002"));
        });
        refdata::openCodeTree(nullptr, c, true);
    }
    // No configuration may report an error while opening its table.
    QVERIFY(ui.errors.isEmpty());
}

ROTAF_TEST_MAIN(TestTreeEdit)
#include "test_tree_edit.moc"
