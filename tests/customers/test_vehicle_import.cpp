// The vehicle import on a real database, without windows: how records are read, which
// files are text, and what an import does with matches, dates, bad input, a cancel and a
// full disk. Every refusal leaves the database as it was.

#include "test_main.h"

#include "customers/csv_records.h"
#include "customers/vehicle_import.h"

#include "customer_fixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>

using customers::VehicleImportResult;
using Outcome = customers::VehicleImportResult::Outcome;

// Registers Outcome as a metatype so that it can be a QTest data column and be read with QFETCH in
// refusedFilesImportNothing.
Q_DECLARE_METATYPE(customers::VehicleImportResult::Outcome)

namespace {

// The exact 33-column header that gbkFile puts first; a file whose first line differs from it is
// refused with BadHeader.
const QString kHeader = QStringLiteral(
    "档案编号,客户类别,姓名,车主,车牌号,车辆初次登记日期,厂牌型号,车型,发动机号,车架号,保险公司,险种,联系电话,"
    "电子信箱,性别,出生日期,责任人,所属区域,联系地址,身份证号,驾驶证号,车座,吨位,车辆类别,准驾车型,驾证初领日期,"
    "会员公司名称,会员公司地址,公司电话,公司性质,公司经营项目,公司行业,备注");

// A line of the file from "column=value" pairs (columns 1-based); the rest stay empty.
QString line(const QStringList &pairs)
{
    // Starts from 33 empty cells, so line({"1=A", "5=B"}) gives "A,,,,B" followed by 28 more
    // commas; each pair's number is a 1-based column.
    QStringList cells(33);
    for (const QString &p : pairs) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        cells[p.left(eq).toInt() - 1] = p.mid(eq + 1);
    }
    return cells.join(QLatin1Char(','));
}

QByteArray gbk(const QString &text)
{
    // GB18030 is a superset of GBK, so every text these tests use encodes; the assert only acts in
    // debug builds.
    QStringEncoder encoder("GB18030");
    QByteArray out = encoder.encode(text);
    Q_ASSERT(!encoder.hasError());
    return out;
}

