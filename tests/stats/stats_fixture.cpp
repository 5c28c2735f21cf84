#include "stats_fixture.h"

#include "data/sql_values.h"

#include <QRandomGenerator>
#include <QTest>

#include "data/statement.h"

namespace stats_fixture {

namespace {

QVariant none() { return QVariant(); }

class Pick {
public:
    explicit Pick(quint32 seed) : m_r(seed) {}
    int below(int n) { return int(m_r.bounded(n)); }
    QVariant of(const QVariantList &l) { return l.at(below(int(l.size()))); }
    QVariant date(const QDate &from, int days) { return data::dateText(from.addDays(below(days))); }

private:
    QRandomGenerator m_r;
};

QVariantList texts(std::initializer_list<const char *> list, bool withEmpty = true)
{
    QVariantList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    if (withEmpty)
        out << QString(QLatin1String("")) << none();
    return out;
}

void coded(TestDb &db, const QString &table, const QString &field, const QVariantList &names)
{
    for (const QVariant &n : names)
        db.exec(QStringLiteral("insert into \"%1\" (\"%2\") values (?)").arg(table, field), {n});
}

} // namespace

void fill(TestDb &db, int customers, int services, int complaints)
{
    Pick p(20240229);
    db.exec(QStringLiteral("begin"));
    const QVariantList generic = texts({"甲", "甲乙", "50%", "a_b", "O'K", "\\x", "Ab"});
    coded(db, QStringLiteral("会员级别"), QStringLiteral("会员级别"), texts({"普通", "VIP", "vip", "金卡", "金卡", "50%", "A_B", "O'Brien"}));
    coded(db, QStringLiteral("会员区域"), QStringLiteral("区域名称"), texts({"东区", "西区", "东区新城"}));
    coded(db, QStringLiteral("兴趣爱好"), QStringLiteral("兴趣爱好"), texts({"车", "赛车", "钓鱼", "50%", "a_b", "O'Neil", "\\x"}));
    for (const char *t : {"车辆型号", "车辆类别", "公司性质", "车座", "吨位"})
        coded(db, QString::fromUtf8(t), QString::fromUtf8(t), generic);
    coded(db, QStringLiteral("合作单位"), QStringLiteral("单位名称"), generic);
    coded(db, QStringLiteral("保险公司"), QStringLiteral("单位名称"), generic);
    coded(db, QStringLiteral("公司员工"), QStringLiteral("员工姓名"), generic);
    // A name in another case than the records' holds them all the same.
    coded(db, QStringLiteral("服务项目"), QStringLiteral("服务项目"), texts({"洗车", "精洗车", "保养", "50%", "a_b", "O'Clean", "A_B"}));
    coded(db, QStringLiteral("投诉内容"), QStringLiteral("投诉内容"), texts({"服务态度", "态度", "50%", "a_b", "A_B"}));

    const QVariantList names = texts({"张三", "李四", "Tom", "TOM", "tom", "王五", "O'Hara", "赵%", "张三"});
    const QVariantList levels = texts({"普通", "VIP", "Vip", "金卡", "50%", "5000", "A_B", "AxB", "O'Brien", "其他"});
    const QVariantList zones = texts({"东区", "西区", "东区新城", "北区"});
    const QVariantList hobbies = texts({"赛车;钓鱼", "车", "50%折扣", "500折扣", "a_b", "A_B", "axb", "O'Neil;车", "\\x", "yx"});
    const QVariantList genericValues = texts({"甲乙丙", "甲", "50%off", "5000", "a_b", "aXb", "O'K", "\\x", "AB", "乙"});
    const QVariantList sexes = texts({"男", "女", "男", "女", "M"});
    const QVariantList stamps{QStringLiteral("系统管理员"), QStringLiteral("系统管理员"), QStringLiteral("张"), none()};
    const QDate base(2010, 12, 30);
    QVariantList births;
    for (int age : {0, 1, 19, 20, 21, 29, 30, 39, 40, 58, 59, 60, 61, 99, 100, 101})
        for (int shift : {-1, 0, 1})
            births << data::dateText(kToday.addYears(-age).addDays(shift));
    births << QStringLiteral("1924-02-29 00:00:00") << QStringLiteral("2004-02-29 00:00:00")
           << QStringLiteral("2025-01-01 00:00:00") << none();
    for (int i = 0; i < customers; ++i) {
        db.exec(QStringLiteral("insert into 会员资料 (会员姓名,性别,出生日期,所属区域,个人兴趣爱好,会员级别,入会时间,责任人,停用,"
                               "车型,车辆类别,车座,吨位,保险公司,出单日期,公司性质,合作单位,操作员) "
                               "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {p.of(names), p.of(sexes), p.below(4) ? p.of(births) : p.date(QDate(1930, 1, 1), 30000), p.of(zones),
                 p.of(hobbies), p.of(levels), p.below(8) ? p.date(base, 5) : none(), p.of(genericValues), p.below(3) == 0 ? 1 : 0,
                 p.of(genericValues), p.of(genericValues), p.of(genericValues), p.of(genericValues), p.of(genericValues),
                 p.below(8) ? p.date(base, 5) : none(), p.of(genericValues), p.of(genericValues), p.of(stamps)});
    }
    const QVariantList times{
        QStringLiteral("2011-01-01 00:00:00"), QStringLiteral("2011-01-01 23:59:59"), QStringLiteral("2010-12-31 23:59:59"),
        QStringLiteral("2011-01-02 00:00:00"), QStringLiteral("2011-02-28 23:59:59"), QStringLiteral("2011-03-01 00:00:00"),
        QStringLiteral("2012-02-29 12:00:00"), QStringLiteral("2012-03-01 00:00:00"), QStringLiteral("2011-12-31 23:59:59"),
        QStringLiteral("2012-01-01 00:00:00"), QStringLiteral("2011-06-30 23:59:59"), QStringLiteral("2011-07-01 00:00:00")};
    auto when = [&] {
        return p.below(2) ? p.of(times)
                          : QVariant(data::dateText(QDate(2010, 11, 1).addDays(p.below(520))).left(11)
                                     + QStringLiteral("%1:00:00").arg(p.below(24), 2, 10, QLatin1Char('0')));
    };
    QVariantList serviceNames = names;
    serviceNames << QStringLiteral("路人");
    const QVariantList items = texts({"洗车", "精洗车", "保养", "50%保养", "500保养", "a_b", "axb", "O'Clean", "洗车;保养"});
    for (int i = 0; i < services; ++i)
        db.exec(QStringLiteral("insert into 服务明细表 (会员姓名,服务时间,服务内容,操作员) values (?,?,?,?)"),
                {p.of(serviceNames), when(), p.of(items), p.of(stamps)});
    const QVariantList contents = texts({"服务态度;价格", "态度", "价格", "50%x", "a_b", "axb", "服务态度"});
    for (int i = 0; i < complaints; ++i)
        db.exec(QStringLiteral("insert into 投诉明细表 (会员姓名,投诉时间,投诉内容,操作员) values (?,?,?,?)"),
                {p.of(serviceNames), when(), p.of(contents), p.of(stamps)});
    db.exec(QStringLiteral("commit"));
}

QStringList scratchRows(TestDb &db, const QString &orderLine)
{
    QStringList rows;
    data::Statement st(db.dm().ADO_system.handle(),
                       QStringLiteral("select texta,textb,textc,numbera from 通用") + orderLine);
    while (st.step())
        rows << QStringList{st.text(0), st.text(1), st.text(2), st.text(3)}.join(QLatin1Char('|'));
    if (!st.ok())
        QTest::qFail(qPrintable(st.error()), __FILE__, __LINE__);
    return rows;
}

} // namespace stats_fixture
