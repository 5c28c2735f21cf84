// The customer editors on a real database, typed into as a clerk types: adding a member
// along the Enter chain with the pickers, the save checks with their messages and focus,
// the enabled buttons at each moment, moving through the rows, the photo box and its
// commands, the archive buttons, and the viewing openers.

#include "test_main.h"

#include "customers/archive_print.h"
#include "customers/customer_openers.h"
#include "customers/hyzlb_cx.h"
#include "customers/hyzlb_edit.h"
#include "customers/hyzlb_fhy_cx.h"
#include "customers/hyzlb_fhy_edit.h"
#include "customers/photo_box.h"
#include "customers/xstp.h"

#include "../report/pdf_words.h"
#include "customer_fixtures.h"
#include "data/session.h"
#include "history/history_window.h"
#include "listwin/record_editor.h"
#include "platform/places.h"
#include "report/designer_document.h"
#include "report/designer_window.h"
#include "report/field_list.h"
#include "report/page_canvas.h"
#include "report/property_panel.h"
#include "report/template_file.h"
#include "scripted_ui.h"
#include "typing.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>

using fixtures::addCustomer;
using fixtures::stored;
using fixtures::textOf;
using fixtures::typeInto;
using platform::ScriptedUi;

namespace {

// The clock the scripted UI pins in init(). The 操作日期 stamp in addMemberWithTheKeyboard is compared
// against "2024-05-20 10:30:00", so changing this value means changing that expectation too.
const QDateTime kNow(QDate(2024, 5, 20), QTime(10, 30, 0));

// Fills the shared q_hyzlb dataset of Dm1 with every 会员资料 row, ordered by 会员卡号. That order is why
// first, next and last reach A001, A002 and A003 in turn in the navigation tests. It returns
// load's result, and open() only warns when the load fails.
bool loadCustomers()
{
    return data::TDm1::load(data::Dm1()->q_hyzlb,
                            {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员卡号")});
}

// Names the enabled buttons in a fixed order, so one QCOMPARE against a literal list checks both
// which buttons are enabled and that no others are. Example: right after 增加 it yields {"存盘",
// "取消"}.
QStringList enabledOf(customers::CustomerEditorWindow &w)
{
    QStringList out;
    // The order of these pairs is the order of the result, so the expected lists in the tests must
    // follow it.
    const QList<QPair<QString, QPushButton *>> buttons{
        {"增加", w.bitbtn_add},     {"存盘", w.bitbtn_save},   {"取消", w.bitbtn_cancel},     {"返回", w.bitbtn_close},
        {"首", w.bitbtn_first},     {"上", w.bitbtn_prior},    {"下", w.bitbtn_next},         {"尾", w.bitbtn_last},
        {"查询", w.SpeedButton10},  {"打印档案", w.SpeedButton1}, {"设计档案", w.SpeedButton3}};
    for (const auto &[name, b] : buttons)
        if (b->isEnabled())
            out << name;
    return out;
}

// The same as enabledOf, but for the four navigation buttons only. On the first of three rows it
// yields {"下", "尾"}, and on the last it yields {"首", "上"}.
QStringList arrowsOf(customers::CustomerEditorWindow &w)
{
    QStringList out;
    for (const auto &[name, b] : QList<QPair<QString, QPushButton *>>{
             {"首", w.bitbtn_first}, {"上", w.bitbtn_prior}, {"下", w.bitbtn_next}, {"尾", w.bitbtn_last}})
        if (b->isEnabled())
            out << name;
    return out;
}

// An unreadable or missing file reads as an empty QByteArray. The photo tests use this to compare
// files byte for byte, including the backup copies.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a solid dark green JPEG of w×h pixels. A failed save is recorded by QVERIFY, which
// returns from this helper only, so the calling test goes on.
void saveImage(const QString &path, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QVERIFY(img.save(path, "JPG"));
}

} // namespace

// Each test slot gets a fresh database, a scripted UI and a temporary working folder from init(),
// and cleanup() takes them down again. The editors are opened only after the test has inserted its
// rows.
class TestCustomerEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Records the messages, questions, shown windows, previews and printed PDFs. It also answers
    // modal windows through the handlers that onModal registers before the window opens.
    std::unique_ptr<ScriptedUi> ui;
    // Becomes both the current directory and the data folder. Relative "jpg/..." photo paths and a
    // saved archive sheet therefore land here and go away with it.
    std::unique_ptr<QTemporaryDir> work;
    // Restored in cleanup() before the temporary folder is removed, so the folder is no longer the
    // current directory when it goes.
    QString oldDir;

    // Reloads the customers first, so rows added with addCustomer earlier in the test are visible;
    // a row added after open() is not. Then it builds the member or non-member editor behind the
    // common base type and runs the two setup calls before show().
    std::unique_ptr<customers::CustomerEditorWindow> open(customers::CustomerKind kind = customers::CustomerKind::Member)
    {
        if (!loadCustomers())
            qWarning("%s", qPrintable(data::Dm1()->q_hyzlb.lastError()));
        std::unique_ptr<customers::CustomerEditorWindow> w;
        if (kind == customers::CustomerKind::Member)
            w = std::make_unique<customers::TForm_hyzlb_edit>();
        else
            w = std::make_unique<customers::TForm_hyzlb_fhy_edit>();
        w->fillLicenceClasses();
        w->showPhoto();
        w->show();
        // Lets the show take effect before the test checks focus, visibility or the photo size.
        QCoreApplication::processEvents();
        return w;
    }

    // The widget with keyboard focus, but only when it lies inside this editor; otherwise nullptr.
    // Focus in some other window therefore never matches a box.
    QWidget *focused(customers::CustomerEditorWindow &w)
    {
        // The line box of an editable list is mapped to the list itself, because w->box(field)
        // returns the QComboBox.
        QWidget *f = QApplication::focusWidget();
        // The line box of an editable list counts as the list.
        if (f && qobject_cast<QComboBox *>(f->parentWidget()))
            f = f->parentWidget();
        return f == nullptr ? nullptr : (w.isAncestorOf(f) ? f : nullptr);
    }

    // Return goes to the inner line box of an editable list, because that is the widget holding
    // focus and taking keys.
    void enter(QWidget *box)
    {
        QWidget *target = box;
        if (auto *c = qobject_cast<QComboBox *>(box); c && c->lineEdit())
            target = c->lineEdit();
        QTest::keyClick(target, Qt::Key_Return);
    }

private slots:
    // If the database fails, QVERIFY returns before the rest is built, and cleanup() then resets
    // empty pointers. The two code tables get entries 001 and 002, which the pickers show as 东区/西区
    // and 交强险/车损险.
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
        ui = std::make_unique<ScriptedUi>();
        ui->pinNow(kNow);
        work = std::make_unique<QTemporaryDir>();
        oldDir = QDir::currentPath();
        QDir::setCurrent(work->path());
        platform::setDataDir(work->path());
        fixtures::addCodes(*db, QStringLiteral("会员区域"), QStringLiteral("区域名称"), {"001=东区", "002=西区"});
        fixtures::addCodes(*db, QStringLiteral("险种"), QStringLiteral("险种"), {"001=交强险", "002=车损险"});
    }
    // The shared q_hyzlb dataset outlives each test inside Dm1, so it is closed here while the
    // database still exists. The working folder is reset last, after the current directory has
    // been moved off it.
    void cleanup()
    {
        QDir::setCurrent(oldDir);
        platform::setDataDir(QString());
        data::Dm1()->q_hyzlb.close();
        ui.reset();
        db.reset();
        work.reset();
    }

