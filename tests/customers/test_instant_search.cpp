// The instant search: a table of fragments (part of a name, pinyin initials and full pinyin,
// a plate's tail in lower case, full-width digits, a mobile's middle, an ID's last digits,
// nothing found) against a small club on the file and on the server; the index following
// adds, edits, deletes, an import and a rollback; the box in the main window typed into.

#include "test_main.h"

#include "customer_fixtures.h"
#include "customers/customer_editor.h"
#include "customers/hyzlb_edit.h"
#include "customers/hyzlb_fhy_edit.h"
#include "customers/instant_search.h"
#include "customers/vehicle_import.h"
#include "data/customer_search.h"
#include "data/history.h"
#include "data/postgres/pg_search_index.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/transaction.h"
#include "scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QStyledItemDelegate>
#include <QTreeView>

using data::customersearch::Finder;
using data::customersearch::Hit;
using data::customersearch::Rank;
using platform::ScriptedUi;

namespace {

const QDate kToday(2027, 6, 15);

// Names of the hits, best first.
QStringList found(TestDb &db, const QString &typed, QVector<Hit> *hits = nullptr)
{
    Finder finder(db.dm().ADO_system.handle());
    QVector<Hit> out;
    const bool ok = finder.find(typed, 50, kToday, &out);
    if (!ok)
        qWarning("search failed: %s", qPrintable(finder.error().detail));
    if (hits)
        *hits = out;
    QStringList names;
    for (const Hit &h : out)
        names << h.name;
    return ok ? names : QStringList{QStringLiteral("<failed>")};
}

// The club: two customers whose names begin alike, a member and a non-member among them.
void addClub(TestDb &db)
{
    using fixtures::addCustomer;
    addCustomer(db, {"会员卡号=A001", "会员姓名=张三", "客户类别=会员", "车牌号=京A12345", "会员联系电话=13812345678",
                     "身份证号=11010119800101123X", "会员联系地址=北京市朝阳区建国路", "档案编号=DA-0007",
                     "保险截止时间=2027-09-01 00:00:00", "车辆年审截止时间=2027-07-01 00:00:00",
                     "交强险截止时间=2027-01-01 00:00:00"});
    addCustomer(db, {"会员卡号=A002", "会员姓名=张三丰", "客户类别=非会员", "车牌号=沪B67890",
                     "会员联系电话=13900001111", "身份证号=310101197001012222"});
    addCustomer(db, {"会员卡号=B100", "会员姓名=李四", "客户类别=会员", "车牌号=粤C55555", "会员联系电话=13712349999",
                     "公司电话=010-66668888"});
    addCustomer(db, {"会员卡号=C200", "会员姓名=欧阳小明", "客户类别=会员", "车牌号=京A88888"});
}

// The club, the scripted platform and the search box, in a window of its own.
struct ClubWithBox {
    TestDb db;
    ScriptedUi ui;
    QWidget host;
    customers::InstantSearchBox *box = nullptr;

