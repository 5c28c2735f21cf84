// The customer search's condition, run against a small table of customers: which rows each
// criterion finds, the tick boxes, typed SQL characters, hobbies and birthdays, and the
// checks of the date ranges with their messages in their order.

#include "test_main.h"

#include "customers/search_criteria.h"

#include "data/dm.h"
#include "test_db.h"

#include <QtTest>

using customers::CustomerKind;
using customers::DateBoxValue;
using customers::SearchInput;

namespace {

// Null pointers become SQL NULL through orNull. The birth date gets a midnight time added when it
// is inserted.
struct Customer {
    const char *card, *name, *kind, *sex, *staff, *plate, *hobbies, *birth, *joined;
    int stopped;
};

// Seven members and two non-members.
const Customer kCustomers[] = {
    {"M001", "王小明", "会员", "男", "张三", "粤A12345", "钓鱼;高尔夫", "1980-03-15", "2020-01-10 00:00:00", 0},
    {"M002", "王芳", "会员", "女", "张三丰", "粤B00123", "钓鱼", "1990-03-16", "2020-01-11 00:00:00", 1},
    {"M003", "李四", "会员", "男", "李娜", "123粤C99", nullptr, "1975-03-15", "2021-05-05 00:00:00", 0},
    {"M004", "50%折扣", "会员", "男", "李娜", "", "", nullptr, nullptr, 0},
    {"M005", "500号", "会员", "女", "李娜", nullptr, nullptr, nullptr, nullptr, 0},
    {"M006", "O'Brien", "会员", "男", "张三", nullptr, nullptr, nullptr, nullptr, 0},
    {"M007", "a_b", "会员", "男", "张三", nullptr, nullptr, nullptr, nullptr, 0},
    {"N001", "王大", "非会员", "男", "张三", "粤A12399", "钓鱼", "1980-03-15", "2020-01-10 00:00:00", 0},
    {"N002", "赵六", "非会员", "女", "张三", "粤D123", nullptr, nullptr, nullptr, 0},
};

QVariant orNull(const char *text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(); }

// "field=value" pairs; the special names fuzzy, tail, birthday, hobbies and from:/to:<field>.
SearchInput inputOf(const QStringList &pairs)
{
    // The fuzzy and tail flags are set by the key alone, and their value is ignored. A date of "?"
    // stands for a date box whose text cannot be read.
    SearchInput in;
    auto date = [](const QString &text) {
        if (text == QLatin1String("?"))
            return DateBoxValue::unreadable();
        return DateBoxValue::of(QDate::fromString(text, Qt::ISODate));
    };
    for (const QString &p : pairs) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        const QString key = p.left(eq);
        const QString value = p.mid(eq + 1);
        if (key == QLatin1String("fuzzy"))
            in.fuzzyStaff = true;
        else if (key == QLatin1String("tail"))
            in.plateTail = true;
        else if (key == QLatin1String("birthday"))
            in.birthday = date(value);
        else if (key == QLatin1String("hobbies"))
            in.hobbies = value;
        else if (key.startsWith(QLatin1String("from:")))
            in.ranges[key.mid(5)].first = date(value);
        else if (key.startsWith(QLatin1String("to:")))
            in.ranges[key.mid(3)].second = date(value);
        else
            in.texts.insert(key, value);
    }
    return in;
}

} // namespace

class TestCustomerSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

    // A refused condition or a failed load comes back as a one-word list, so the row's comparison
    // shows which of the two happened. The cards are sorted, so the result order does not matter.
    QStringList find(CustomerKind kind, const QStringList &pairs)
    {
        const customers::SearchCondition built = customers::buildSearchCondition(kind, inputOf(pairs));
        if (!built.ok) {
            qWarning("refused: %s", qPrintable(built.message));
            return {QStringLiteral("refused")};
        }
        data::Dataset &q = db->dm().q_hyzlb;
        // The condition's values are passed as bound parameters alongside the SQL lines.
        if (!data::TDm1::load(q, customers::searchSqlLines(built.condition), built.condition.values())) {
            qWarning("%s", qPrintable(q.lastError()));
            return {QStringLiteral("failed")};
        }
        QStringList cards;
        for (q.first(); !q.eof(); q.next())
            cards << q.asString(QStringLiteral("会员卡号"));
        cards.sort();
        return cards;
    }