// Every stored value of every customer, to compare before and after.
QStringList dump(TestDb &db)
{
    QStringList rows;
    // Ordering by id makes two dumps of unchanged data equal line for line.
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select * from 会员资料 order by id"));
    while (st.step()) {
        QStringList cells;
        for (int c = 0; c < st.columnCount(); ++c)
            if (!st.columnName(c).endsWith(QStringLiteral("_排序")))   // sort keys: made again when needed
                cells << (st.isNull(c) ? QStringLiteral("<null>") : st.text(c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QVariant field(TestDb &db, const QString &where, const QString &name)
{
    // The field name is quoted as an identifier, but the where text goes in as written, so callers
    // double any single quote in it.
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select \"%1\" from 会员资料 where %2").arg(name, where));
    // A missing row gives the text <no row> instead of a null QVariant, so an isNull check fails
    // instead of passing by accident.
    return st.step() ? st.value(0) : QVariant(QStringLiteral("<no row>"));
}

} // namespace

// Each test starts from a fresh database made in init; the hook lambdas in run record every
// question asked and answer it from queues the test fills, and cleanup checks that every queued
// answer was used.
class TestVehicleImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Plates in the order the overwrite question was asked for them.
    QStringList asked;
    // Replies consumed front to back; a question with nothing queued logs a warning and is
    // answered No.
    QList<bool> answers;
    // The line spans passed to each join question, in order.
    QList<QVector<customers::csv::LineSpan>> joinsAsked;
    QList<bool> joinAnswers;
    // Operator and time that every import in this class passes in; rows the import writes carry
    // them in 操作员 and 操作日期.
    const customers::ImportStamp stamp{QStringLiteral("李导入"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};

    // Always writes into the test database's directory; a second call with the same name replaces
    // the earlier file.
    QString writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("车辆.csv"))
    {
        const QString path = db->dir() + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }

    // Writes the bytes to a file and imports it with hooks built from the answer queues; without a
    // progress callback, no cancel can happen.
    VehicleImportResult run(const QByteArray &bytes, std::function<bool(const customers::ImportProgress &)> progress = {})
    {
        customers::VehicleImportHooks hooks;
        hooks.overwrite = [this](const QString &plate) {
            asked << plate;
            if (answers.isEmpty()) {
                qWarning("unexpected overwrite question");
                return false;
            }
            return answers.takeFirst();
        };
        hooks.joinLines = [this](const QVector<customers::csv::LineSpan> &spans) {
            joinsAsked << spans;
            if (joinAnswers.isEmpty()) {
                qWarning("unexpected question on joining lines");
                return false;
            }
            return joinAnswers.takeFirst();
        };
        hooks.progress = std::move(progress);
        return customers::importVehicles(db->dm().ADO_system, writeFile(bytes), stamp, hooks);
    }

    QByteArray gbkFile(const QStringList &lines) { return gbk((QStringList{kHeader} + lines).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); }

private slots:
    void init()
    {
        // Replaces the database on every test, so rows written by one test never reach the next.
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
        asked.clear();
        answers.clear();
        joinsAsked.clear();
        joinAnswers.clear();
        // The member and the non-member below are the stored rows imports match against; the
        // non-member's dates, owner, operator and photo are what overwrite tests check.
        fixtures::addCustomer(*db, {"会员卡号=M1", "会员姓名=会员甲", "客户类别=会员", "车牌号=粤A00001"});
        fixtures::addCustomer(*db, {"会员卡号=N1", "档案编号=D1", "会员姓名=旧名", "客户类别=非会员", "车牌号=粤B00002",
                                    "出生日期=1980-02-03 00:00:00", "车辆初次登记日期=2001-01-01 00:00:00",
                                    "车主=旧车主", "操作员=张三", "照片=N1.jpg"});
    }
    void cleanup()
    {
        // An answer left over means a question the test expected was never asked.
        QVERIFY2(answers.isEmpty() && joinAnswers.isEmpty(), "an answer was left unused");
        db.reset();
    }

    // --- records ---

    void records_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acrossLines");      // quoted values may hold line breaks
        QTest::addColumn<QStringList>("expected");   // per record: line[-last line] ":" col1|col3|col5|col33
        // With fewer than 33 values the last one moves to column 33 and its own column stays
        // empty: from "a,b,c,d,e" column 5 is empty and column 33 is "e".
        QTest::newRow("short line: its last value is the remark")
            << "a,b,c,d,e" << false << QStringList{"1:a|c||e"};
        QTest::newRow("three values") << "a,b,c" << false << QStringList{"1:a|||c"};
        QTest::newRow("one value") << "x" << false << QStringList{"1:|||x"};
        // The empty middle line still yields a record, with every column empty.
        QTest::newRow("blank line is a record") << "a,b,c,d,e,f\r\n\r\nz" << false << QStringList{"1:a|c|e|f", "2:|||", "3:|||z"};
        QTest::newRow("CR and LF alone end lines") << "1\r2\n3" << false << QStringList{"1:|||1", "2:|||2", "3:|||3"};
        // A line end at the very end of the text does not start an empty last record.
        QTest::newRow("a line end before the end starts no record") << "1\r\n" << false << QStringList{"1:|||1"};
        // Spaces, tabs and control characters are trimmed from both ends of a value, but DEL is
        // kept, so " e\x7f\x02 " becomes "e\x7f".
        QTest::newRow("blanks and controls trimmed") << " a \t,b,\x01 c ,d, e\x7f\x02 " << false << QStringList{"1:a|c||e\x7f"};
        QTest::newRow("quotes hold commas and quotes") << "\"a,1\",x,\"c \"\"q\"\"\",y,\"p,5\",z" << false
                                                      << QStringList{"1:a,1|c \"q\"|p,5|z"};
        // A quote that does not close on its line is text: every line stays a record.
        QTest::newRow("a quoted value ends on its line") << "\"a\r\nb\",x,c\r\nnext" << false
                                                        << QStringList{"1:|||\"a", "2:b\"|||c", "3:|||next"};
        QTest::newRow("a stray quote and a later one join nothing")
            << "D1,,\"大客户\r\nD2,,甲\r\nD3,,老客户\"" << false
            << QStringList{"1:D1|||\"大客户", "2:D2|||甲", "3:D3|||老客户\""};
        // A quote with no closing quote on its line leaves the commas splitting, so the three
        // values give column 1 "\"a" and column 33 "c".
        QTest::newRow("an unclosed quote keeps its commas apart") << "\"a,b,c" << false << QStringList{"1:\"a|||c"};
        QTest::newRow("a quoted value spans lines when allowed") << "\"a\r\nb\",x,c\r\nnext" << true
                                                                << QStringList{"1-2:a\r\nb|||c", "3:|||next"};
        QTest::newRow("text after the closing quote kept") << "\"a\"b,x,c" << false << QStringList{"1:ab|||c"};
        QTest::newRow("a quote inside a value is a quote") << "a\"b,x,c" << false << QStringList{"1:a\"b|||c"};
        QString many;
        for (int i = 1; i <= 36; ++i)
            many += QString::number(i) + QLatin1Char(',');
        // The text has 36 values plus an empty one after the trailing comma; only the first 33
        // count, so column 33 is "33".
        QTest::newRow("after the 33rd comma ignored") << many << false << QStringList{"1:1|3|5|33"};
    }
    void records()
    {
        QFETCH(QString, text);
        QFETCH(bool, acrossLines);
        QFETCH(QStringList, expected);
        using customers::csv::Quotes;
        customers::csv::RecordReader reader(text, acrossLines ? Quotes::AcrossLines : Quotes::WithinLine);
        customers::csv::Columns cols;
        QStringList got;
        while (reader.next()) {
            customers::csv::columnsOf(reader.values(), cols);
            // A range is shown only when a record took more than one line, as in the AcrossLines
            // row.
            const QString lines = reader.lastLine() == reader.line() ? QString::number(reader.line())
                                                                     : QStringLiteral("%1-%2").arg(reader.line()).arg(reader.lastLine());
            got << QStringLiteral("%1:%2|%3|%4|%5").arg(lines).arg(cols[0]).arg(cols[2]).arg(cols[4]).arg(cols[32]);
        }
        // No row here makes the reader fail; failure on an unclosed quote is checked in
        // unclosedQuoteNamesItsLine.
        QVERIFY(!reader.failed());
        QCOMPARE(got, expected);
    }

    void quotedSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spans");   // "first-last" joined by " "
        QTest::addColumn<int>("unclosedLine");
        QTest::newRow("no quote") << "a,b\r\nc" << "" << 0;
        QTest::newRow("quotes closed on their lines") << "\"a,1\",b\r\n\"c\"\"\"" << "" << 0;
        QTest::newRow("a stray quote up to a later one") << "h,\r\nD1,\"大客户\r\nD2,甲\r\nD3,老客户\"\r\nD4" << "2-4" << 0;
        // LF and CRLF both end lines, so each two-line quoted value is its own span.
        QTest::newRow("two remarks of two lines") << "\"a\nb\"\n\"c\r\nd\"\r\ne" << "1-2 3-4" << 0;
        QTest::newRow("never closed") << "a\r\n\"b\r\nc" << "" << 2;
    }
    void quotedSpans()
    {
        QFETCH(QString, text);
        QFETCH(QString, spans);
        QFETCH(int, unclosedLine);
        const customers::csv::QuotedSpans found = customers::csv::quotedSpans(text);
        QStringList got;
        for (const customers::csv::LineSpan &s : found.spans)
            got << QStringLiteral("%1-%2").arg(s.first).arg(s.last);
        QCOMPARE(got.join(QLatin1Char(' ')), spans);
        QCOMPARE(found.unclosedLine, unclosedLine);
    }

    void unclosedQuoteNamesItsLine()
    {
        customers::csv::RecordReader reader(u"a\r\nb\r\n\"c,d\r\ne", customers::csv::Quotes::AcrossLines);
        QVERIFY(reader.next());
        QVERIFY(reader.next());
        QVERIFY(!reader.next());
        QVERIFY(reader.failed());
        QCOMPARE(reader.line(), 3);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("badLine");
        const QString chinese = QStringLiteral("档案编号,粤B12345,镕");   // 镕: in GBK, not in GB2312
        QTest::newRow("GBK") << gbk(chinese) << chinese << 0;
        // The UTF-8 byte order mark is dropped from the decoded text.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + chinese.toUtf8() << chinese << 0;
        QTest::newRow("UTF-8 throughout") << chinese.toUtf8() << chinese << 0;
        // Only the first mark is dropped; the second decodes to U+FEFF.
        QTest::newRow("a second BOM is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << QStringLiteral("\uFEFFa") << 0;
        QTest::newRow("plain ASCII") << QByteArray("a,b") << QStringLiteral("a,b") << 0;
        // Empty input is no error: the text is empty and badLine is 0.
        QTest::newRow("empty") << QByteArray() << QString() << 0;
        // badLine is the 1-based line holding the undecodable bytes, here after two good GBK
        // lines.
        QTest::newRow("GBK with an undefined byte on line 3") << gbk(QStringLiteral("一\r\n二\r\n")) + QByteArray("\xff\x30") << QString() << 3;
        QTest::newRow("BOM then no UTF-8 on line 2") << QByteArray("\xEF\xBB\xBF" "a\n") + gbk(QStringLiteral("档案")) << QString() << 2;
        QTest::newRow("NUL on line 2") << QByteArray("a\r\nb\0c", 6) << QString() << 2;
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe" "a\0,\0", 6) << QString() << 1;
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, badLine);
        const customers::csv::DecodedText d = customers::csv::decode(bytes);
        QCOMPARE(d.badLine, badLine);
        // For a bad file the text is not compared; a non-empty reason must be given.
        if (badLine == 0)
            QCOMPARE(d.text, text);
        else
            QVERIFY(!d.reason.isEmpty());
    }

    // --- the import ---

    void threeNewAndOneOverwritten()
    {
        // One yes, for the only question: the third line's plate matches the stored non-member.
        answers = {true};
        const QStringList before = dump(*db);
        const VehicleImportResult r = run(gbkFile({
            line({"1=D7", "3=张一", "5=粤C11111", "4=运输公司", "6=2010-05-06", "22=5", "23=1.5", "33=新车"}),
            line({"1=D8", "3=张二", "5=粤C22222"}),
            line({"1=D9", "3=新名", "5=粤b00002", "6=2009-13-45", "13=13800000000"}),   // the stored one, any case
            line({"1=D10", "3=张三", "5=粤A00001"}),   // a member's plate: a new non-member
        }));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(customers::importMessage(r), QStringLiteral("导入完毕，共导入3条新记录，更新1条记录！\n"
                                                             "有1个日期不是有效的日期，已置为空：第4行。"));
        QCOMPARE(asked, QStringList{"粤b00002"});
        QCOMPARE(fixtures::customerCount(*db), before.size() + 3);
        // Four non-members: the stored one, overwritten, plus the three added.
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("客户类别='非会员'")), 4);
        const QString d7 = QStringLiteral("档案编号='D7'");
        QCOMPARE(field(*db, d7, "客户类别").toString(), QStringLiteral("非会员"));
        QCOMPARE(field(*db, d7, "车主").toString(), QStringLiteral("运输公司"));
        // A date from the file is stored with a midnight time.
        QCOMPARE(field(*db, d7, "车辆初次登记日期").toString(), QStringLiteral("2010-05-06 00:00:00"));
        QCOMPARE(field(*db, d7, "车座").toString(), QStringLiteral("5"));
        QCOMPARE(field(*db, d7, "吨位").toString(), QStringLiteral("1.5"));
        QCOMPARE(field(*db, d7, "备注").toString(), QStringLiteral("新车"));
        QVERIFY(field(*db, d7, "出生日期").isNull());
        // Added and overwritten rows carry the importing operator and the time, as every save
        // stamps its row (the counts count 操作员); the member stays as it was.
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("操作员='李导入' and 操作日期='2024-05-06 07:08:09'")), 4);
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("客户类别='非会员' and 操作员 is null")), 0);
        QVERIFY(field(*db, QStringLiteral("会员卡号='M1'"), "操作员").isNull());
        // Overwritten: every text column written, the empty ones emptied; a date that does
        // not exist empties its field, an empty date column keeps the stored date; the photo
        // stays.
        const QString n1 = QStringLiteral("会员卡号='N1'");
        QCOMPARE(field(*db, n1, "档案编号").toString(), QStringLiteral("D9"));
        QCOMPARE(field(*db, n1, "会员姓名").toString(), QStringLiteral("新名"));
        QCOMPARE(field(*db, n1, "车牌号").toString(), QStringLiteral("粤b00002"));
        // File column 13 (联系电话) is stored in the field 会员联系电话.
        QCOMPARE(field(*db, n1, "会员联系电话").toString(), QStringLiteral("13800000000"));
        QVERIFY(field(*db, n1, "车主").isNull());
        QVERIFY(field(*db, n1, "车辆初次登记日期").isNull());
        QCOMPARE(field(*db, n1, "出生日期").toString(), QStringLiteral("1980-02-03 00:00:00"));
        QCOMPARE(field(*db, n1, "操作员").toString(), QStringLiteral("李导入"));
        // The photo is not among the file's columns, so overwriting leaves it.
        QCOMPARE(field(*db, n1, "照片").toString(), QStringLiteral("N1.jpg"));
        QCOMPARE(field(*db, QStringLiteral("档案编号='D10'"), "车牌号").toString(), QStringLiteral("粤A00001"));
        QCOMPARE(field(*db, QStringLiteral("会员卡号='M1'"), "会员姓名").toString(), QStringLiteral("会员甲"));
    }

    // The import numbers its new rows itself: a customer saved afterwards gets the next key,
    // on the file and on the server.
    void aCustomerSavedAfterTheImportGetsTheNextKey_data() { addEngineRows(); }
    void aCustomerSavedAfterTheImportGetsTheNextKey()
    {
        // The engine comes from addEngineRows; the new database replaces the one init made, so the
        // member is added again here.
        QFETCH(data::Engine, engine);
        db = std::make_unique<TestDb>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        fixtures::addCustomer(*db, {"会员卡号=M1", "会员姓名=会员甲", "客户类别=会员", "车牌号=粤A00001"});
        const VehicleImportResult r = run(gbkFile({line({"1=D7", "3=张一", "5=粤C11111"}), line({"1=D8", "3=张二", "5=粤C22222"})}));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(r.added, 2);
        db->exec(QStringLiteral("insert into 会员资料 (会员姓名, 客户类别) values ('新客户', '会员')"));
        // D8 is the last row the import added, so a plain insert must get the id right after it.
        QCOMPARE(field(*db, QStringLiteral("会员姓名='新客户'"), "id").toLongLong(),
                 field(*db, QStringLiteral("档案编号='D8'"), "id").toLongLong() + 1);
    }

    void noLeavesTheLineUncounted()
    {
        // Answering No leaves the stored row untouched and counts the line neither as added nor as
        // updated.
        answers = {false};
        const QStringList before = dump(*db);
        const VehicleImportResult r = run(gbkFile({line({"1=D9", "3=新名", "5=粤B00002"})}));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(customers::importMessage(r), QStringLiteral("导入完毕，共导入0条新记录，更新0条记录！"));
        QCOMPARE(dump(*db), before);
    }

    void laterLinesFindEarlierLinesOfTheFile()
    {
        // The second line finds the vehicle the first one added; the third, answered No,
        // leaves it; a line without a plate always adds one.
        answers = {true, false};
        const VehicleImportResult r = run(gbkFile({
            line({"1=A", "5=粤Q'1", "6=2001-01-01", "16=1970-01-01"}),
            line({"1=B", "5=粤q'1", "6=2002-02-02"}),
            line({"1=C", "5=粤Q'1", "6=2003-03-03"}),
            line({"1=E"}),
            line({"1=F"}),
        }));
        QCOMPARE(r.outcome, Outcome::Imported);
        // Each question names the plate as written in the line being imported.
        QCOMPARE(asked, (QStringList{"粤q'1", "粤Q'1"}));
        // A, E and F are added, B overwrites A's row, and C is answered No.
        QCOMPARE(r.added, 3);
        QCOMPARE(r.updated, 1);
        const QString q = QStringLiteral("车牌号='粤Q''1'");
        QCOMPARE(fixtures::customerCount(*db, q), 1);
        QCOMPARE(field(*db, q, "档案编号").toString(), QStringLiteral("B"));
        // The overwrite stores the plate in the case of the file line.
        QCOMPARE(field(*db, q, "车牌号").toString(), QStringLiteral("粤q'1"));
        QCOMPARE(field(*db, q, "车辆初次登记日期").toString(), QStringLiteral("2002-02-02 00:00:00"));
        // A's birth date stays, because B's column 16 is empty.
        QCOMPARE(field(*db, q, "出生日期").toString(), QStringLiteral("1970-01-01 00:00:00"));
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("车牌号 is null and 客户类别='非会员'")), 2);
    }

    void sameVehicleOverwrittenInFileOrder()
    {
        // Every line matches the stored non-member, and each is answered yes.
        answers = {true, true, true};
        const VehicleImportResult r = run(gbkFile({
            line({"1=X1", "5=粤B00002", "16=1990-01-01"}),
            line({"1=X2", "5=粤B00002"}),
            line({"1=X3", "5=粤B00002", "6=bad"}),
        }));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(r.updated, 3);
        const QString n1 = QStringLiteral("会员卡号='N1'");
        QCOMPARE(field(*db, n1, "档案编号").toString(), QStringLiteral("X3"));
        // X1's birth date survives X2 and X3, whose column 16 is empty; X3's unreadable date then
        // empties the registration date.
        QCOMPARE(field(*db, n1, "出生日期").toString(), QStringLiteral("1990-01-01 00:00:00"));
        QVERIFY(field(*db, n1, "车辆初次登记日期").isNull());
    }

    // A remark that starts with a quote and a later one that ends with a quote: the lines
    // between are joined only when the clerk agrees, asked before anything is written with
    // the lines named; otherwise every line is its vehicle and the quotes stay in the text.
    void strayQuoteJoinsOnlyWhenAgreed_data()
    {
        QTest::addColumn<bool>("join");
        QTest::addColumn<QStringList>("archives");   // 档案编号 of the stored vehicles, in order
        QTest::addColumn<QStringList>("remarks");
        QTest::newRow("No: every line a vehicle") << false << QStringList{"S1", "S2", "S3", "S4", "S5"}
                                                  << QStringList{"", "\"大客户", "", "司机换了老客户\"", ""};
        // When joined, S2's remark runs from after the opening quote to before the closing one,
        // line ends included, and S3 and S4 are not stored on their own.
        const QString joined = QStringLiteral("大客户\r\n") + line({"1=S3", "5=粤S3"}) + QStringLiteral("\r\n")
                               + line({"1=S4", "5=粤S4", "33=司机换了老客户"});
        QTest::newRow("Yes: the lines joined") << true << QStringList{"S1", "S2", "S5"} << QStringList{"", joined, ""};
    }
    void strayQuoteJoinsOnlyWhenAgreed()
    {
        QFETCH(bool, join);
        QFETCH(QStringList, archives);
        QFETCH(QStringList, remarks);
        joinAnswers = {join};
        const VehicleImportResult r = run(gbkFile({
            line({"1=S1", "5=粤S1"}),
            line({"1=S2", "5=粤S2", "33=\"大客户"}),
            line({"1=S3", "5=粤S3"}),
            line({"1=S4", "5=粤S4", "33=司机换了老客户\""}),
            line({"1=S5", "5=粤S5"}),
        }));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(joinsAsked, (QList<QVector<customers::csv::LineSpan>>{{{3, 5}}}));
        QCOMPARE(customers::joinQuestion(joinsAsked.constFirst()),
                 QStringLiteral("文件中有引号括起的内容跨越多行，每处的各行将合并为一条记录：第3至5行。\n"
                                "确实要这样合并吗？选择“否”则每一行各导入为一条记录，引号作为文字保留。"));
        QCOMPARE(r.added, archives.size());
        QStringList storedArchives;
        QStringList storedRemarks;
        data::Statement st(db->dm().ADO_system.handle(),
                           QStringLiteral("select 档案编号, ifnull(备注, '') from 会员资料 where 档案编号 like 'S%' order by id"));
        while (st.step()) {
            storedArchives << st.text(0);
            storedRemarks << st.text(1);
        }
        QCOMPARE(storedArchives, archives);
        QCOMPARE(storedRemarks, remarks);
    }

    void joinQuestionNamesTenSpans()
    {
        // Twelve spans; the question names only the first ten and then ends with 等.
        QVector<customers::csv::LineSpan> spans;
        for (int i = 0; i < 12; ++i)
            spans.append({10 * i + 2, 10 * i + 3});
        QVERIFY(customers::joinQuestion(spans).contains(
            QStringLiteral("第2至3行、第12至13行、第22至23行、第32至33行、第42至43行、第52至53行、第62至63行、第72至73行、"
                           "第82至83行、第92至93行等。")));
    }

    // The final message says what the field rule did: dates emptied and values moved to
    // 备注, with their lines, the first ten and then "等"; lines left at "No" are not counted.
    void problemsAreTold_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("overwrites");
        QTest::addColumn<QString>("message");
        QTest::newRow("two dates and a short line")
            << QStringList{line({"1=P1", "5=粤P1", "6=2009-13-45"}), line({"1=P2", "5=粤P2"}),
                           line({"1=P3", "5=粤P3", "16=1975-02-30", "26=2001-01-01"}),
                           QStringLiteral("P4,,王四,,粤P4,老客户"), line({"1=P5", "5=粤P5"})}
            << QList<bool>{}
            << QStringLiteral("导入完毕，共导入5条新记录，更新0条记录！\n有2个日期不是有效的日期，已置为空：第2、4行。\n"
                              "有1行不足33列，其最后一个值已放入备注：第5行。");
        // Two bad dates on one line count as two, but the line is named once.
        QTest::newRow("two bad dates in one line") << QStringList{line({"1=P1", "5=粤P1", "6=x", "16=0000-00-00"})} << QList<bool>{}
                                                   << QStringLiteral("导入完毕，共导入1条新记录，更新0条记录！\n"
                                                                     "有2个日期不是有效的日期，已置为空：第2行。");
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve << QStringLiteral("Q%1,,,,粤Q%1").arg(i);
        QTest::newRow("the first ten lines, then 等")
            << twelve << QList<bool>{}
            << QStringLiteral("导入完毕，共导入12条新记录，更新0条记录！\n有12行不足33列，其最后一个值已放入备注：第2、3、4、5、6、7、8、9、10、11行等。");
        QTest::newRow("overwritten counts, left at No does not")
            << QStringList{line({"1=X", "5=粤B00002", "6=2009-13-45"}), line({"1=Y", "5=粤B00002", "16=1975-02-30"})}
            << QList<bool>{false, true}
            << QStringLiteral("导入完毕，共导入0条新记录，更新1条记录！\n有1个日期不是有效的日期，已置为空：第3行。");
        // The blank line becomes a record but moves nothing to 备注, so no short line is reported.
        QTest::newRow("a blank line moves nothing") << QStringList{QString(), line({"1=P", "5=粤P"})} << QList<bool>{}
                                                    << QStringLiteral("导入完毕，共导入2条新记录，更新0条记录！");
    }
    void problemsAreTold()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, overwrites);
        QFETCH(QString, message);
        answers = overwrites;
        const VehicleImportResult r = run(gbkFile(lines));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(customers::importMessage(r), message);
    }

    void blankLinesAndTheLastLineEnd()
    {
        const VehicleImportResult r = run(gbk(kHeader + QStringLiteral("\r\n") + line({"1=A", "5=粤E1"}) + QStringLiteral("\r\n\r\n")
                                              + line({"1=B", "5=粤E2"}) + QStringLiteral("\r\n")));
        QCOMPARE(r.outcome, Outcome::Imported);
        // Three rows: A, the blank line and B; the final CRLF starts no record.
        QCOMPARE(r.added, 3);
        // The blank line is stored as a non-member whose empty values are null.
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("档案编号 is null and 会员姓名 is null and 备注 is null "
                                                             "and 客户类别='非会员'")),
                 1);
    }

    void refusedFilesImportNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("message");
        const QByteArray good = gbk(line({"1=A", "5=粤Z1"}) + QStringLiteral("\r\n"));
        // Every refused header gives this same message.
        const QString header = QStringLiteral("需要导入的CSV文件列表必须按照显示表格的格式一致!");
        QTest::newRow("empty file") << QByteArray() << Outcome::BadHeader << header;
        QTest::newRow("wrong header") << gbk(QStringLiteral("编号,客户类别\r\n")) + good << Outcome::BadHeader << header;
        // The header is compared as written: quoting its first value, or a blank before it, is
        // refused.
        QTest::newRow("header in quotes") << gbk(QStringLiteral("\"档案编号\",客户类别\r\n")) + good << Outcome::BadHeader << header;
        QTest::newRow("blank before the header") << gbk(QStringLiteral(" 档案编号,客户类别\r\n")) + good << Outcome::BadHeader << header;
        // Without a comma the header is refused, while "档案编号," alone is accepted in
        // headerOnlyImportsNothing.
        QTest::newRow("header without a comma") << gbk(QStringLiteral("档案编号\r\n")) + good << Outcome::BadHeader << header;
        QTest::newRow("undefined byte on line 3")
            << gbk(kHeader + QStringLiteral("\r\n")) + good + QByteArray("D2,,\xff\xfe,x\r\n") << Outcome::BadLine
            << QStringLiteral("导入失败：第3行不是GBK或UTF-8编码的文字，没有导入任何记录！");
        QTest::newRow("NUL on line 2") << gbk(kHeader + QStringLiteral("\r\n")) + QByteArray("A,,x\0y,\r\n", 9) << Outcome::BadLine
                                       << QStringLiteral("导入失败：第2行含有空字符(NUL)，不是文本文件，没有导入任何记录！");
        QTest::newRow("quote never closed") << gbk(kHeader + QStringLiteral("\r\n")) + good + gbk(QStringLiteral("B,,\"粤Z2\r\nC\r\n"))
                                            << Outcome::BadLine
                                            << QStringLiteral("导入失败：第3行有引号没有结束，没有导入任何记录！");
        QByteArray binary(4096, '\0');
        // A fixed seed gives the same bytes on every run; the message is not compared for them,
        // only the outcome and its length.
        QRandomGenerator random(7);
        for (char &c : binary)
            c = char(random.bounded(256));
        QTest::newRow("binary") << binary << Outcome::BadLine << QString();
    }
    void refusedFilesImportNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        QFETCH(QString, message);
        const QStringList before = dump(*db);
        const VehicleImportResult r = run(bytes);
        QCOMPARE(r.outcome, outcome);
        if (!message.isEmpty())
            QCOMPARE(customers::importMessage(r), message);
        // Every refusal must give the clerk a message of more than ten characters.
        QVERIFY(customers::importMessage(r).size() > 10);
        // An unchanged dump shows that nothing was written before the refusal.
        QCOMPARE(dump(*db), before);
    }

    void missingFileIsSaid()
    {
        customers::VehicleImportHooks hooks;
        // No hooks are set, since a file that cannot be opened asks nothing.
        const VehicleImportResult r = customers::importVehicles(db->dm().ADO_system, db->dir() + QStringLiteral("/无此文件.csv"), stamp, hooks);
        QCOMPARE(r.outcome, Outcome::CannotOpen);
        QVERIFY(customers::importMessage(r).startsWith(QStringLiteral("不能读取该文件")));
        QVERIFY(customers::importMessage(r).endsWith(QStringLiteral("没有导入任何记录！")));
    }

    void headerOnlyImportsNothing()
    {
        // A header with no line end and no data lines imports nothing and still counts as
        // Imported.
        const VehicleImportResult r = run(gbk(QStringLiteral("档案编号,")));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(r.added + r.updated, 0);
    }

    void utf8FileWithBom()
    {
        // LF line ends and no final line end; 镕, absent from GB2312, must come back unchanged.
        const VehicleImportResult r = run(QByteArray("\xEF\xBB\xBF") + (kHeader + QStringLiteral("\n") + line({"1=U", "3=镕", "5=粤U1"})).toUtf8());
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(field(*db, QStringLiteral("档案编号='U'"), "会员姓名").toString(), QStringLiteral("镕"));
    }

    void longSingleLineIsOneRemark()
    {
        QByteArray bytes = gbk(kHeader + QStringLiteral("\r\n"));
        // Ten MiB with no comma is one value on one line, so it becomes the remark of one new row.
        bytes.append(QByteArray(10 * 1024 * 1024, 'x'));
        const VehicleImportResult r = run(bytes);
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(r.added, 1);
        data::Statement st(db->dm().ADO_system.handle(),
                           QStringLiteral("select length(备注) from 会员资料 where 客户类别='非会员' and 档案编号 is null"));
        QVERIFY(st.step());
        QCOMPARE(st.int64(0), 10 * 1024 * 1024);
    }

    void cancelUndoesEverything_data()
    {
        QTest::addColumn<int>("stage");
        // The stage is stored as an int, since only Outcome is declared as a metatype here, and
        // converted back below.
        QTest::newRow("while reading") << int(customers::ImportProgress::Stage::Reading);
        QTest::newRow("between questions") << int(customers::ImportProgress::Stage::Asking);
        QTest::newRow("while writing") << int(customers::ImportProgress::Stage::Writing);
    }
    void cancelUndoesEverything()
    {
        using Stage = customers::ImportProgress::Stage;
        QFETCH(int, stage);
        const Stage cancelled = Stage(stage);
        QStringList lines;
        for (int i = 0; i < 2000; ++i)
            lines << line({"1=K" + QString::number(i), "5=粤K" + QString::number(i)});
        // After 2000 new vehicles, two lines both match the stored non-member, so up to two
        // overwrite questions come after all reading.
        lines << line({"1=D9", "5=粤B00002"}) << line({"1=D10", "5=粤B00002"});
        if (cancelled != Stage::Reading)
            answers = {true};   // the first question is answered; the cancel comes after it
        if (cancelled == Stage::Writing)
            answers << true;
        const QStringList before = dump(*db);
        QList<Stage> heard;
        const VehicleImportResult r = run(gbkFile(lines), [&](const customers::ImportProgress &p) {
            heard << p.stage;
            if (p.stage != cancelled)
                return true;
            switch (p.stage) {
            case Stage::Reading:
                return p.line < 1000;
            case Stage::Asking:
                // Goes on until the first question has been answered, then cancels at the next
                // Asking report, before the second question.
                return asked.isEmpty();
            case Stage::Writing:
                // Cancels at the first writing report, so some rows may already be written and
                // must be undone.
                return false;
            }
            return true;
        });
        QCOMPARE(r.outcome, Outcome::Cancelled);
        QCOMPARE(customers::importMessage(r), QStringLiteral("导入已取消，没有导入任何记录！"));
        QCOMPARE(dump(*db), before);
        // Nothing is asked after the cancel, and every question was announced first.
        QCOMPARE(asked.size(), cancelled == Stage::Reading ? 0 : cancelled == Stage::Asking ? 1 : 2);
        // Each question is preceded by one Asking report; cancelling at Asking adds the report
        // that stopped it.
        QCOMPARE(heard.count(Stage::Asking), asked.size() + (cancelled == Stage::Asking ? 1 : 0));
        // Writing is reported only after every question, so it is heard only when the cancel waits
        // for it.
        QCOMPARE(heard.contains(Stage::Writing), cancelled == Stage::Writing);
    }

    void fullDiskUndoesEverything()
    {
        QStringList lines;
        // Long names and 40-character remarks make 3000 rows far larger than two database pages.
        for (int i = 0; i < 3000; ++i)
            lines << line({"1=F" + QString::number(i), "3=一个很长的名字" + QString::number(i), "5=粤F" + QString::number(i),
                           "33=" + QString(40, QChar(u'备'))});
        const QStringList before = dump(*db);
        // The file may not grow: as a full disk, a write is refused.
        data::Statement pages(db->dm().ADO_system.handle(), QStringLiteral("pragma page_count"));
        QVERIFY(pages.step());
        // Lets the SQLite file grow by two pages at most; a write needing more fails as on a full
        // disk.
        db->exec(QStringLiteral("pragma max_page_count = %1").arg(pages.int64(0) + 2));
        const VehicleImportResult r = run(gbkFile(lines));
        QCOMPARE(r.outcome, Outcome::Failed);
        QVERIFY2(customers::importMessage(r).startsWith(QStringLiteral("导入失败")), qPrintable(customers::importMessage(r)));
        // The failed import leaves every stored value as it was.
        QCOMPARE(dump(*db), before);
    }

    void exportFooterIsNoVehicle()
    {
        // A last line whose 档案编号 equals the number of data lines before it and whose 姓名 is 记录数 is
        // not imported, so only two rows are added.
        const VehicleImportResult r = run(gbkFile({line({"1=A", "5=粤Y1"}), line({"1=B", "5=粤Y2"}), line({"1=2", "3=记录数"})}));
        QCOMPARE(r.outcome, Outcome::Imported);
        QCOMPARE(r.added, 2);
        // Not last, or not the count: a vehicle like any other.
        const VehicleImportResult again = run(gbkFile({line({"1=5", "3=记录数"})}));
        QCOMPARE(again.added, 1);
    }

    void columnsAreTheListsFirst33()
    {
        const QVector<customers::VehicleColumn> &cols = customers::vehicleColumns();
        // One entry per file column, in the order of kHeader.
        QCOMPARE(cols.size(), 33);
        // Column 2, 客户类别, maps to no field; imported rows become non-members even when it is
        // empty, as D7 shows.
        QCOMPARE(cols.at(1).field, QString());
        QStringList dates;
        for (const customers::VehicleColumn &c : cols)
            if (c.date)
                dates << c.field;
        // Columns 6, 16 and 26 are dates, in that order.
        QCOMPARE(dates, (QStringList{"车辆初次登记日期", "出生日期", "驾证初领日期"}));
    }
};

ROTAF_TEST_MAIN(TestVehicleImport)
#include "test_vehicle_import.moc"