    ClubWithBox()
    {
        if (!db.ok())
            return;
        addClub(db);
        ui.pinNow(QDateTime(kToday, QTime(9, 0)));
        host.resize(900, 600);
        box = new customers::InstantSearchBox(&host, &host);
        host.show();
    }
};

// The texts of the box's list, row by row, cells joined by "|".
QStringList listed(const customers::InstantSearchBox &box)
{
    const QAbstractItemModel *model = box.list_search->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// How many descriptors of this process are open on the file.
int openDescriptorsOn(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        n += QFile::symLinkTarget(fds.filePath(fd)) == target ? 1 : 0;
    return n;
}

// The region a widget was asked to paint since the last clear().
struct PaintedRegion : QObject {
    QRegion region;
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

QString csvFile(const QString &dir, const QStringList &lines)
{
    const QString path = dir + QStringLiteral("/vehicles.csv");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the vehicle file");
    QStringList all{QStringLiteral("档案编号,客户类别,姓名,车主,车牌号")
                    + QStringLiteral(",").repeated(28)};
    for (const QString &l : lines)
        all << l + QStringLiteral(",").repeated(28);
    f.write((all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return path;
}

} // namespace

class TestInstantSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

    // The club on the engine of the running case's row; false (the case failed, the reason
    // given) when that engine cannot be had.
    bool openClub()
    {
        QFETCH(data::Engine, engine);
        m_db = std::make_unique<TestDb>(engine);
        if (!m_db->ok()) {
            QTest::qFail(qPrintable(m_db->error()), __FILE__, __LINE__);
            return false;
        }
        addClub(*m_db);
        return true;
    }

private slots:
    void cleanup() { m_db.reset(); }

    void findsAnyFragment_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        for (data::Engine e : engines()) {
            engineRow(e, "the name: exact before prefix") << QStringLiteral("张三") << QStringList{"张三", "张三丰"};
            engineRow(e, "part of a name") << QStringLiteral("阳小明") << QStringList{"欧阳小明"};
            engineRow(e, "one character") << QStringLiteral("张") << QStringList{"张三", "张三丰"};
            engineRow(e, "pinyin initials") << QStringLiteral("zs") << QStringList{"张三", "张三丰"};
            engineRow(e, "pinyin initials, exact first") << QStringLiteral("zsf") << QStringList{"张三丰"};
            engineRow(e, "full pinyin") << QStringLiteral("zhangs") << QStringList{"张三", "张三丰"};
            engineRow(e, "full pinyin in capitals") << QStringLiteral("LISI") << QStringList{"李四"};
            engineRow(e, "plate tail in lower case") << QStringLiteral("a12345") << QStringList{"张三"};
            engineRow(e, "full-width digits") << QStringLiteral("６６６８") << QStringList{"李四"};
            engineRow(e, "full-width card number") << QStringLiteral("ａ００２") << QStringList{"张三丰"};
            engineRow(e, "full pinyin in full-width capitals") << QStringLiteral("ＬＩＳＩ") << QStringList{"李四"};
            engineRow(e, "pinyin in mixed widths and cases") << QStringLiteral("ＺＨａngs") << QStringList{"张三", "张三丰"};
            engineRow(e, "a mobile's middle") << QStringLiteral("8123456") << QStringList{"张三"};
            engineRow(e, "an ID's last digits, x in lower case") << QStringLiteral("123x") << QStringList{"张三"};
            engineRow(e, "an ID's last digits") << QStringLiteral("2222") << QStringList{"张三丰"};
            engineRow(e, "archive number") << QStringLiteral("0007") << QStringList{"张三"};
            engineRow(e, "address") << QStringLiteral("建国路") << QStringList{"张三"};
            engineRow(e, "contained, ordered by pinyin") << QStringLiteral("8888") << QStringList{"李四", "欧阳小明"};
            engineRow(e, "card prefix before contained") << QStringLiteral("b1") << QStringList{"李四"};
            engineRow(e, "nothing found") << QStringLiteral("不存在的人") << QStringList{};
            engineRow(e, "wildcards are text") << QStringLiteral("%%%") << QStringList{};
            engineRow(e, "underscores are text") << QStringLiteral("___") << QStringList{};
            engineRow(e, "a quote") << QStringLiteral("\"张") << QStringList{};
            engineRow(e, "blanks only") << QStringLiteral("   ") << QStringList{};
        }
    }
    void findsAnyFragment()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QVERIFY(openClub());
        QCOMPARE(found(*m_db, typed), names);
    }

    // The box keeps one finder, and its statements, from keystroke to keystroke: each search
    // finds what a new finder finds, whatever kind of search went before it.
    void aKeptFinderFindsAsANewOne_data() { addEngineRows(); }
    void aKeptFinderFindsAsANewOne()
    {
        QVERIFY(openClub());
        Finder kept(m_db->dm().ADO_system.handle());
        for (const char *typed : {"z", "zs", "zsf", "张三", "8888", "b1", "zs", "不存在的人", "lisi", "８８８８", "z"}) {
            QVector<Hit> hits;
            QVERIFY2(kept.find(QString::fromUtf8(typed), 50, kToday, &hits), qPrintable(kept.error().detail));
            QStringList names;
            for (const Hit &h : hits)
                names << h.name;
            QCOMPARE(names, found(*m_db, QString::fromUtf8(typed)));
        }
        // A customer written between two searches is found by the next.
        fixtures::addCustomer(*m_db, {"会员卡号=Z900", "会员姓名=张三宝", "客户类别=会员"});
        QVector<Hit> hits;
        QVERIFY(kept.find(QStringLiteral("zs"), 50, kToday, &hits));
        QCOMPARE(hits.size(), 3);
    }

    void aHitShowsTheCustomerAndItsNearestDueDate_data() { addEngineRows(); }
    void aHitShowsTheCustomerAndItsNearestDueDate()
    {
        QVERIFY(openClub());
        TestDb &db = *m_db;
        QVector<Hit> hits;
        QCOMPARE(found(db, QStringLiteral("张三"), &hits).size(), 2);
        QCOMPARE(hits.at(0).card, QStringLiteral("A001"));
        QCOMPARE(hits.at(0).plate, QStringLiteral("京A12345"));
        QCOMPARE(hits.at(0).mobile, QStringLiteral("13812345678"));
        QCOMPARE(hits.at(0).kind, QStringLiteral("会员"));
        QCOMPARE(hits.at(0).rank, Rank::Exact);
        // The past date is gone; of the two ahead, the nearer.
        QCOMPARE(hits.at(0).nearestDue, QDate(2027, 7, 1));
        QCOMPARE(hits.at(1).kind, QStringLiteral("非会员"));
        QCOMPARE(hits.at(1).rank, Rank::Prefix);
        QVERIFY(!hits.at(1).nearestDue.isValid());
    }

    void theIndexFollowsAddsEditsAndDeletes_data() { addEngineRows(); }
    void theIndexFollowsAddsEditsAndDeletes()
    {
        QVERIFY(openClub());
        TestDb &db = *m_db;
        fixtures::addCustomer(db, {"会员卡号=D300", "会员姓名=赵六", "车牌号=津D00001"});
        QCOMPARE(found(db, QStringLiteral("zl")), QStringList{"赵六"});
        const QString card = QStringLiteral("D300");
        db.exec(QStringLiteral("update 会员资料 set 会员姓名 = ?, 车牌号 = ? where 会员卡号 = ?"), {QStringLiteral("钱七"), QStringLiteral("津D99999"), card});
        QCOMPARE(found(db, QStringLiteral("zl")), QStringList{});
        QCOMPARE(found(db, QStringLiteral("津D0")), QStringList{});
        QCOMPARE(found(db, QStringLiteral("qianqi")), QStringList{"钱七"});
        QCOMPARE(found(db, QStringLiteral("d99999")), QStringList{"钱七"});
        // A save of fields the index does not hold leaves its row as it was.
        db.exec(QStringLiteral("update 会员资料 set 备注 = 'x' where 会员卡号 = ?"), {card});
        QCOMPARE(found(db, QStringLiteral("qq")), QStringList{"钱七"});
        db.exec(QStringLiteral("delete from 会员资料 where 会员卡号 = ?"), {card});
        QCOMPARE(found(db, QStringLiteral("qianqi")), QStringList{});
        QCOMPARE(found(db, QStringLiteral("张三")), (QStringList{"张三", "张三丰"}));
    }

    void aRolledBackSaveLeavesTheIndexAsItWas_data() { addEngineRows(); }
    void aRolledBackSaveLeavesTheIndexAsItWas()
    {
        QVERIFY(openClub());
        TestDb &db = *m_db;
        {
            data::Transaction tx(db.dm().ADO_system);
            QVERIFY(tx.ok());
            db.exec(QStringLiteral("insert into 会员资料 (会员姓名) values ('孙八')"));
            db.exec(QStringLiteral("update 会员资料 set 会员姓名 = '周九' where 会员卡号 = 'B100'"));
            // Inside the transaction the index is in step already.
            QCOMPARE(found(db, QStringLiteral("sunba")), QStringList{"孙八"});
            QCOMPARE(found(db, QStringLiteral("zhoujiu")), QStringList{"周九"});
        }
        QCOMPARE(found(db, QStringLiteral("sunba")), QStringList{});
        QCOMPARE(found(db, QStringLiteral("zhoujiu")), QStringList{});
        QCOMPARE(found(db, QStringLiteral("lisi")), QStringList{"李四"});
    }

    // The vehicle import writes the file's customers in one transaction (on the file: it names
    // SQLite's schema "main").
    void anImportIsFoundAndACancelledOneIsNot()
    {
        TestDb db;
        QVERIFY(db.ok());
        addClub(db);
        const customers::ImportStamp stamp{QStringLiteral("系统管理员"), QDateTime(kToday, QTime(10, 0))};
        const QString file = csvFile(db.dir(), {QStringLiteral("X1,非会员,吴十,吴十,闽E24680"), QStringLiteral("X2,非会员,郑十一,郑十一,闽E13579"),
                                                  QStringLiteral("X3,非会员,张三峰,张三峰,沪B67890")});
        customers::VehicleImportHooks cancelling;
        // Cancelled after the new vehicles were written, before the overwrites.
        cancelling.overwrite = [](const QString &) { return true; };
        cancelling.progress = [](const customers::ImportProgress &p) { return p.stage != customers::ImportProgress::Stage::Writing; };
        QCOMPARE(customers::importVehicles(db.dm().ADO_system, file, stamp, cancelling).outcome,
                 customers::VehicleImportResult::Outcome::Cancelled);
        QCOMPARE(found(db, QStringLiteral("e24680")), QStringList{});
        QCOMPARE(found(db, QStringLiteral("张三峰")), QStringList{});
        customers::VehicleImportHooks overwriting;
        overwriting.overwrite = [](const QString &) { return true; };
        const customers::VehicleImportResult r = customers::importVehicles(db.dm().ADO_system, file, stamp, overwriting);
        QCOMPARE(r.outcome, customers::VehicleImportResult::Outcome::Imported);
        QCOMPARE(r.added, 2);
        QCOMPARE(r.updated, 1);
        // The overwritten vehicle is found by its new name alone.
        QCOMPARE(found(db, QStringLiteral("张三峰")), QStringList{"张三峰"});
        QCOMPARE(found(db, QStringLiteral("张三丰")), QStringList{});
        QCOMPARE(found(db, QStringLiteral("e24680")), QStringList{"吴十"});
        QCOMPARE(found(db, QStringLiteral("zsy")), QStringList{"郑十一"});
    }

    // A server database made before the index gets it, with the customers already there, when
    // the program first opens it.
    void aServerDatabaseBeforeTheIndexGetsIt()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        addClub(db);
        for (const char *sql : {"DROP TRIGGER \"会员资料_检索\" ON \"会员资料\"", "DROP FUNCTION rotaf_search_row()",
                                "DROP FUNCTION rotaf_pinyin(text, boolean)", "DROP FUNCTION rotaf_fold(text)",
                                "DROP TABLE \"客户检索\"", "DROP TABLE \"拼音\""})
            db.exec(QString::fromUtf8(sql));
        db.exec(QStringLiteral("UPDATE rotaf_schema SET version = %1").arg(data::kSearchVersion - 1));
        // An upgrade waits for the other seats: the fixture's own leaves first.
        db.dm().ADO_system.close();
        data::Connection c;
        c.setServer(db.path());
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        Finder finder(c.handle());
        QVector<Hit> hits;
        QVERIFY(finder.find(QStringLiteral("zs"), 10, kToday, &hits));
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits.at(0).name, QStringLiteral("张三"));
        QVERIFY(finder.find(QStringLiteral("６６６８"), 10, kToday, &hits));
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.at(0).name, QStringLiteral("李四"));
        data::Statement version(c.handle(), QStringLiteral("SELECT version FROM rotaf_schema"));
        QVERIFY(version.step());
        QCOMPARE(version.int64(0), qint64(data::kSchemaVersion));
    }

    // The server folds what a clerk types as rotaf_fold does without being asked; a text
    // holding characters whose fold only the server knows is asked of the server.
    void theServerFoldsTypedTextAsItsFunction_data()
    {
        QTest::addColumn<QString>("typed");
        QString ascii, wide, ideographs;
        for (char16_t u = 1; u < 0x80; ++u)
            ascii += QChar(u);
        for (char16_t u = 0xFF01; u <= 0xFF5E; ++u)
            wide += QChar(u);
        wide += QChar(0x3000);
        for (char16_t u = 0x3400; u <= 0x4DBF; ++u)
            ideographs += QChar(u);
        for (char16_t u = 0x4E00; u <= 0x9FFF; ++u)
            ideographs += QChar(u);
        QTest::newRow("ASCII") << ascii;
        QTest::newRow("full-width forms and the ideographic space") << wide;
        QTest::newRow("ideographs") << ideographs;
        QTest::newRow("all of them at once") << ascii + wide + ideographs;
        QTest::newRow("a ligature") << QStringLiteral("\uFB01sh");
        QTest::newRow("accented capitals") << QStringLiteral("ÄÖÜ");
        QTest::newRow("a circled digit") << QStringLiteral("\u2460\u2461");
        QTest::newRow("a combining mark after a letter") << QStringLiteral("e\u0301");
        QTest::newRow("a compatibility ideograph") << QStringLiteral("\uF900");
    }
    void theServerFoldsTypedTextAsItsFunction()
    {
        QFETCH(QString, typed);
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *handle = db.dm().ADO_system.handle();
        data::Statement byServer(handle, QStringLiteral("SELECT rotaf_fold(?1::text)"), {typed});
        QVERIFY2(byServer.step(), qPrintable(byServer.error()));
        data::DbError error;
        QCOMPARE(handle->searchFold(typed, &error), byServer.text(0));
        QVERIFY(!error.isError());
    }

    // A keystroke on the server is the search's one round trip: the typed text is folded
    // without a statement of its own (which the connection would have kept prepared).
    void aServerKeystrokeAsksNothingButTheSearch()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        addClub(db);
        data::Handle *handle = db.dm().ADO_system.handle();
        Finder finder(handle);
        QVector<Hit> hits;
        for (const QString &typed : {QStringLiteral("Ｚ"), QStringLiteral("ZS"), QStringLiteral("张三"), QStringLiteral("６６６８")})
            QVERIFY2(finder.find(typed, 10, kToday, &hits), qPrintable(finder.error().detail));
        // (The pattern in two parts: this statement is prepared too.)
        data::Statement prepared(handle, QStringLiteral("SELECT count(*) FROM pg_prepared_statements "
                                                        "WHERE statement LIKE '%' || 'rotaf' || '_fold(%'"));
        QVERIFY2(prepared.step(), qPrintable(prepared.error()));
        QCOMPARE(prepared.int64(0), qint64(0));
    }

    // A name is spelt by looking up its own characters: a plan that hashed the whole pinyin
    // table at every call made a save slow and a moved club's index take minutes.
    void spellingANameReadsItsCharactersAlone()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *handle = db.dm().ADO_system.handle();
        data::Transaction tx(handle);
        QVERIFY(tx.ok());
        data::Statement spelt(handle, QStringLiteral("SELECT rotaf_pinyin('张三丰', true), rotaf_pinyin('欧阳x', false)"));
        QVERIFY2(spelt.step(), qPrintable(spelt.error()));
        QCOMPARE(spelt.text(0), QStringLiteral("zsf"));
        QCOMPARE(spelt.text(1), QStringLiteral("ouyangx"));
        data::Statement read(handle, QStringLiteral("SELECT coalesce(seq_tup_read, 0), coalesce(idx_tup_fetch, 0) "
                                                    "FROM pg_stat_xact_user_tables WHERE relname = '拼音'"));
        QVERIFY2(read.step(), qPrintable(read.error()));
        QCOMPARE(read.int64(0), qint64(0));
        QVERIFY(read.int64(1) <= 6);
    }

    // The index filled in one statement over a database's customers (a moved club, an
    // upgrade) holds the rows its trigger writes, names with and without pinyin alike.
    void aFilledIndexIsTheOneItsTriggerKeeps()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        addClub(db);
        fixtures::addCustomer(db, {"会员卡号=D300", "会员姓名=Bob 李", "客户类别=会员"});
        fixtures::addCustomer(db, {"会员卡号=D301", "客户类别=非会员", "车牌号=京Z00001"});
        const auto rows = [&db] {
            QStringList out;
            data::Statement st(db.dm().ADO_system.handle(),
                               QStringLiteral("SELECT concat_ws('|', id, 姓名, 首字母, 全拼, 卡号, 车牌, 手机, 文本) FROM 客户检索 ORDER BY id"));
            while (st.step())
                out << st.text(0);
            return out;
        };
        const QStringList kept = rows();
        QCOMPARE(kept.size(), 6);
        db.exec(QStringLiteral("DELETE FROM 客户检索"));
        db.exec(data::postgres::searchIndexFill());
        QCOMPARE(rows(), kept);
    }

    // The index is the program's own bookkeeping: no history rows of its own, and a customer's
    // change is written to the history once.
    void theHistoryLeavesTheIndexOut()
    {
        TestDb db;
        QVERIFY(db.ok());
        addClub(db);
        db.exec(QStringLiteral("update 会员资料 set 会员姓名 = '张叁' where 会员卡号 = 'A001'"));
        data::Statement st(db.dm().ADO_system.handle(),
                           QStringLiteral("select 表名, count(*) from 修改记录 where 表名 in ('会员资料', '客户检索', '客户检索_全文', '拼音') "
                                          "group by 表名"));
        QStringList tables;
        while (st.step())
            tables << st.text(0) + QLatin1Char('=') + st.text(1);
        // Four customers added, one name changed.
        QCOMPARE(tables, QStringList{QStringLiteral("会员资料=5")});
        QCOMPARE(found(db, QStringLiteral("张叁")), QStringList{"张叁"});
    }

    // Typing into the box lists the hits as each key is pressed; Enter opens the editor of the
    // chosen customer, a member's or a non-member's as the customer is.
    void typingListsTheHitsAndEnterOpensTheEditor()
    {
        ClubWithBox club;
        QVERIFY(club.box);
        ScriptedUi &ui = club.ui;
        customers::InstantSearchBox *box = club.box;
        QTest::keyClicks(box->edit_search, QStringLiteral("zs"));
        QVERIFY(box->list_search->isVisible());
        QCOMPARE(listed(*box), (QStringList{QStringLiteral("张三|A001|京A12345|13812345678|2027-07-01|会员"),
                                            QStringLiteral("张三丰|A002|沪B67890|13900001111||非会员")}));
        QCOMPARE(box->list_search->currentIndex().row(), 0);
        QStringList captions;
        for (int c = 0; c < box->list_search->model()->columnCount(); ++c)
            captions << box->list_search->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"姓名", "会员卡号", "车牌号", "联系电话", "最近到期", "客户类别"}));
        QTest::keyClicks(box->edit_search, QStringLiteral("f"));
        QCOMPARE(listed(*box), QStringList{QStringLiteral("张三丰|A002|沪B67890|13900001111||非会员")});

        QString shownCard;
        ui.onModal<customers::TForm_hyzlb_fhy_edit>([&shownCard](customers::TForm_hyzlb_fhy_edit *) {
            shownCard = data::Dm1()->q_hyzlb.asString(QStringLiteral("会员卡号"));
        });
        QTest::keyClick(box->edit_search, Qt::Key_Return);
        QCOMPARE(shownCard, QStringLiteral("A002"));
        QVERIFY(!box->list_search->isVisible());

        // The arrows choose among the hits; the member gets the member editor.
        box->edit_search->clear();
        QTest::keyClicks(box->edit_search, QStringLiteral("zhangs"));
        QCOMPARE(box->list_search->model()->rowCount(), 2);
        QTest::keyClick(box->edit_search, Qt::Key_Down);
        QTest::keyClick(box->edit_search, Qt::Key_Up);
        ui.onModal<customers::TForm_hyzlb_edit>([&shownCard](customers::TForm_hyzlb_edit *e) {
            shownCard = data::Dm1()->q_hyzlb.asString(QStringLiteral("会员卡号"));
            QVERIFY(e->bitbtn_save->isEnabled());
        });
        QTest::keyClick(box->edit_search, Qt::Key_Enter);
        QCOMPARE(shownCard, QStringLiteral("A001"));

        // Nothing found: no list, and Enter opens nothing.
        box->edit_search->clear();
        fixtures::typeText(box->edit_search, QStringLiteral("不存在"));
        QVERIFY(!box->list_search->isVisible());
        const int shownBefore = int(ui.shown.size());
        QTest::keyClick(box->edit_search, Qt::Key_Return);
        QCOMPARE(int(ui.shown.size()), shownBefore);
    }

    // The box's finder keeps statements of the connection: a connection closed (a restore)
    // and opened again is searched anew.
    void theBoxSearchesAConnectionOpenedAgain()
    {
        ClubWithBox club;
        QVERIFY(club.box);
        TestDb &db = club.db;
        ScriptedUi &ui = club.ui;
        customers::InstantSearchBox *box = club.box;
        QTest::keyClicks(box->edit_search, QStringLiteral("zs"));
        QCOMPARE(box->list_search->model()->rowCount(), 2);
        QVERIFY(openDescriptorsOn(db.path()) > 0);
        db.dm().ADO_system.close();
        // The statements the box kept went with the connection: the file is let go.
        QCOMPARE(openDescriptorsOn(db.path()), 0);
        QVERIFY(db.dm().ADO_system.open());
        fixtures::addCustomer(db, {"会员卡号=Z900", "会员姓名=张三宝", "客户类别=会员"});
        box->edit_search->clear();
        QTest::keyClicks(box->edit_search, QStringLiteral("zs"));
        QCOMPARE(box->list_search->model()->rowCount(), 3);
        QTest::keyClicks(box->edit_search, QStringLiteral("b"));
        QCOMPARE(listed(*box), QStringList{QStringLiteral("张三宝|Z900||||会员")});
        QVERIFY(ui.messages.isEmpty());
    }

    // The list's cells keep their texts laid out between keystrokes: painted, they look as
    // the style paints them, the chosen row, empty cells and a text too wide for its column
    // (elided) alike.
    void theListLooksAsTheStylePaintsIt()
    {
        ClubWithBox club;
        QVERIFY(club.box);
        fixtures::addCustomer(club.db, {"会员卡号=A0031234567890123", "会员姓名=张三长长长长长长长长长长长长长长长", "客户类别=会员",
                                        "车牌号=京AAAAAAAAAAAAAAAAAAAAAAAA", "会员联系电话=1381234567813812345678"});
        customers::InstantSearchBox *box = club.box;
        QVERIFY(QTest::qWaitForWindowExposed(&club.host));
        QTreeView *list = box->list_search;
        for (const QString &typed : {QStringLiteral("zs"), QStringLiteral("zsf"), QStringLiteral("8888"), QStringLiteral("a00")}) {
            box->edit_search->clear();
            QTest::keyClicks(box->edit_search, typed);
            QVERIFY(list->isVisible());
            QAbstractItemDelegate *kept = list->itemDelegate();
            const QImage painted = list->grab().toImage();
            QStyledItemDelegate styled;
            list->setItemDelegate(&styled);
            const QImage byStyle = list->grab().toImage();
            list->setItemDelegate(kept);
            QVERIFY2(painted == byStyle, qPrintable(box->edit_search->text()));
            // Painted again, from the layouts kept.
            QVERIFY(list->grab().toImage() == byStyle);
            // Another row chosen: the rows kept as painted are not those of the new choice.
            QTest::keyClick(box->edit_search, Qt::Key_Down);
            const QImage chosen = list->grab().toImage();
            list->setItemDelegate(&styled);
            const QImage chosenByStyle = list->grab().toImage();
            list->setItemDelegate(kept);
            QVERIFY2(chosen == chosenByStyle, qPrintable(box->edit_search->text()));
        }
    }

    // A keystroke that finds the hits already listed paints nothing of the list, and chooses
    // the first again; one that changes the hits paints the rows that changed.
    void aKeystrokeRepaintsOnlyWhatChanged()
    {
        ClubWithBox club;
        QVERIFY(club.box);
        customers::InstantSearchBox *box = club.box;
        QVERIFY(QTest::qWaitForWindowExposed(&club.host));
        QTreeView *list = box->list_search;
        PaintedRegion painted(list->viewport());
        QTest::keyClicks(box->edit_search, QStringLiteral("zhan"));
        QCoreApplication::processEvents();
        QCOMPARE(list->model()->rowCount(), 2);
        QVERIFY(!painted.region.isEmpty());
        QTest::keyClick(box->edit_search, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QCoreApplication::processEvents();
        painted.region = {};
        QTest::keyClicks(box->edit_search, QStringLiteral("g"));
        QCoreApplication::processEvents();
        QCOMPARE(listed(*box), (QStringList{QStringLiteral("张三|A001|京A12345|13812345678|2027-07-01|会员"),
                                            QStringLiteral("张三丰|A002|沪B67890|13900001111||非会员")}));
        QCOMPARE(list->currentIndex().row(), 0);
        // The choice moved back to the first row: those two rows, nothing else.
        const QRect rows = list->visualRect(list->model()->index(0, 0)).united(list->visualRect(list->model()->index(1, 0)));
        QVERIFY(QRegion(0, rows.top(), list->viewport()->width(), rows.height()).contains(painted.region.boundingRect()));
        painted.region = {};
        QTest::keyClicks(box->edit_search, QStringLiteral("s"));
        QCoreApplication::processEvents();
        QVERIFY(painted.region.isEmpty());
        const int twoRowsHigh = list->height();
        QTest::keyClicks(box->edit_search, QStringLiteral("anf"));
        QCoreApplication::processEvents();
        QCOMPARE(listed(*box), QStringList{QStringLiteral("张三丰|A002|沪B67890|13900001111||非会员")});
        QVERIFY(!painted.region.isEmpty());
        QVERIFY(list->height() < twoRowsHigh);
    }

    void aDoubleClickOpensTheEditor()
    {
        ClubWithBox club;
        QVERIFY(club.box);
        ScriptedUi &ui = club.ui;
        customers::InstantSearchBox *box = club.box;
        QTest::keyClicks(box->edit_search, QStringLiteral("8888"));
        QCOMPARE(box->list_search->model()->rowCount(), 2);
        QString shownCard;
        ui.onModal<customers::TForm_hyzlb_edit>([&shownCard](customers::TForm_hyzlb_edit *) {
            shownCard = data::Dm1()->q_hyzlb.asString(QStringLiteral("会员卡号"));
        });
        QTreeView *list = box->list_search;
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(shownCard, QStringLiteral("C200"));
    }
};

ROTAF_TEST_MAIN(TestInstantSearch)
#include "test_instant_search.moc"