private slots:
    // Each test starts from the same nine customers: seven members and two non-members.
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
        for (const Customer &c : kCustomers)
            db->exec(QStringLiteral("insert into 会员资料 (会员卡号, 会员姓名, 客户类别, 性别, 责任人, 车牌号, 个人兴趣爱好, "
                                    "出生日期, 入会时间, 停用) values (?,?,?,?,?,?,?,?,?,?)"),
                     {orNull(c.card), orNull(c.name), orNull(c.kind), orNull(c.sex), orNull(c.staff), orNull(c.plate),
                      orNull(c.hobbies), c.birth ? QVariant(QString::fromUtf8(c.birth) + QStringLiteral(" 00:00:00")) : QVariant(),
                      orNull(c.joined), c.stopped});
    }
    void cleanup() { db.reset(); }

    void finds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QStringList>("found");
        const int member = int(CustomerKind::Member);
        const int other = int(CustomerKind::NonMember);
        const QStringList allMembers{"M001", "M002", "M003", "M004", "M005", "M006", "M007"};

        QTest::newRow("nothing filled: every member") << member << QStringList() << allMembers;
        QTest::newRow("blanks count as nothing") << member << QStringList{"会员姓名=   "} << allMembers;
        // Each search is limited to its own kind, so a non-member's card finds nothing here.
        QTest::newRow("non-member card in the member search") << member << QStringList{"会员卡号=N001"} << QStringList();
        QTest::newRow("card number exact, any case") << member << QStringList{"会员卡号=m001"} << QStringList{"M001"};
        // M002 is excluded by sex, and N001 is a non-member. The name 王 is matched as part of the
        // name.
        QTest::newRow("sex and name") << member << QStringList{"性别=男", "会员姓名=王"} << QStringList{"M001"};
        // The exact match leaves out M002, whose staff 张三丰 only starts with 张三. The fuzzy search
        // adds M002.
        QTest::newRow("staff exact") << member << QStringList{"责任人=张三"} << QStringList{"M001", "M006", "M007"};
        QTest::newRow("staff fuzzy") << member << QStringList{"责任人=张三", "fuzzy="}
                                     << QStringList{"M001", "M002", "M006", "M007"};
        // 粤A12345, 粤B00123 and 123粤C99 all contain 123. With tail, only 粤B00123 ends with it.
        QTest::newRow("plate anywhere") << member << QStringList{"车牌号=123"} << QStringList{"M001", "M002", "M003"};
        QTest::newRow("plate tail") << member << QStringList{"车牌号=123", "tail="} << QStringList{"M002"};
        QTest::newRow("stopped yes") << member << QStringList{"停用=是"} << QStringList{"M002"};
        QTest::newRow("stopped no") << member << QStringList{"停用=否"}
                                    << QStringList{"M001", "M003", "M004", "M005", "M006", "M007"};
        // Any 停用 text other than 是 or 否 does not filter at all.
        QTest::newRow("stopped other text ignored") << member << QStringList{"停用=不"} << allMembers;
        QTest::newRow("type non-member in the member search") << member << QStringList{"客户类别=非会员"} << QStringList();
        // As a wildcard, % would also find M005 "500号", and _ would match every name. Only the
        // literal names are found.
        QTest::newRow("typed percent is a percent sign") << member << QStringList{"会员姓名=50%"} << QStringList{"M004"};
        QTest::newRow("typed underscore is an underscore") << member << QStringList{"会员姓名=_"} << QStringList{"M007"};
        QTest::newRow("typed quote") << member << QStringList{"会员姓名=O'B"} << QStringList{"M006"};
        QTest::newRow("hobbies all required") << member << QStringList{"hobbies=钓鱼;高尔夫"} << QStringList{"M001"};
        // The trailing ';' is dropped, leaving only 钓鱼, which M001 and M002 both hold.
        QTest::newRow("hobbies trailing separator") << member << QStringList{"hobbies=钓鱼;"} << QStringList{"M001", "M002"};
        QTest::newRow("hobbies empty item needs a value") << member << QStringList{"hobbies=钓鱼;;高尔夫"} << QStringList{"M001"};
        // An empty item finds M004, whose hobby text is '', but not the rows whose hobbies are
        // NULL, so it needs a non-NULL value.
        QTest::newRow("hobbies lone separator") << member << QStringList{"hobbies=;"}
                                                << QStringList{"M001", "M002", "M004"};
        // Only the month and day are compared: 03-15 finds M001 (1980) and M003 (1975), while
        // M002's 03-16 does not match.
        QTest::newRow("birthday any year") << member << QStringList{"birthday=2000-03-15"} << QStringList{"M001", "M003"};
        QTest::newRow("equal dates find that day") << member << QStringList{"from:入会时间=2020-01-10", "to:入会时间=2020-01-10"}
                                                   << QStringList{"M001"};
        // M002 joined at 2020-01-11 00:00:00 and is found, so the to-day counts in full.
        QTest::newRow("range takes the whole to-day") << member
                                                      << QStringList{"from:入会时间=2020-01-10", "to:入会时间=2020-01-11"}
                                                      << QStringList{"M001", "M002"};
        QTest::newRow("non-members only") << other << QStringList() << QStringList{"N001", "N002"};
        // N001's plate 粤A12399 contains 123 but does not end with it.
        QTest::newRow("non-member plate tail") << other << QStringList{"车牌号=123", "tail="} << QStringList{"N002"};
        QTest::newRow("non-member search has no birthday") << other << QStringList{"birthday=2000-03-15"}
                                                           << QStringList{"N001", "N002"};
        QTest::newRow("non-member hobbies are typed") << other << QStringList{"hobbies=钓鱼"} << QStringList{"N001"};
    }
    void finds()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, criteria);
        QFETCH(QStringList, found);
        QCOMPARE(find(CustomerKind(kind), criteria), found);
    }

    // Sorting by a title replaces the last line, so the order must stand there alone.
    void resultIsOrderedByNameOnItsOwnLine()
    {
        // An empty input builds the condition for every member.
        const auto built = customers::buildSearchCondition(CustomerKind::Member, {});
        const QStringList lines = customers::searchSqlLines(built.condition);
        QCOMPARE(lines.constLast(), QStringLiteral("order by 会员姓名"));
        data::Dataset &q = db->dm().q_hyzlb;
        QVERIFY(data::TDm1::load(q, lines, built.condition.values()));
        // Replacing the last line sorts by card, highest first. M007 is the highest member card,
        // so it comes first.
        q.setLastSqlLine(QStringLiteral(" ORDER BY 会员卡号 DESC "));
        QVERIFY(q.open());
        QCOMPARE(q.asString(QStringLiteral("会员卡号")), QStringLiteral("M007"));
    }

    // The messages are compared word for word, and the focus names the field whose range failed.
    void rangeChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const int member = int(CustomerKind::Member);
        const int other = int(CustomerKind::NonMember);
        QTest::newRow("from without to") << member << QStringList{"from:入会时间=2020-01-01"}
                                         << "入会时间输入错误,请重新输入!" << "入会时间";
        QTest::newRow("to without from") << member << QStringList{"to:保险截止时间=2020-01-01"}
                                         << "保险截止时间输入错误,请重新输入!" << "保险截止时间";
        QTest::newRow("to before from") << member << QStringList{"from:出单日期=2020-01-02", "to:出单日期=2020-01-01"}
                                        << "出单日期从大于出单日期到,请重新输入!" << "出单日期";
        QTest::newRow("road fee is filtered on its due date")
            << member << QStringList{"from:养路费截止时间=2020-01-01"} << "养路费截止时间输入错误,请重新输入!"
            << "养路费截止时间";
        QTest::newRow("vessel tax message as the system words it")
            << member << QStringList{"from:车船税截止时间=2020-01-02", "to:车船税截止时间=2020-01-01"}
            << "车船税截止时间从大于车船税截止间到,请重新输入!" << "车船税截止时间";
        // Both ranges are one-sided, and the insurance one is reported, so it is checked first.
        QTest::newRow("insurance checked before the bridge ticket")
            << member << QStringList{"from:路桥票截止时间=2020-01-01", "from:保险截止时间=2020-01-01"}
            << "保险截止时间输入错误,请重新输入!" << "保险截止时间";
        // The message names the membership end, but the focus is the level end field.
        QTest::newRow("level end named as membership end")
            << member << QStringList{"to:级别结束日期=2020-01-01"} << "会员结束时间输入错误,请重新输入!" << "级别结束日期";
        QTest::newRow("birth range") << member << QStringList{"from:出生日期=2020-01-02", "to:出生日期=2020-01-01"}
                                     << "出生日期从大于出生日期到,请重新输入!" << "出生日期";
        // An unreadable date fails as an input error even when the other side is filled.
        QTest::newRow("unreadable date is an input error")
            << member << QStringList{"from:入会时间=?", "to:入会时间=2020-01-01"} << "入会时间输入错误,请重新输入!"
            << "入会时间";
        // The non-member messages use shorter wording for the same checks.
        QTest::newRow("non-member joining range")
            << other << QStringList{"from:入会时间=2020-01-01"} << "时间输入错误,请重新输入!" << "入会时间";
        QTest::newRow("non-member joining order")
            << other << QStringList{"from:入会时间=2020-01-02", "to:入会时间=2020-01-01"} << "时间从大于时间到,请重新输入!"
            << "入会时间";
        QTest::newRow("non-member end order")
            << other << QStringList{"from:级别结束日期=2020-01-02", "to:级别结束日期=2020-01-01"}
            << "结束时间从大于会员结束时间到,请重新输入!" << "级别结束日期";
    }
    void rangeChecks()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, criteria);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const auto built = customers::buildSearchCondition(CustomerKind(kind), inputOf(criteria));
        QVERIFY(!built.ok);
        QCOMPARE(built.message, message);
        QCOMPARE(built.focusField, focus);
    }

    // The text is split on ';': a trailing empty item is dropped, while leading and middle empty
    // items are kept. Only the whole text is trimmed: " a ; b " gives "a " and " b", and text of
    // blanks alone gives no items.
    void hobbyItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("two") << "a;b" << QStringList{"a", "b"};
        QTest::newRow("trailing") << "a;" << QStringList{"a"};
        QTest::newRow("empty between") << "a;;b" << QStringList{"a", "", "b"};
        QTest::newRow("leading") << ";a" << QStringList{"", "a"};
        QTest::newRow("blanks inside kept") << " a ; b " << QStringList{"a ", " b"};
        QTest::newRow("nothing") << "  " << QStringList();
    }
    void hobbyItems()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(customers::hobbyItems(text), items);
    }
};

ROTAF_TEST_MAIN(TestCustomerSearch)
#include "test_customer_search.moc"
