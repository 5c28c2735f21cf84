// The rules of the customer windows that need no window: the save checks in their order,
// "筛选" on the dates around today, the red-row rule, and the photo files (names that could
// leave the photo folder, large and broken images, replacing a photo).

#include "test_main.h"

#include "customers/expiry_filter.h"
#include "customers/member_columns.h"
#include "customers/photo.h"
#include "customers/save_checks.h"

#include "data/dm.h"
#include "data/statement.h"
#include "test_db.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using customers::CustomerKind;

namespace {

// "field=value" pairs over a complete member entry; levelStart/levelEnd are dates.
customers::CustomerEntry entryOf(const QStringList &pairs, qint64 key)
{
    // The entry starts complete: card A100, a name, a zone and a sex are filled, so each row
    // changes only the fields it lists. The "… empty" rows rely on insert replacing these
    // defaults. No archive number is set, which is why rows meant to pass add 档案编号=D100.
    customers::CustomerEntry e;
    e.key = key;
    e.text = {{QStringLiteral("会员卡号"), QStringLiteral("A100")},
              {QStringLiteral("会员姓名"), QStringLiteral("王五")},
              {QStringLiteral("所属区域"), QStringLiteral("东区")},
              {QStringLiteral("性别"), QStringLiteral("男")}};
    for (const QString &p : pairs) {
        // Only the first '=' splits the pair, so "会员卡号=../A1" gives field 会员卡号 and value "../A1".
        // A pair with no '=' gives -1 here, and then left and mid both return the whole text.
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        const QString field = p.left(eq);
        const QString value = p.mid(eq + 1);
        // The two level dates go to their own date members rather than the text map. Text that is
        // not an ISO date parses to an invalid QDate.
        if (field == QLatin1String("levelStart"))
            e.levelStart = QDate::fromString(value, Qt::ISODate);
        else if (field == QLatin1String("levelEnd"))
            e.levelEnd = QDate::fromString(value, Qt::ISODate);
        else
            e.text.insert(field, value);
    }
    return e;
}

// A plain picture is dark cyan, and a picture with alpha is fully transparent. In both, the
// top-left quarter is painted red using integer halves: 1600×1200 gets an 800×600 red block, and
// 64×48 gets 32×24. The photo tests read pixels inside and outside that block.
QImage picture(int w, int h, bool alpha = false)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(alpha ? Qt::transparent : Qt::darkCyan);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    return img;
}

} // namespace