    // A member typed in along the Enter chain, the zone from the code tree, the sex by its
    // button; what the table then holds.
    void addMemberWithTheKeyboard()
    {
        // No customer is stored yet, and every button, arrows included, is still expected to be
        // enabled on an empty table.
        auto w = open();
        QCOMPARE(enabledOf(*w), QStringList({"增加", "存盘", "取消", "返回", "首", "上", "下", "尾", "查询", "打印档案", "设计档案"}));
        // 增加 narrows the buttons to 存盘 and 取消 until the row is saved or dropped.
        QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
        QCOMPARE(enabledOf(*w), QStringList({"存盘", "取消"}));
        // A new row in the member editor starts with 客户类别 set to 会员; the non-member editor starts
        // with 非会员.
        QCOMPARE(textOf(w->box(QStringLiteral("客户类别"))), QStringLiteral("会员"));
        QCOMPARE(focused(*w), w->box(QStringLiteral("会员卡号")));

        // The order of this list is the Enter chain: each box must hold focus before it is typed
        // into. The three date spellings are all stored as "yyyy-MM-dd 00:00:00". For example,
        // "20241231" becomes "2024-12-31 00:00:00" and "2024-1-2" becomes "2024-01-02 00:00:00".
        const QList<QPair<QString, QString>> typed{
            {"会员卡号", "a100"},       {"级别开始日期", "2024-01-01"}, {"级别结束日期", "20241231"},
            {"档案编号", "da1"},        {"会员类别", "b类"},            {"入会时间", "2024-1-2"},
            {"应收会费", "1200"},       {"实收会费", "1000.5"},         {"会员姓名", "王小明"},
            {"出生日期", "1980-03-15"}, {"身份证号", "110101198003150011"},
        };
        for (const auto &[field, text] : typed) {
            QCOMPARE(focused(*w), w->box(field));
            QWidget *box = focused(*w);
            // For a list, the text goes to its line box, which is where typed keys arrive.
            fixtures::typeText(qobject_cast<QComboBox *>(box) ? qobject_cast<QComboBox *>(box)->lineEdit() : box, text);
            enter(w->box(field));
        }
        // The chain ends in 身份证号.
        QCOMPARE(focused(*w), w->box(QStringLiteral("身份证号")));
        // The lower-case Latin letters typed in come back upper case: "a100" becomes "A100" and
        // "b类" becomes "B类". The same happens to 档案编号, where "da1" is stored as "DA1".
        QCOMPARE(textOf(w->box(QStringLiteral("会员卡号"))), QStringLiteral("A100"));
        QCOMPARE(textOf(w->box(QStringLiteral("会员类别"))), QStringLiteral("B类"));

        // The handler is registered before the picker opens, so the modal picker is answered by
        // choosing code 001, which shows as 东区.
        ui->onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) { fixtures::chooseCode(t, QStringLiteral("001")); });
        w->pickAction(QStringLiteral("所属区域"))->trigger();
        QCOMPARE(textOf(w->box(QStringLiteral("所属区域"))), QStringLiteral("东区"));
        // RadioButton2 is the button stored as 女, as the check of 性别 below expects.
        fixtures::clickRadio(w->RadioButton2);
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        // The success message is expected to come with the Warning icon.
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        QCOMPARE(ui->messages.constLast().icon, platform::Icon::Warning);

        const QString card = QStringLiteral("A100");
        QCOMPARE(stored(*db, card, "档案编号").toString(), QStringLiteral("DA1"));
        QCOMPARE(stored(*db, card, "客户类别").toString(), QStringLiteral("会员"));
        QCOMPARE(stored(*db, card, "会员类别").toString(), QStringLiteral("B类"));
        QCOMPARE(stored(*db, card, "级别开始日期").toString(), QStringLiteral("2024-01-01 00:00:00"));
        QCOMPARE(stored(*db, card, "级别结束日期").toString(), QStringLiteral("2024-12-31 00:00:00"));
        QCOMPARE(stored(*db, card, "入会时间").toString(), QStringLiteral("2024-01-02 00:00:00"));
        QCOMPARE(stored(*db, card, "应收会费").toDouble(), 1200.0);
        QCOMPARE(stored(*db, card, "实收会费").toDouble(), 1000.5);
        QCOMPARE(stored(*db, card, "会员姓名").toString(), QStringLiteral("王小明"));
        QCOMPARE(stored(*db, card, "所属区域").toString(), QStringLiteral("东区"));
        QCOMPARE(stored(*db, card, "性别").toString(), QStringLiteral("女"));
        // 照片 is filled with the card number plus ".jpg" even though no picture was chosen.
        QCOMPARE(stored(*db, card, "照片").toString(), QStringLiteral("A100.jpg"));
        // The save stamps 操作员 with the logged-in operator's name and 操作日期 with the pinned clock.
        QCOMPARE(stored(*db, card, "操作员").toString(), data::CurrentOperator().OperatorName);
        QCOMPARE(stored(*db, card, "操作日期").toString(), QStringLiteral("2024-05-20 10:30:00"));
        QCOMPARE(enabledOf(*w), QStringList({"增加", "存盘", "取消", "返回", "首", "上", "下", "尾", "查询", "打印档案", "设计档案"}));
    }

    // Each row gives the editor kind, the focused box and the box Return should move to. The last
    // two rows show that 客户类别 ends the chain in the member editor but moves on in the non-member
    // editor.
    void enterChains_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");   // empty: the focus stays
        QTest::newRow("last of chain two continues chain one") << true << "备注" << "会员卡号";
        QTest::newRow("phone starts chain two") << true << "会员联系电话" << "会员联系地址";
        QTest::newRow("licence check to plate") << true << "驾驶证换证时间" << "车牌号";
        QTest::newRow("owner to engine") << true << "车主" << "发动机号";
        QTest::newRow("compulsory from to commercial due") << true << "交强险购买时间" << "保险截止时间";
        QTest::newRow("compulsory due to vessel tax") << true << "交强险截止时间" << "车船税购买时间";
        QTest::newRow("identity card stays") << true << "身份证号" << "";
        QTest::newRow("kind stays in the member editor") << true << "客户类别" << "";
        QTest::newRow("insurance types stay") << true << "险种" << "";
        QTest::newRow("a picker field stays") << true << "所属区域" << "";
        QTest::newRow("kind moves on in the non-member editor") << false << "客户类别" << "会员联系电话";
    }
    // One stored customer gives the editor a row in browse state. Focus is set by the program and
    // checked before Return is sent, so the move is measured from a known box.
    void enterChains()
    {
        QFETCH(bool, member);
        QFETCH(QString, from);
        QFETCH(QString, to);
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "客户类别=会员"});
        auto w = open(member ? customers::CustomerKind::Member : customers::CustomerKind::NonMember);
        QWidget *box = w->box(from);
        QVERIFY(box);
        box->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focused(*w), box);
        enter(box);
        QCOMPARE(focused(*w), to.isEmpty() ? box : w->box(to));
        // Enter never presses a button of the form by itself.
        QVERIFY(ui->messages.isEmpty());
        QVERIFY(w->isVisible());
    }

    // Each row gives whether a new row is added, the field=value pairs typed in, the one message
    // expected, and the box that should then hold focus; an empty focus means the save succeeds.
    // The plate row types A123 while A002 holds A1234, and it is still refused as 重复.
    void saveChecks_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("stored member unchanged") << false << QStringList() << "存盘完毕！" << "";
        QTest::newRow("card of another member while adding")
            << true << QStringList{"会员卡号=A002", "会员姓名=乙"} << "会员卡号重复,请重新输入!" << "会员卡号";
        QTest::newRow("card of another member while editing")
            << false << QStringList{"会员卡号=A002"} << "会员卡号重复,请重新输入!" << "会员卡号";
        QTest::newRow("plate inside a stored plate")
            << true << QStringList{"会员卡号=A009", "会员姓名=乙", "档案编号=D9", "车牌号=A123"} << "车牌号重复,请重新输入!"
            << "车牌号";
        QTest::newRow("level start without end")
            << false << QStringList{"级别开始日期=2010-01-01"} << "级别结束日期小于级别开始日期,请重新输入!" << "级别开始日期";
        QTest::newRow("no name") << false << QStringList{"会员姓名="} << "会员姓名不能为空,请重新输入!" << "会员姓名";
        QTest::newRow("a date that is no date")
            << false << QStringList{"入会时间=2024-13-45"} << "入会时间格式不正确,请重新输入!" << "入会时间";
        QTest::newRow("a card that would name a file elsewhere")
            << false << QStringList{"会员卡号=../A1"} << "会员卡号不能含有 / \\ .. 或控制字符,请重新输入!" << "会员卡号";
    }
    // A001 and A002 are stored, and A001 is shown first because of the ordering. A001's plate B777
    // shares no text with A123, so the refusal in the plate row can only come from A002.
    void saveChecks()
    {
        QFETCH(bool, adding);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "客户类别=会员", "所属区域=东区", "性别=男", "档案编号=D1",
                          "车牌号=B777"});
        addCustomer(*db, {"会员卡号=A002", "会员姓名=乙", "客户类别=会员", "所属区域=东区", "性别=男", "档案编号=D2",
                          "车牌号=A1234"});
        auto w = open();
        // The table's row count before the save, so a refused save can be shown to have written
        // nothing.
        const int rows = fixtures::customerCount(*db);
        // When adding, 所属区域 and the sex are filled in as well, so that only the check under test
        // refuses the save.
        if (adding) {
            QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
            typed << "所属区域=东区";
            fixtures::clickRadio(w->RadioButton1);
        }
        for (const QString &p : typed) {
            const qsizetype eq = p.indexOf(QLatin1Char('='));
            QWidget *box = w->box(p.left(eq));
            // A read-only line box is a picker's field and cannot take typing, so its text is set
            // directly.
            if (auto *e = qobject_cast<QLineEdit *>(box); e && e->isReadOnly())
                e->setText(p.mid(eq + 1));   // a picker's field, as a pick would fill it
            else
                typeInto(box, p.mid(eq + 1));
        }
        // Snapshot of the enabled buttons, which a refused save must leave as they are.
        const QStringList before = enabledOf(*w);
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{message});
        // The stored member saved unchanged: afterwards the dataset is back in Browse.
        if (focus.isEmpty()) {
            QCOMPARE(data::Dm1()->q_hyzlb.state(), data::Dataset::State::Browse);
            return;
        }
        // Duplicate-value refusals are expected with the Information icon, and all other refusals
        // with Warning.
        QCOMPARE(ui->messages.constLast().icon,
                 message.contains(QStringLiteral("重复")) ? platform::Icon::Information : platform::Icon::Warning);
        QCOMPARE(focused(*w), w->box(focus));
        // A refused save changes nothing: the row stays as typed, the buttons as they were.
        QVERIFY(data::Dm1()->q_hyzlb.isEditing());
        QCOMPARE(enabledOf(*w), before);
        QCOMPARE(fixtures::customerCount(*db), rows);
    }

    // "接收短信提醒": a new customer starts ticked (as the stored default), unticking stores no,
    // and a customer who declined shows unticked.
    void reminderMessagesBox()
    {
        // A001 is stored with 短信提醒=0, so the box starts unticked. The steps run in order: 增加 ticks
        // it for the new row, 取消 returns to A001 unticked, and ticking it then saving stores 1.
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "所属区域=东区", "性别=男", "档案编号=D1", "短信提醒=0"});
        auto w = open();
        auto *box = qobject_cast<QCheckBox *>(w->box(QStringLiteral("短信提醒")));
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), QStringLiteral("接收短信提醒"));
        QVERIFY(!box->isChecked());
        QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QTest::mouseClick(w->bitbtn_cancel, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        box->setChecked(true);
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        QCOMPARE(stored(*db, "A001", "短信提醒").toInt(), 1);
    }

    // After 增加, 返回 is disabled. 取消 removes the half-typed X1 from both the table and the dataset,
    // shows A001 again and restores every button.
    void addThenCancel()
    {
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲"});
        auto w = open();
        QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
        QVERIFY(!w->bitbtn_close->isEnabled());
        typeInto(w->box(QStringLiteral("会员卡号")), QStringLiteral("X1"));
        QTest::mouseClick(w->bitbtn_cancel, Qt::LeftButton);
        QCOMPARE(fixtures::customerCount(*db), 1);
        QCOMPARE(data::Dm1()->q_hyzlb.recordCount(), 1);
        QCOMPARE(textOf(w->box(QStringLiteral("会员卡号"))), QStringLiteral("A001"));
        QCOMPARE(enabledOf(*w), QStringList({"增加", "存盘", "取消", "返回", "首", "上", "下", "尾", "查询", "打印档案", "设计档案"}));
    }

    // 增加, 查询 and 返回 throw typing away only on the operator's word, and none of them
    // stores it: 否 keeps it on screen for 存盘 and its checks. (查询 once stored it without
    // checks or stamps, a name no save takes included.)
    void commandsAskBeforeDroppingTyping_data()
    {
        // The command is a button's object name, found with findChild. The drop flag is the answer
        // given to the question the button asks.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("drop");
        QTest::newRow("增加, 否") << "bitbtn_add" << false;
        QTest::newRow("查询, 否") << "SpeedButton10" << false;
        QTest::newRow("查询, 是") << "SpeedButton10" << true;
        QTest::newRow("返回, 否") << "bitbtn_close" << false;
    }
    // Emptying 会员姓名 leaves a change that 存盘 would refuse. 操作员=张三 shows that no command stamps or
    // stores the row.
    void commandsAskBeforeDroppingTyping()
    {
        QFETCH(QString, command);
        QFETCH(bool, drop);
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "操作员=张三"});
        auto w = open();
        typeInto(w->box(QStringLiteral("会员姓名")), QString());
        const QStringList before = enabledOf(*w);
        ui->answer(drop);
        bool searched = false;
        // Only after 是 does 查询 go on to open the search window, which the handler then rejects at
        // once.
        if (drop)
            ui->onModal<customers::TForm_hyzlb_cx>([&searched](customers::TForm_hyzlb_cx *s) {
                searched = true;
                s->reject();
            });
        QTest::mouseClick(w->findChild<QPushButton *>(command), Qt::LeftButton);
        // The question text ends in a space and must match exactly.
        QCOMPARE(ui->questions, QStringList{QStringLiteral("当前记录的修改还没有存盘，放弃这些修改吗? ")});
        QCOMPARE(searched, drop);
        QCOMPARE(stored(*db, "A001", "会员姓名").toString(), QStringLiteral("甲"));
        QCOMPARE(stored(*db, "A001", "操作员").toString(), QStringLiteral("张三"));
        // After 是 the stored 甲 shows again; after 否 the emptied box is kept as typed.
        QCOMPARE(textOf(w->box(QStringLiteral("会员姓名"))), drop ? QStringLiteral("甲") : QString());
        QVERIFY(w->isVisible());
        if (!drop) {
            QCOMPARE(enabledOf(*w), before);
            // Either the dataset or the editor may hold the pending change; either one counts.
            QVERIFY(data::Dm1()->q_hyzlb.isEditing() || w->editor()->isDirty());
        }
    }

    // 性别 is the button checked, however it came to be: a click, the keyboard, a screen
    // reader's toggle (QAccessible), or the program.
    void sexStoredHoweverChosen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("space key") << "key";
        QTest::newRow("accessible toggle") << "toggle";
        QTest::newRow("set checked") << "set";
    }
    // A001 is stored as 男, so RadioButton1 starts checked. Each of the four ways must move the
    // check to RadioButton2 and make the save store 女.
    void sexStoredHoweverChosen()
    {
        QFETCH(QString, how);
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "所属区域=东区", "性别=男", "档案编号=D1"});
        auto w = open();
        QVERIFY(w->RadioButton1->isChecked());
        QRadioButton *woman = w->RadioButton2;
        if (how == QLatin1String("click")) {
            fixtures::clickRadio(woman);
        } else if (how == QLatin1String("key")) {
            woman->setFocus();
            QTest::keyClick(woman, Qt::Key_Space);
        } else if (how == QLatin1String("toggle")) {
            // The screen-reader route: the radio must offer the toggle action through QAccessible
            // before it is invoked.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(woman);
            QVERIFY(a && a->actionInterface());
            QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        } else {
            woman->setChecked(true);
        }
        QVERIFY(woman->isChecked());
        QVERIFY(!w->RadioButton1->isChecked());
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        QCOMPARE(stored(*db, "A001", "性别").toString(), QStringLiteral("女"));
    }

    // Moving on stores what was typed as it stands: no checks, no stamps.
    void movingStoresWithoutChecks()
    {
        // Three rows in card order, with A001 carrying 操作员=张三 so a stamp would show.
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "操作员=张三"});
        addCustomer(*db, {"会员卡号=A002", "会员姓名=乙"});
        addCustomer(*db, {"会员卡号=A003", "会员姓名=丙"});
        auto w = open();
        QTest::mouseClick(w->bitbtn_first, Qt::LeftButton);
        QCOMPARE(arrowsOf(*w), QStringList({"下", "尾"}));
        // Emptying the name and pressing 下 stores the empty name without any message, and 操作员
        // stays 张三.
        typeInto(w->box(QStringLiteral("会员姓名")), QString());
        QTest::mouseClick(w->bitbtn_next, Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(stored(*db, "A001", "会员姓名").toString(), QString());
        QCOMPARE(stored(*db, "A001", "操作员").toString(), QStringLiteral("张三"));
        QCOMPARE(textOf(w->box(QStringLiteral("会员卡号"))), QStringLiteral("A002"));
        QCOMPARE(arrowsOf(*w), QStringList({"首", "上", "下", "尾"}));
        QTest::mouseClick(w->bitbtn_next, Qt::LeftButton);
        // The second 下 is pressed on A003, the last row, so the editor stays there; 上 on A001
        // likewise stays put.
        QTest::mouseClick(w->bitbtn_next, Qt::LeftButton);   // runs into the end
        QCOMPARE(textOf(w->box(QStringLiteral("会员卡号"))), QStringLiteral("A003"));
        QCOMPARE(arrowsOf(*w), QStringList({"首", "上"}));
        QTest::mouseClick(w->bitbtn_first, Qt::LeftButton);
        QTest::mouseClick(w->bitbtn_prior, Qt::LeftButton);  // runs into the beginning
        QCOMPARE(textOf(w->box(QStringLiteral("会员卡号"))), QStringLiteral("A001"));
        QCOMPARE(arrowsOf(*w), QStringList({"下", "尾"}));
    }

    // "修改记录": the shown customer's changes only, and a name put back shows in the editor.
    void historyOfTheShownCustomer()
    {
        // Renaming A002 with an UPDATE gives it two history entries. Each collected row is 动作
        // followed by 旧值, so the insert contributes "增加" with nothing after it.
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲"});
        addCustomer(*db, {"会员卡号=A002", "会员姓名=乙"});
        db->exec(QStringLiteral("UPDATE 会员资料 SET 会员姓名 = '乙乙' WHERE 会员卡号 = 'A002'"));
        auto w = open();
        // 尾 moves to A002, the customer whose history is expected.
        QTest::mouseClick(w->bitbtn_last, Qt::LeftButton);
        QCOMPARE(textOf(w->box(QStringLiteral("会员卡号"))), QStringLiteral("A002"));
        auto *button = w->findChild<QPushButton *>(QStringLiteral("bitbtn_history"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("修改记录"));
        // Answers yes to the question the restore asks.
        ui->answer(true);
        QStringList rows;
        ui->onModal<history::TForm_xgjl>([&](history::TForm_xgjl *h) {
            // The title carries the current name, 乙乙, not the old one.
            QCOMPARE(h->windowTitle(), QStringLiteral("修改记录 - 乙乙"));
            data::Dataset &d = h->dataset();
            for (d.first(); !d.eof(); d.next())
                rows << d.asString(QStringLiteral("动作")) + d.asString(QStringLiteral("旧值"));
            // Back to the first, newest entry, the rename, so the restore puts 乙 back.
            d.first();
            h->runCommand(QStringLiteral("bitbtn_restore"));
            h->runCommand(QStringLiteral("bitbtn_return"));
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The extra parentheses keep the comma inside the list from splitting QCOMPARE's
        // arguments.
        QCOMPARE(rows, (QStringList{QStringLiteral("修改乙"), QStringLiteral("增加")}));
        QCOMPARE(ui->lastText(), QStringLiteral("恢复完毕！"));
        QCOMPARE(stored(*db, "A002", "会员姓名").toString(), QStringLiteral("乙"));
        // The editor shows the restored name once the history window has closed, without being
        // reopened.
        QCOMPARE(textOf(w->box(QStringLiteral("会员姓名"))), QStringLiteral("乙"));
    }

    void stoppedShowsInvalid()
    {
        // Only A001 is stopped, so Label_sx shows on open and hides after 下 moves to A002.
        addCustomer(*db, {"会员卡号=A001", "停用=1"});
        addCustomer(*db, {"会员卡号=A002", "停用=0"});
        auto w = open();
        QVERIFY(w->Label_sx->isVisible());
        QTest::mouseClick(w->bitbtn_next, Qt::LeftButton);
        QVERIFY(!w->Label_sx->isVisible());
    }

    void insuranceTypesCollect()
    {
        addCustomer(*db, {"会员卡号=A001"});
        auto w = open();
        // Two picks of 险种 accumulate joined by ";": 001 and then 002 give "交强险;车损险", in the order
        // picked.
        ui->onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) { fixtures::chooseCode(t, QStringLiteral("001")); });
        w->pickAction(QStringLiteral("险种"))->trigger();
        ui->onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) { fixtures::chooseCode(t, QStringLiteral("002")); });
        w->pickAction(QStringLiteral("险种"))->trigger();
        QCOMPARE(textOf(w->box(QStringLiteral("险种"))), QStringLiteral("交强险;车损险"));
        // Closed without a pick: nothing changes.
        ui->onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) { QTest::mouseClick(t->btnClose, Qt::LeftButton); });
        w->pickAction(QStringLiteral("所属区域"))->trigger();
        QCOMPARE(textOf(w->box(QStringLiteral("所属区域"))), QString());
    }

    void clearCommandEmptiesItsField()
    {
        // The save must pass its checks, so the row carries the name, region, sex and 档案编号 that
        // those checks ask for.
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "所属区域=东区", "性别=男", "合作单位=某单位", "档案编号=D1"});
        auto w = open();
        w->clearAction(QStringLiteral("合作单位"))->trigger();
        QCOMPARE(textOf(w->box(QStringLiteral("合作单位"))), QString());
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        // stored() reads NULL as an invalid QVariant, so this expects an empty string in the
        // column rather than NULL.
        QCOMPARE(stored(*db, "A001", "合作单位"), QVariant(QString()));
    }

    void photos()
    {
        // A001 has a real 800×600 picture, A002 a file that is not a picture, and A003 no file at
        // all.
        QDir().mkpath(QStringLiteral("jpg"));
        saveImage(QStringLiteral("jpg/A001.jpg"), 800, 600);
        QFile broken(QStringLiteral("jpg/A002.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("no picture");
        broken.close();
        addCustomer(*db, {"会员卡号=A001", "照片=A001.jpg"});
        addCustomer(*db, {"会员卡号=A002", "照片=A002.jpg"});
        addCustomer(*db, {"会员卡号=A003", "会员姓名=丙", "所属区域=东区", "性别=男", "档案编号=D3"});
        auto w = open();
        QVERIFY(!w->Image1->isEmpty());
        // The shown image is scaled down to the box's width in device pixels.
        QVERIFY(w->Image1->image().width() <= w->Image1->width() * w->Image1->devicePixelRatioF());

        bool fullScreen = false;
        // The full-screen viewer must get the picture, and a double-click on it must close it.
        ui->onModal<customers::TForm_xstp>([&](customers::TForm_xstp *x) {
            fullScreen = !x->Image1->isEmpty();
            QTest::mouseDClick(x->Image1, Qt::LeftButton);
            QVERIFY(!x->isVisible());
        });
        w->N_fullScreen->trigger();
        QVERIFY(fullScreen);

        QTest::mouseClick(w->bitbtn_next, Qt::LeftButton);
        // A picture that cannot be read leaves the box empty without any message, while
        // SpeedButton2 then reports the file by name.
        QVERIFY(w->Image1->isEmpty());   // not a picture: an empty box, silently
        QVERIFY(ui->messages.isEmpty());
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
        QVERIFY(ui->lastText().endsWith(QStringLiteral("A002.jpg图形文件无法显示!")));

        QTest::mouseClick(w->bitbtn_next, Qt::LeftButton);
        ui->clear();
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
        // A003 stores no 照片, so the message names the jpg folder with a trailing separator and no
        // file name.
        QCOMPARE(ui->texts(),
                 QStringList{QDir::toNativeSeparators(work->filePath(QStringLiteral("jpg")) + QLatin1Char('/'))
                             + QStringLiteral("图形文件不存在!")});
        ui->clear();
        w->N_fullScreen->trigger();
        QVERIFY(ui->lastText().endsWith(QStringLiteral("图形文件不存在!")));

        // A chosen picture is shown at once and becomes the customer's photo file when the
        // row is saved (照片 empty: the name of the stored card number).
        const QString png = work->filePath(QStringLiteral("chosen.png"));
        QImage img(300, 200, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(png, "PNG"));
        // chooseFile sets what the next file dialog returns. The PNG is shown at once, but
        // jpg/A003.jpg appears only with the save, and it is a JPEG even though the source is a
        // PNG.
        ui->chooseFile(png);
        w->N_choosePhoto->trigger();
        QVERIFY(!w->Image1->isEmpty());
        QVERIFY(!QFileInfo::exists(QStringLiteral("jpg/A003.jpg")));
        ui->clear();
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        QCOMPARE(QImageReader(QStringLiteral("jpg/A003.jpg")).format(), QByteArray("jpeg"));
        QVERIFY(!w->Image1->isEmpty());
    }

    // The photo commands work on the row the table holds, under the name the table holds: a
    // card number typed over another customer's never reaches that customer's photo. A chosen
    // picture replaces the photo when the row is saved, 取消 drops it, and every photo that
    // is replaced or removed is kept.
    void chosenPhotoWaitsForTheSave()
    {
        QDir().mkpath(QStringLiteral("jpg"));
        // Two photos of different sizes, so the tests can tell whose file was touched. own and
        // other keep their bytes.
        saveImage(QStringLiteral("jpg/A001.jpg"), 80, 60);
        saveImage(QStringLiteral("jpg/A002.jpg"), 40, 30);
        const QByteArray own = contentsOf(QStringLiteral("jpg/A001.jpg"));
        const QByteArray other = contentsOf(QStringLiteral("jpg/A002.jpg"));
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "所属区域=东区", "性别=男", "档案编号=D1", "照片=A001.jpg"});
        addCustomer(*db, {"会员卡号=A002", "会员姓名=乙", "所属区域=东区", "性别=男", "档案编号=D2", "照片=A002.jpg"});
        // A 300×200 PNG and a 120×90 JPEG to choose, so both the converted and the copied case are
        // covered.
        const QString first = work->filePath(QStringLiteral("first.png"));
        QImage blue(300, 200, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(first, "PNG"));
        const QString second = work->filePath(QStringLiteral("second.jpg"));
        saveImage(second, 120, 90);
        auto w = open();

        // Typing A002 over A001's card and choosing a picture must not touch A002's photo. The
        // save is refused as a duplicate, and 取消 shows A001's file again, with both files
        // unchanged.
        typeInto(w->box(QStringLiteral("会员卡号")), QStringLiteral("A002"));
        ui->chooseFile(first);
        w->N_choosePhoto->trigger();
        QCOMPARE(w->Image1->file(), first);
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("会员卡号重复,请重新输入!")});
        QTest::mouseClick(w->bitbtn_cancel, Qt::LeftButton);
        QVERIFY(w->Image1->file().endsWith(QStringLiteral("/jpg/A001.jpg")));
        QCOMPARE(contentsOf(QStringLiteral("jpg/A002.jpg")), other);
        QCOMPARE(contentsOf(QStringLiteral("jpg/A001.jpg")), own);

        ui->clear();
        QByteArray shown = own;
        // Each chosen picture leaves jpg/A001.jpg as it was until 存盘; after the save, shown holds
        // the new bytes.
        for (const QString &chosen : {first, second}) {
            ui->chooseFile(chosen);
            w->N_choosePhoto->trigger();
            QCOMPARE(contentsOf(QStringLiteral("jpg/A001.jpg")), shown);   // not before the save
            QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
            shown = contentsOf(QStringLiteral("jpg/A001.jpg"));
        }
        QCOMPARE(ui->texts(), QStringList(2, QStringLiteral("存盘完毕！")));
        // The chosen JPEG is stored as it is; the PNG chosen before it was converted.
        QCOMPARE(shown, contentsOf(second));                                 // a JPEG as it is
        // Each replaced photo is kept under a new name: the original as A001.jpg.bak and the
        // converted 300×200 PNG as A001.jpg-2.bak.
        QCOMPARE(contentsOf(QStringLiteral("jpg/A001.jpg.bak")), own);
        QCOMPARE(QImage(QStringLiteral("jpg/A001.jpg-2.bak")).size(), QSize(300, 200));

        // Removing asks first and keeps the photo too.
        ui->clear();
        // Removing after 是 deletes jpg/A001.jpg and keeps the last photo as A001.jpg-3.bak. A002's
        // file stays untouched.
        ui->answer(true);
        w->N_removePhoto->trigger();
        QCOMPARE(ui->questions, QStringList{QStringLiteral("要删除当前客户的照片吗? ")});
        QVERIFY(!QFileInfo::exists(QStringLiteral("jpg/A001.jpg")));
        QVERIFY(w->Image1->isEmpty());
        QCOMPARE(contentsOf(QStringLiteral("jpg/A001.jpg-3.bak")), contentsOf(second));
        QCOMPARE(contentsOf(QStringLiteral("jpg/A002.jpg")), other);
    }

    // The photo commands refuse, with their message and before any dialog, where the row
    // cannot be saved by this operator, is not stored yet, or has no stored card number.
    void photoCommandsRefused_data()
    {
        // Each row gives the card, whether the login has the edit right, whether 增加 is pressed
        // first, the command's object name, and the one message expected. An empty card stores 照片
        // as ".jpg".
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("editRight");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        const QString noRight = QStringLiteral("对不起，您没有操作权限！");
        const QString unsaved = QStringLiteral("当前记录还没有存盘,请先存盘再处理照片!");
        QTest::newRow("choose without the edit right") << "A001" << false << false << "N_choosePhoto" << noRight;
        QTest::newRow("remove without the edit right") << "A001" << false << false << "N_removePhoto" << noRight;
        QTest::newRow("choose while adding") << "A001" << true << true << "N_choosePhoto" << unsaved;
        QTest::newRow("remove while adding") << "A001" << true << true << "N_removePhoto" << unsaved;
        QTest::newRow("choose without a stored card number")
            << "" << true << false << "N_choosePhoto" << "当前记录没有存盘的会员卡号,不能处理照片!";
    }
    void photoCommandsRefused()
    {
        QFETCH(QString, card);
        QFETCH(bool, editRight);
        QFETCH(bool, adding);
        QFETCH(QString, command);
        QFETCH(QString, message);
        // A login holding only 日常业务增加权 stands for a clerk without the edit right.
        if (!editRight)
            TestDb::loginAs(QStringLiteral("录入员"), {QStringLiteral("日常业务增加权")});
        QDir().mkpath(QStringLiteral("jpg"));
        // The photo file is named after the card, so the empty-card row writes jpg/.jpg.
        const QString file = QStringLiteral("jpg/") + card + QStringLiteral(".jpg");
        saveImage(file, 80, 60);
        const QByteArray photo = contentsOf(file);
        addCustomer(*db, {"会员卡号=" + card, "会员姓名=甲", "照片=" + card + ".jpg"});
        auto w = open();
        if (adding)
            QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
        w->findChild<QAction *>(command)->trigger();
        QCOMPARE(ui->texts(), QStringList{message});
        // The refusal comes before any file dialog or question, and the photo file keeps its
        // bytes.
        QVERIFY(ui->fileRequests.isEmpty());
        QVERIFY(ui->questions.isEmpty());
        QCOMPARE(contentsOf(file), photo);
    }

    // 打印档案 prints the sheet in effect through the preview titled 借款单. 设计档案 opens it in
    // the designer: a field placed from the field list, worded in the property panel, moved
    // with the arrow keys and saved goes to the data folder, reads back as placed and prints
    // from then on; the delivered sheet stays as it was.
    void archiveSheet()
    {
        addCustomer(*db, {"会员卡号=A001", "会员姓名=张三", "车牌号=沪A12345"});
        auto w = open();
        // The sheet in effect before any design, and its bytes, which must survive the design
        // unchanged.
        const QString delivered = customers::archiveTemplatePath(customers::CustomerKind::Member);
        const QByteArray deliveredBytes = contentsOf(delivered);
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(ui->previewTitles, QStringList{QStringLiteral("借款单")});
        // The delivered sheet has no "牌照：" text, so finding it later proves the edited sheet is
        // the one printed.
        QVERIFY(!PdfDoc::read(ui->printedPdfs.value(0)).pages.value(0).contains(QStringLiteral("牌照：")));

        int placed = -1;
        ui->onModal<report::DesignerWindow>([&](report::DesignerWindow *d) {
            // Clearing the selection first means that the item selected after the double-click is
            // the one just placed.
            d->document()->select(-1);
            report::FieldList *list = d->fieldList();
            QListWidgetItem *plate = list->findItems(QStringLiteral("车牌号"), Qt::MatchExactly).value(0);
            QVERIFY(plate);
            list->scrollToItem(plate);
            // A double-click as the toolkit delivers it: a click, then the second press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(plate).center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(plate).center());
            // The index of the placed item, used to find it again in the file read back.
            placed = d->document()->selected();
            QVERIFY(d->document()->selectedItem());
            QCOMPARE(d->document()->selectedItem()->text, QStringLiteral("[车牌号]"));
            auto *content = d->properties()->findChild<QLineEdit *>(QStringLiteral("内容"));
            QVERIFY(content);
            content->setFocus();
            retype(content, QStringLiteral("牌照：[车牌号]"));
            d->canvas()->setFocus();
            // Ten Down presses move the selected item. Its box is read back from the saved file
            // below.
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(d->canvas(), Qt::Key_Down);
            auto *tools = d->findChild<QToolBar *>(QStringLiteral("toolBar"));
            QTest::mouseClick(tools->widgetForAction(d->findChild<QAction *>(QStringLiteral("action_save"))),
                              Qt::LeftButton);
            // The save through the toolbar button clears the modified flag.
            QVERIFY(!d->document()->isModified());
        });
        QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty());
        QVERIFY(placed >= 0);

        const QString edited = work->filePath(QStringLiteral("会员档案.frf"));
        // After the save, the sheet in effect is the copy in the data folder, here the working
        // folder.
        QCOMPARE(customers::archiveTemplatePath(customers::CustomerKind::Member), edited);
        QCOMPARE(contentsOf(delivered), deliveredBytes);
        const auto reread = report::TemplateFile::load(edited);
        QVERIFY(reread);
        QCOMPARE(reread->items.value(placed).text, QStringLiteral("牌照：[车牌号]"));
        QCOMPARE(reread->items.value(placed).box, QRectF(10, 15, 40, 7));

        // Printing again uses the edited sheet, so the field shows the row's plate after "牌照：".
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QCOMPARE(ui->previewTitles.size(), 2);
        const QString page = PdfDoc::read(ui->printedPdfs.value(1)).pages.value(0);
        QVERIFY2(page.contains(QStringLiteral("牌照：沪A12345")), qPrintable(page));
        QVERIFY(ui->messages.isEmpty());
    }

    // A sheet in the data folder that cannot be read is refused by both buttons, and left as it is.
    void damagedArchiveSheet()
    {
        addCustomer(*db, {"会员卡号=A001"});
        // A sheet cut off in the middle of its item list, written under the name that an edited
        // sheet takes in the data folder.
        const QByteArray damaged("{\"format\": \"rotaf-report\", \"version\": 1, \"items\": [");
        QFile file(work->filePath(QStringLiteral("会员档案.frf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        auto w = open();
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
        // Both buttons give the same message; no preview and no window open, and the file keeps
        // its bytes.
        QCOMPARE(ui->texts(), QStringList(2, QStringLiteral("打印文件被破坏，请与程序员联系！")));
        QVERIFY(ui->previewTitles.isEmpty());
        QVERIFY(ui->shown.isEmpty());
        QCOMPARE(contentsOf(file.fileName()), damaged);
    }

    // 客户档案 prints the shown customer's dossier (his services, not another's) through the
    // preview titled 客户档案; 导出档案 writes it as one HTML page with the photo inline.
    void dossier()
    {
        addCustomer(*db, {"会员卡号=A001", "会员姓名=张三", "车牌号=沪A12345", "照片=A001.jpg"});
        addCustomer(*db, {"会员卡号=A002", "会员姓名=李四"});
        QDir().mkpath(QStringLiteral("jpg"));
        saveImage(QStringLiteral("jpg/A001.jpg"), 80, 60);
        // Each customer gets one service, FW-A for A001 and FW-B for A002, so the dossier can be
        // checked to hold only the shown customer's.
        for (const auto &[card, number] : {std::pair{"A001", "FW-A"}, {"A002", "FW-B"}})
            db->exec(QStringLiteral("insert into 服务明细表(服务单号, 会员卡号, 服务时间, 服务内容) values(?,?,'2024-05-01 10:00:00','保养')"),
                     {QString::fromLatin1(number), QString::fromLatin1(card)});
        auto w = open();
        auto *show = w->findChild<QPushButton *>(QStringLiteral("bitbtn_dossier"));
        QVERIFY(show && show->isEnabled());
        QCOMPARE(show->text(), QStringLiteral("客户档案"));
        QTest::mouseClick(show, Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(ui->previewTitles, QStringList{QStringLiteral("客户档案")});
        const QString text = PdfDoc::read(ui->printedPdfs.value(0)).pages.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("FW-A")) && !text.contains(QStringLiteral("FW-B")), qPrintable(text));

        const QString html = work->filePath(QStringLiteral("张三.htm"));
        // The HTML file the export's file dialog is given.
        ui->chooseFile(html, 2);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("bitbtn_dossier_out")), Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty() && ui->errors.isEmpty());
        const QByteArray page = contentsOf(html);
        QVERIFY(page.contains("FW-A") && !page.contains("FW-B"));
        // The photo is embedded in the page as a base64 JPEG data URI rather than linked.
        QVERIFY(page.contains("src=\"data:image/jpeg;base64,"));
    }

    void viewingOpeners_data()
    {
        // The opener is stored as an int for the data column and cast back in the test. The window
        // is the class name the scripted UI records as shown.
        QTest::addColumn<int>("opener");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("rights");   // empty: every right
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("records, member") << int(customers::ViewingOpener::Records) << "A001" << "customers::TForm_hyzlb_edit"
                                         << QStringList() << QStringList({"返回", "打印档案", "设计档案"});
        QTest::newRow("reminders, member") << int(customers::ViewingOpener::Reminders) << "A001" << "customers::TForm_hyzlb_edit"
                                           << QStringList() << QStringList({"增加", "存盘", "取消", "返回"});
        QTest::newRow("records, non-member") << int(customers::ViewingOpener::Records) << "N001" << "customers::TForm_hyzlb_fhy_edit"
                                             << QStringList() << QStringList({"返回", "打印档案", "设计档案"});
        // The reminder list leaves 增加, 存盘 and 取消 to the editor's gates: a clerk who may
        // only look gets none of them (they once came enabled, whatever the rights).
        QTest::newRow("reminders, a clerk who may only look")
            << int(customers::ViewingOpener::Reminders) << "A001" << "customers::TForm_hyzlb_edit"
            << QStringList{QStringLiteral("日常业务查询权")} << QStringList({"返回"});
        QTest::newRow("reminders, a clerk who may only add")
            << int(customers::ViewingOpener::Reminders) << "A001" << "customers::TForm_hyzlb_edit"
            << QStringList{QStringLiteral("日常业务增加权")} << QStringList({"增加", "返回"});
    }
    void viewingOpeners()
    {
        QFETCH(int, opener);
        QFETCH(QString, card);
        QFETCH(QString, window);
        QFETCH(QStringList, rights);
        QFETCH(QStringList, enabled);
        if (!rights.isEmpty())
            TestDb::loginAs(QStringLiteral("录入员"), rights);
        addCustomer(*db, {"会员卡号=A001", "会员姓名=甲", "客户类别=会员"});
        addCustomer(*db, {"会员卡号=N001", "会员姓名=乙", "客户类别=非会员"});
        QStringList seen;
        QString shownCard;
        // Runs while the opened editor is modal. It records the enabled buttons and the card, then
        // opens a picker and rejects it, and the buttons must be unchanged.
        ui->onModal<customers::CustomerEditorWindow>([&](customers::CustomerEditorWindow *w) {
            seen = enabledOf(*w);
            shownCard = textOf(w->box(QStringLiteral("会员卡号")));
            // A child window closing leaves the opener's settings.
            ui->onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) { t->reject(); });
            w->pickAction(QStringLiteral("所属区域"))->trigger();
            QCOMPARE(enabledOf(*w), seen);
        });
        // An existing card opens its editor and returns true; the unknown card NONE returns false.
        QVERIFY(customers::viewCustomer(nullptr, card, customers::ViewingOpener(opener)));
        QCOMPARE(ui->shown.constFirst(), window);
        QCOMPARE(shownCard, card);
        QCOMPARE(seen, enabled);
        // After the viewer closes, the shared dataset is left inactive.
        QVERIFY(!data::Dm1()->q_hyzlb.isActive());
        QVERIFY(!customers::viewCustomer(nullptr, QStringLiteral("NONE"), customers::ViewingOpener(opener)));
    }

    // The non-member editor: its own texts, three boxes fewer, a non-member added without a
    // card number, and its search.
    void nonMemberEditor()
    {
        fixtures::addCustomer(*db, {"会员卡号=N001", "会员姓名=甲", "客户类别=非会员"});
        db->exec(QStringLiteral("insert into 厂牌型号 (代码, 名称) values ('001', '解放')"));
        auto w = open(customers::CustomerKind::NonMember);
        QCOMPARE(w->windowTitle(), QStringLiteral("非会员资料编辑"));
        QCOMPARE(w->Panel_title->text(), QStringLiteral("非 会 员 资 料"));
        // The member-only boxes do not exist at all in the non-member editor.
        for (const char *gone : {"驾驶证换证时间", "交强险购买时间", "交强险截止时间"})
            QVERIFY(!w->box(QString::fromUtf8(gone)));
        QCOMPARE(w->box(QStringLiteral("会员卡号"))->accessibleName(), QStringLiteral("卡号"));
        QCOMPARE(w->box(QStringLiteral("保险购买时间"))->accessibleName(), QStringLiteral("保险起保时间"));
        QStringList groups;
        for (QGroupBox *g : w->findChildren<QGroupBox *>())
            groups << g->title();
        QVERIFY(groups.contains(QStringLiteral("非会员资料")));
        QVERIFY(groups.contains(QStringLiteral("公司资料")));

        QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
        QCOMPARE(textOf(w->box(QStringLiteral("客户类别"))), QStringLiteral("非会员"));
        // An empty new non-member is refused with the non-member wording of the name check.
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("姓名不能为空,请重新输入!")});
        typeInto(w->box(QStringLiteral("会员姓名")), QStringLiteral("乙"));
        qobject_cast<QLineEdit *>(w->box(QStringLiteral("所属区域")))->setText(QStringLiteral("东区"));
        fixtures::clickRadio(w->RadioButton1);
        typeInto(w->box(QStringLiteral("档案编号")), QStringLiteral("F2"));
        typeInto(w->box(QStringLiteral("级别开始日期")), QStringLiteral("2020-01-01"));
        ui->clear();
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        // Saved with no card number, so 照片 becomes ".jpg", the empty card plus the extension.
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("档案编号='F2' and 照片='.jpg' and 客户类别='非会员'")), 1);

        // Its search is the non-member search, with the editor's ten lists.
        bool searched = false;
        // The non-member search has no birthday fields, and its 厂牌型号 list stays empty although the
        // table holds 解放. Searching by the name 甲 leaves only N001 in the dataset.
        ui->onModal<customers::TForm_hyzlb_fhy_cx>([&](customers::TForm_hyzlb_fhy_cx *s) {
            searched = true;
            QCOMPARE(s->windowTitle(), QStringLiteral("查找"));
            QVERIFY(!s->DateBirthday);
            QVERIFY(!s->fromBox(QStringLiteral("出生日期")));
            QCOMPARE(s->listBox(QStringLiteral("厂牌型号"))->count(), 0);
            fixtures::typeInto(s->criterionBox(QStringLiteral("会员姓名")), QStringLiteral("甲"));
            QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
        });
        QTest::mouseClick(w->SpeedButton10, Qt::LeftButton);
        QVERIFY(searched);
        QCOMPARE(textOf(w->box(QStringLiteral("会员卡号"))), QStringLiteral("N001"));
        QCOMPARE(data::Dm1()->q_hyzlb.recordCount(), 1);
    }

    // Without the edit right an added member is saved, and the window stays without search,
    // archive and arrows until it is opened again.
    void addingWithoutEditRight()
    {
        // Without the edit right, 存盘 and 取消 are disabled on open. After the added member is saved,
        // only 增加 and 返回 remain.
        TestDb::loginAs(QStringLiteral("录入员"), {QStringLiteral("日常业务增加权")});
        addCustomer(*db, {"会员卡号=A001"});
        auto w = open();
        QCOMPARE(enabledOf(*w), QStringList({"增加", "返回", "首", "上", "下", "尾", "查询", "打印档案", "设计档案"}));
        QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
        typeInto(w->box(QStringLiteral("会员卡号")), QStringLiteral("A002"));
        typeInto(w->box(QStringLiteral("会员姓名")), QStringLiteral("乙"));
        qobject_cast<QLineEdit *>(w->box(QStringLiteral("所属区域")))->setText(QStringLiteral("东区"));
        fixtures::clickRadio(w->RadioButton1);
        typeInto(w->box(QStringLiteral("档案编号")), QStringLiteral("D2"));
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        QCOMPARE(enabledOf(*w), QStringList({"增加", "返回"}));
    }
};

// The Q_OBJECT class is declared in this .cpp, which is why the .moc file is included after it.
ROTAF_TEST_MAIN(TestCustomerEditor)
#include "test_customer_editor.moc"