// Every test works on a TestDb made in init and dropped in cleanup.
class TestCustomerRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

    // This reads the stopped flag of one card. It returns -1 when no row has that card, so a
    // missing row cannot pass for a 0.
    int stopped(const QString &card)
    {
        data::Statement st(db->dm().ADO_system.handle(), QStringLiteral("select 停用 from 会员资料 where 会员卡号=?"));
        st.bind(1, card);
        return st.step() ? int(st.int64(0)) : -1;
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
    }
    void cleanup() { db.reset(); }

    // --- save checks -------------------------------------------------------------------

    void saveChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("editing");      // 0 adding, else the stored row edited
        QTest::addColumn<QStringList>("entry");
        QTest::addColumn<QString>("message");  // empty: passes
        QTest::addColumn<QString>("focus");
        // The kinds are kept as ints in the table and cast back to CustomerKind in saveChecks.
        const int member = int(CustomerKind::Member);
        const int other = int(CustomerKind::NonMember);
        const QString dupCard = QStringLiteral("会员卡号重复,请重新输入!");
        const QString dupPlate = QStringLiteral("车牌号重复,请重新输入!");
        const QString dupArchive = QStringLiteral("档案编号重复,请重新输入!");
        const QString levels = QStringLiteral("级别结束日期小于级别开始日期,请重新输入!");

        // Without D100 this row would fail: an empty archive number is looked up too, and stored
        // row 2 has ''.
        QTest::newRow("complete new member") << member << 0 << QStringList{"档案编号=D100"} << "" << "";
        // A start date with no end is refused, but an end with no start (next row) passes.
        QTest::newRow("level start without end") << member << 0 << QStringList{"levelStart=2010-01-01"} << levels
                                                 << "级别开始日期";
        QTest::newRow("level end without start") << member << 0 << QStringList{"levelEnd=2010-01-01", "档案编号=D100"}
                                                 << "" << "";
        QTest::newRow("level start after end") << member << 0
                                               << QStringList{"levelStart=2010-01-02", "levelEnd=2010-01-01"} << levels
                                               << "级别开始日期";
        QTest::newRow("level on one day") << member << 0
                                          << QStringList{"levelStart=2010-01-01", "levelEnd=2010-01-01", "档案编号=D100"}
                                          << "" << "";
        // Both the card and the level are wrong here, and the level message wins, so the level
        // dates are checked before the card.
        QTest::newRow("level dates before the card") << member << 0 << QStringList{"levelStart=2010-01-02", "会员卡号="}
                                                     << levels << "级别开始日期";
        QTest::newRow("card empty") << member << 0 << QStringList{"会员卡号="} << "会员卡号不能为空,请重新输入!" << "会员卡号";
        QTest::newRow("card blanks") << member << 0 << QStringList{"会员卡号=  "} << "会员卡号不能为空,请重新输入!"
                                     << "会员卡号";
        QTest::newRow("name empty") << member << 0 << QStringList{"会员姓名="} << "会员姓名不能为空,请重新输入!" << "会员姓名";
        // This message comes with an empty focus field, unlike the other empty-field rows.
        QTest::newRow("zone empty keeps the focus") << member << 0 << QStringList{"所属区域="}
                                                    << "所属区域不能为空,请重新输入!" << "";
        QTest::newRow("sex empty") << member << 0 << QStringList{"性别="} << "性别不能为空,请重新输入!" << "性别";
        // A card number that holds path separators, "..", or a tab or newline is refused with
        // focus on the card. The card number is also a photo file name.
        for (const char *unsafe : {"../A1", "A/1", "A\\1", "A..", "A\t1", "A\n1"})
            QTest::addRow("card %s cannot name a photo", unsafe)
                << member << 0 << QStringList{QStringLiteral("会员卡号=") + QString::fromUtf8(unsafe)}
                << customers::kUnsafeCardNumber << "会员卡号";
        // A001 is stored in row 1. The lower-case a001 in the next row is refused too, so the card
        // comparison ignores case.
        QTest::newRow("new card stored") << member << 0 << QStringList{"会员卡号=A001"} << dupCard << "会员卡号";
        QTest::newRow("new card stored, other case") << member << 0 << QStringList{"会员卡号=a001"} << dupCard << "会员卡号";
        // Editing row 1 with row 1's own card, archive number and plate passes, so the row being
        // edited is not counted against itself.
        QTest::newRow("edited card unchanged") << member << 1
                                               << QStringList{"会员卡号=A001", "档案编号=D001", "车牌号=A1234"} << ""
                                               << "";
        // Editing row 2 with row 1's card is still a duplicate.
        QTest::newRow("edited card taken from another") << member << 2 << QStringList{"会员卡号=A001"} << dupCard
                                                        << "会员卡号";
        QTest::newRow("archive number stored") << member << 0 << QStringList{"档案编号=D001"} << dupArchive << "档案编号";
        QTest::newRow("empty archive number looked up too") << member << 0 << QStringList{"档案编号="} << dupArchive
                                                            << "档案编号";
        // The typed A123 lies inside the stored A1234, so it is refused. The typed A12345 in the
        // next row holds A1234 and passes.
        QTest::newRow("plate inside a stored plate") << member << 0 << QStringList{"档案编号=D100", "车牌号=A123"}
                                                     << dupPlate << "车牌号";
        // The look-up finds stored plates holding the typed one, not the other way round.
        QTest::newRow("plate holding a stored plate") << member << 0 << QStringList{"档案编号=D100", "车牌号=A12345"}
                                                      << "" << "";
        QTest::newRow("blank plate skipped") << member << 0 << QStringList{"档案编号=D100", "车牌号=   "} << "" << "";
        // If % acted as a LIKE wildcard, "A%4" would match the stored A1234. Because it passes,
        // the typed % is matched literally.
        QTest::newRow("plate with a wildcard") << member << 0 << QStringList{"档案编号=D100", "车牌号=A%4"} << "" << "";
        // A quote in the plate must not break the look-up. "A'1" is not inside A1234, so the row
        // passes.
        QTest::newRow("plate with a quote") << member << 0 << QStringList{"档案编号=D100", "车牌号=A'1"} << "" << "";
        QTest::newRow("non-member name") << other << 0 << QStringList{"会员姓名="} << "姓名不能为空,请重新输入!" << "会员姓名";
        // A non-member with an empty card and a start date without an end passes, so neither the
        // card check nor the level check runs for non-members.
        QTest::newRow("non-member without card or level")
            << other << 0 << QStringList{"会员卡号=", "levelStart=2010-01-02", "档案编号=D100"} << "" << "";
        QTest::newRow("non-member card not looked up") << other << 0 << QStringList{"会员卡号=A001", "档案编号=D100"}
                                                       << "" << "";
        QTest::newRow("non-member archive looked up") << other << 0 << QStringList{"档案编号=D001"} << dupArchive
                                                      << "档案编号";
        QTest::newRow("non-member plate looked up") << other << 0 << QStringList{"档案编号=D100", "车牌号=1234"}
                                                    << dupPlate << "车牌号";
    }
    // Every row checks against the same two stored rows. Row 1 holds card A001, archive D001 and
    // plate A1234. Row 2 holds card A002 and an empty archive number.
    void saveChecks()
    {
        QFETCH(int, kind);
        QFETCH(int, editing);
        QFETCH(QStringList, entry);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        db->exec(QStringLiteral("insert into 会员资料 (id, 会员卡号, 档案编号, 车牌号) values (1, 'A001', 'D001', 'A1234')"));
        db->exec(QStringLiteral("insert into 会员资料 (id, 会员卡号, 档案编号) values (2, 'A002', '')"));
        // The entry's key is the edited row's id, or -1 when a new customer is being added.
        const auto failed = customers::checkCustomer(db->dm().ADO_system, CustomerKind(kind),
                                                     entryOf(entry, editing ? editing : -1));
        // An empty expected message means the check must return nothing.
        QCOMPARE(failed ? failed->message : QString(), message);
        if (failed) {
            QCOMPARE(failed->focusField, focus);
            // The information flag must be set exactly for the duplicate messages, which are the
            // ones containing 重复, and clear for the other failures.
            QCOMPARE(failed->information, message.contains(QStringLiteral("重复")));
        }
    }

    // --- 筛选 -------------------------------------------------------------------------

    // On both engines: the server's dates are no text to compare with '', and its yes/no
    // flags are compared as numbers.
    void expiryFilter_data() { addEngineRows(); }
    // The TestDb made in init is replaced by one on this row's engine.
    void expiryFilter()
    {
        QFETCH(data::Engine, engine);
        db = std::make_unique<TestDb>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        const QDate today(2024, 5, 20);
        auto add = [this](const char *card, const char *kind, const QVariant &end, int stop) {
            db->exec(QStringLiteral("insert into 会员资料 (会员卡号, 客户类别, 级别结束日期, 停用) values (?,?,?,?)"),
                     {QString::fromUtf8(card), QString::fromUtf8(kind), end, stop});
        };
        // day(-1) gives "2024-05-19 00:00:00": an ISO date followed by a midnight time.
        auto day = [&](int offset) { return QVariant(today.addDays(offset).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")); };
        add("yesterday", "会员", day(-1), 0);
        add("today", "会员", day(0), 0);
        // A time late on today's date still counts as today, so this row is stopped as well.
        add("today, late", "会员", QVariant(today.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")), 0);
        add("tomorrow", "会员", day(1), 1);
        add("next month", "会员", QVariant(today.addMonths(1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")), 1);
        add("empty", "会员", QVariant(), 1);
        add("non-member ran out", "非会员", day(-1), 0);
        add("non-member running", "非会员", day(30), 1);

        // The six changes are: yesterday, today and today-late go from 0 to 1; tomorrow and next
        // month go from 1 to 0; the empty end goes from 1 to 0. Both non-members keep their flags,
        // whatever their dates.
        const auto first = customers::filterExpiredMembers(db->dm().ADO_system, today);
        QVERIFY2(first.ok, qPrintable(first.error.operatorText()));
        QCOMPARE(first.changed, 6);
        QCOMPARE(stopped("yesterday"), 1);
        QCOMPARE(stopped("today"), 1);
        QCOMPARE(stopped("today, late"), 1);
        QCOMPARE(stopped("tomorrow"), 0);
        QCOMPARE(stopped("next month"), 0);
        QCOMPARE(stopped("empty"), 0);
        QCOMPARE(stopped("non-member ran out"), 0);
        QCOMPARE(stopped("non-member running"), 1);

        // A second run on the same day changes 0 rows, so only rows whose flag actually changes
        // are counted.
        const auto again = customers::filterExpiredMembers(db->dm().ADO_system, today);
        QVERIFY(again.ok);
        QCOMPARE(again.changed, 0);
    }

    // One row the database refuses: the whole filter is undone and the failure told.
    void expiryFilterFailsWhole()
    {
        // Both members ran out long before the filter date, so both would be stopped.
        db->exec(QStringLiteral("insert into 会员资料 (会员卡号, 客户类别, 级别结束日期, 停用) values "
                                "('M1', '会员', '2000-01-01 00:00:00', 0), ('M2', '会员', '2000-01-01 00:00:00', 0)"));
        // The trigger aborts only the update of M2. M1 staying 0 shows that the whole filter runs
        // as one transaction and is rolled back.
        db->exec(QStringLiteral("create trigger refuse_m2 before update of 停用 on 会员资料 when new.会员卡号 = 'M2' "
                                "begin select raise(abort, 'refused'); end"));
        const auto r = customers::filterExpiredMembers(db->dm().ADO_system, QDate(2024, 5, 20));
        QVERIFY(!r.ok);
        QVERIFY(r.error.detail.contains(QStringLiteral("refused")));
        QCOMPARE(stopped("M1"), 0);
        QCOMPARE(stopped("M2"), 0);
        // A nested begin fails, so this begin succeeding shows the filter closed its transaction.
        // The rollback then ends the one opened here.
        QVERIFY(db->dm().ADO_system.exec(QStringLiteral("begin")));   // no transaction was left open
        db->dm().ADO_system.rollback();
    }

    // A row is red when its level end is on or before today. A null end is never red, and a
    // midnight QDateTime on today counts as today.
    void levelRunOut_data()
    {
        QTest::addColumn<QVariant>("end");
        QTest::addColumn<bool>("red");
        const QDate today(2024, 5, 20);
        QTest::newRow("empty") << QVariant() << false;
        QTest::newRow("yesterday") << QVariant(today.addDays(-1)) << true;
        QTest::newRow("today") << QVariant(today) << true;
        QTest::newRow("tomorrow") << QVariant(today.addDays(1)) << false;
        QTest::newRow("today as a time") << QVariant(QDateTime(today, QTime(0, 0))) << true;
    }
    void levelRunOut()
    {
        QFETCH(QVariant, end);
        QFETCH(bool, red);
        QCOMPARE(customers::levelRunOut(end, QDate(2024, 5, 20)), red);
    }

    // --- photos -------------------------------------------------------------------------

    void photoPath_data()
    {
        // An empty path means the name was refused. Accepted names include ".jpg", which is a
        // photo for an empty card number.
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("inFolder");
        QTest::newRow("card name") << "A001.jpg" << true;
        QTest::newRow("no card") << ".jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("up and out") << "../x.jpg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\x.jpg" << false;
        QTest::newRow("control") << "A\x01.jpg" << false;
    }
    void photoPath()
    {
        QFETCH(QString, photo);
        QFETCH(bool, inFolder);
        const QString path = customers::photoPath(photo);
        QCOMPARE(!path.isEmpty(), inFolder);
        // The file must sit directly in the photo folder, not in a folder above or below it.
        if (inFolder)
            QCOMPARE(QFileInfo(path).absolutePath(), customers::photoFolder());
    }

    // A camera picture is decoded straight to the size it is shown at.
    void readPhotoScalesLargePictures()
    {
        // 1600×1200 fitted into 200×200 keeps its shape: dividing by 8 gives 200×150. Pixel
        // (10,10) lies inside the red quarter, which spans 100×75 after scaling.
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.jpg"));
        QVERIFY(picture(1600, 1200).save(big, "JPG"));
        const QImage shown = customers::readPhoto(big, QSize(200, 200));
        QCOMPARE(shown.size(), QSize(200, 150));
        QCOMPARE(QColor(shown.pixel(10, 10)).red() > 200, true);   // the top-left quarter is red
        const QString small = dir.filePath(QStringLiteral("small.png"));
        QVERIFY(picture(100, 50).save(small, "PNG"));
        // A picture already smaller than the box keeps its own size and is not enlarged.
        QCOMPARE(customers::readPhoto(small, QSize(200, 200)).size(), QSize(100, 50));
    }

    void readPhotoOfNoImage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("not a picture");
        QTest::newRow("empty file") << QByteArray();
        // The explicit length of 10 keeps the bytes after the embedded zero byte.
        QTest::newRow("cut JPEG") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
    }
    void readPhotoOfNoImage()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A001.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(customers::readPhoto(path, QSize(200, 200)).isNull());
        // A file that does not exist also gives a null image.
        QVERIFY(customers::readPhoto(dir.filePath(QStringLiteral("missing.jpg")), QSize(200, 200)).isNull());
    }

    void storePhotoConvertsAndKeepsTheOldOne()
    {
        QTemporaryDir dir;
        // The "jpg" folder does not exist yet in the fresh temporary folder, so storePhoto must
        // create it to succeed.
        const QString target = dir.filePath(QStringLiteral("jpg/A001.jpg"));
        const QString png = dir.filePath(QStringLiteral("chosen.png"));
        QVERIFY(picture(64, 48, true).save(png, "PNG"));
        QString error;
        QVERIFY2(customers::storePhoto(png, target, &error), qPrintable(error));
        // The PNG source is stored as JPEG. No backup is made, because there was no earlier photo.
        QCOMPARE(QImageReader(target).format(), QByteArray("jpeg"));
        QVERIFY(!QFile::exists(target + QStringLiteral(".bak")));
        // A transparent corner comes out white, not black.
        QVERIFY(QColor(QImage(target).pixel(60, 44)).lightness() > 200);

        const QString jpg = dir.filePath(QStringLiteral("camera.jpg"));
        QVERIFY(picture(80, 60).save(jpg, "JPG"));
        // Storing over an existing photo moves the earlier one to ".bak", which is the 64×48
        // picture.
        QVERIFY(customers::storePhoto(jpg, target, &error));
        QCOMPARE(QImage(target).size(), QSize(80, 60));
        QCOMPARE(QImage(target + QStringLiteral(".bak")).size(), QSize(64, 48));

        // Something that is not a picture changes nothing.
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello");
        f.close();
        // Failure fills the error text and leaves the current 80×60 photo in place.
        QVERIFY(!customers::storePhoto(text, target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QImage(target).size(), QSize(80, 60));

        // Removed, it is kept beside the earlier backup, which stays: no backup replaces another.
        QVERIFY(customers::removePhoto(target, &error));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(QImage(target + QStringLiteral("-2.bak")).size(), QSize(80, 60));
        QCOMPARE(QImage(target + QStringLiteral(".bak")).size(), QSize(64, 48));
    }
};

ROTAF_TEST_MAIN(TestCustomerRules)
#include "test_customer_rules.moc"
