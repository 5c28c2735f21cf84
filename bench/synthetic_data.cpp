/*
 * Generates a deterministic benchmark database for this system: customers, service records and
 * complaints, then the lookup lists and the category fields those rows refer to. Every random
 * value comes from one Gen seeded with a constant, so the same sizes always yield the same rows,
 * provided the order of Gen calls stays unchanged. generate() writes all rows in one transaction
 * with the history triggers dropped. It then re-creates the triggers, commits, and builds
 * collations, sort keys and statistics. fillLookups() can also run on its own, because each list
 * and the category update are written only while the target is still empty.
 */
#include "synthetic_data.h"

#include "data/collation.h"
#include "data/history.h"
#include "data/sort_keys.h"
#include "data/sql_values.h"
#include "data/statement.h"

#include <QSet>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringList>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>

namespace bench {

namespace {

// Gen::name takes one character at a time by index from these strings, so each entry must be a
// single character.
const QString kSurnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
const QString kGiven = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英文华建国志红玉兰海燕斌飞鹏辉宇浩凯晨鑫欣怡子涵梓轩");
// One element per province abbreviation, split on single spaces; a doubled space would add an
// empty element that plate() could pick.
const QStringList kProvinces = QStringLiteral("京 津 沪 渝 冀 豫 云 辽 黑 湘 皖 鲁 新 苏 浙 赣 鄂 桂 甘 晋 蒙 陕 吉 闽 贵 粤 川 青 藏 琼 宁").split(QLatin1Char(' '));
const QStringList kLevels{QStringLiteral("普通会员"), QStringLiteral("银卡会员"), QStringLiteral("金卡会员"), QStringLiteral("钻石会员")};
const QStringList kZones{QStringLiteral("东城区"), QStringLiteral("西城区"), QStringLiteral("南区"), QStringLiteral("北区"), QStringLiteral("高新区"), QStringLiteral("开发区")};
const QStringList kModels{QStringLiteral("轿车"), QStringLiteral("越野车"), QStringLiteral("商务车"), QStringLiteral("货车"), QStringLiteral("面包车")};
const QStringList kServices{QStringLiteral("保养"), QStringLiteral("洗车"), QStringLiteral("年审代办"), QStringLiteral("道路救援"), QStringLiteral("保险代办"), QStringLiteral("维修")};
const QStringList kStaff{QStringLiteral("赵敏"), QStringLiteral("钱进"), QStringLiteral("孙丽"), QStringLiteral("李强"), QStringLiteral("周洁")};

// Each random choice goes through the one generator r, so adding, removing or reordering a call
// shifts every value drawn after it.
class Gen {
public:
    explicit Gen(quint32 seed) : r(seed) {}
    // A value in 0..n-1; n must be positive.
    int pick(int n) { return int(r.bounded(n)); }
    QString of(const QStringList &l) { return l.at(pick(int(l.size()))); }
    QString name()
    {
        QString n = kSurnames.at(pick(int(kSurnames.size())));
        n += kGiven.at(pick(int(kGiven.size())));
        // pick(3) is nonzero two times in three, so about two names in three get a second
        // given-name character.
        if (pick(3))
            n += kGiven.at(pick(int(kGiven.size())));
        return n;
    }
    QString plate()
    {
        static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
        QString p = of(kProvinces) + letters.at(pick(int(letters.size())));
        for (int i = 0; i < 5; ++i)
            p += pick(4) ? QChar(u'0' + pick(10)) : letters.at(pick(int(letters.size())));
        return p;
    }
    // Always eleven digits: pick(1000000000) is at most nine digits and is zero-padded to nine. A
    // draw of 4521 gives "13000004521".
    QString phone() { return QStringLiteral("13%1").arg(pick(1000000000), 9, 10, QLatin1Char('0')); }
    QString date(int fromYear, int toYear)
    {
        // A uniformly random day counted from 1 January of fromYear and bounded by 31 December of
        // toYear.
        const QDate d = QDate(fromYear, 1, 1).addDays(pick(QDate(fromYear, 1, 1).daysTo(QDate(toYear, 12, 31))));
        return data::dateText(d);
    }
    QRandomGenerator r;
};

// The statement is prepared once and reused for every row, so reset comes before bind. The error
// text is copied only when the row fails and error is non-null.
bool insertRow(data::Statement &st, const QVariantList &values, QString *error)
{
    st.reset();
    st.bind(values);
    if (st.run())
        return true;
    if (error)
        *error = st.error();
    return false;
}

bool exec(data::Handle *db, const char *sql, QString *error)
{
    char *msg = nullptr;
    // SQLite allocates msg on failure, so it is freed here after being copied into error.
    if (sqlite3_exec(data::sqlite::rawOf(db), sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(msg);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Fills a lookup table only while it has no rows, so repeated calls never duplicate entries. A
// table that already holds anything is left exactly as it is.
bool fillList(data::Handle *db, const QString &table, const QString &field, const QStringList &names, QString *error)
{
    data::Statement count(db, QStringLiteral("select count(*) from \"%1\"").arg(table));
    if (!count.step()) {
        if (error)
            *error = count.error();
        return false;
    }
    if (count.int64(0) > 0)
        return true;
    data::Statement st(db, QStringLiteral("insert into \"%1\" (\"%2\") values (?)").arg(table, field));
    for (const QString &n : names)
        if (!insertRow(st, {n}, error))
            return false;
    return true;
}

// Turns UTF-8 literals into a QStringList for the Category table below.
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list)
        out << QString::fromUtf8(t);
    return out;
}

// The customer fields counted by category that the generator leaves empty: their lookup
// lists, and values for every customer (some naming two categories, as hobbies do).
bool fillMemberCategories(data::Handle *db, QString *error);

} // namespace

bool fillLookups(data::Handle *db, QString *error)
{
    // The six services that generated rows use, plus 44 more, give fifty service items.
    QStringList items = kServices;
    for (const char *more : {"精洗车", "打蜡", "抛光", "镀膜", "内饰清洗", "空调清洗", "换机油", "换轮胎", "四轮定位", "补胎",
                             "喷漆", "钣金", "玻璃修复", "电瓶更换", "刹车片更换", "雨刮更换", "灯泡更换", "底盘装甲",
                             "隔音改装", "贴膜", "脚垫", "座套", "导航升级", "行车记录仪", "倒车雷达", "代驾", "代步车",
                             "拖车", "送油", "搭电", "开锁", "违章查询", "驾照代办", "过户代办", "上牌代办", "车险理赔",
                             "二手车评估", "新车选购", "自驾游", "会员活动", "生日关怀", "节日礼品", "积分兑换", "年检提醒"})
        items << QString::fromUtf8(more);
    // The chain stops at the first list that fails, and error then holds that failure's text. The
    // member categories come last because they update customer rows as well as filling lists.
    return fillList(db, QStringLiteral("服务项目"), QStringLiteral("服务项目"), items, error)
           && fillList(db, QStringLiteral("会员级别"), QStringLiteral("会员级别"), kLevels, error)
           && fillList(db, QStringLiteral("会员区域"), QStringLiteral("区域名称"), kZones, error)
           && fillList(db, QStringLiteral("车辆型号"), QStringLiteral("车辆型号"), kModels, error)
           && fillList(db, QStringLiteral("公司员工"), QStringLiteral("员工姓名"), kStaff, error)
           && fillList(db, QStringLiteral("保险公司"), QStringLiteral("单位名称"),
                       {QStringLiteral("平安保险"), QStringLiteral("人保财险"), QStringLiteral("太平洋保险")}, error)
           && fillList(db, QStringLiteral("投诉内容"), QStringLiteral("投诉内容"),
                       {QStringLiteral("服务态度"), QStringLiteral("收费"), QStringLiteral("维修质量"), QStringLiteral("等候时间")},
                       error)
           && fillMemberCategories(db, error);
}

namespace {

bool fillMemberCategories(data::Handle *db, QString *error)
{
    // One lookup table and its column (table, field), and the customer column memberField that
    // receives one of values.
    struct Category {
        const char *table;
        const char *field;
        const char *memberField;
        QStringList names;
        QStringList values;   // what the customers hold, by id modulo their number
    };
    const QVector<Category> categories{
        {"兴趣爱好", "兴趣爱好", "个人兴趣爱好", texts({"钓鱼", "旅游", "摄影", "登山", "音乐", "高尔夫"}),
         texts({"钓鱼", "旅游,摄影", "登山", "音乐,钓鱼", "高尔夫", "摄影"})},
        {"车辆类别", "车辆类别", "车辆类别", texts({"小型轿车", "越野车", "商务车", "货车"}),
         texts({"小型轿车", "越野车", "商务车", "货车", "小型轿车"})},
        {"公司性质", "公司性质", "公司性质", texts({"国有", "私营", "外资", "个体"}), texts({"国有", "私营", "外资", "个体"})},
        {"合作单位", "单位名称", "合作单位", texts({"阳光汽修", "顺达物流", "安达租车"}),
         texts({"阳光汽修", "顺达物流", "安达租车"})},
        {"车座", "车座", "车座", texts({"5座", "7座", "9座"}), texts({"5座", "7座", "5座", "9座"})},
        {"吨位", "吨位", "吨位", texts({"1吨", "2吨", "5吨"}), texts({"1吨", "2吨", "5吨"})},
    };
    QStringList sets;
    QVariantList values;
    for (const Category &c : categories) {
        // The lookup list is filled even when the customers already have their values, so each
        // list is checked on its own.
        if (!fillList(db, QString::fromUtf8(c.table), QString::fromUtf8(c.field), c.names, error))
            return false;
        // Each customer takes element id % N of the bound JSON array. For hobbies N is 6, so the
        // customer with id 8 gets element 2, "登山".
        sets << QStringLiteral("\"%1\"=json_extract(?,'$['||(id%").arg(QString::fromUtf8(c.memberField))
                    + QString::number(c.values.size()) + QStringLiteral(")||']')");
        // The array is bound as compact JSON text, which json_extract reads in SQL. The order of
        // values matches the order of the "?" placeholders in sets.
        values << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(c.values)).toJson(QJsonDocument::Compact));
    }
    // Once per file: the generator leaves these fields empty.
    data::Statement empty(db, QStringLiteral("select count(*) from 会员资料 where 个人兴趣爱好 is null"));
    // Customers with no hobby mark rows the generator wrote but the update has not reached. When
    // there are none, the update is skipped.
    if (empty.step() && empty.int64(0) == 0)
        return true;
    // A single UPDATE sets all six categories at once, with the six arrays bound positionally when
    // the statement is built.
    data::Statement st(db, QStringLiteral("update 会员资料 set %1 where 个人兴趣爱好 is null").arg(sets.join(QLatin1Char(','))),
                       values);
    if (st.ok() && st.run())
        return true;
    if (error)
        *error = st.error();
    return false;
}

} // namespace

// Order matters: triggers are dropped, then customers, services, complaints and lookups are
// written, and triggers are re-created before COMMIT. Collation and sort keys come only after the
// commit. On any failure it returns false with error set.
bool generate(data::Handle *db, const DataSize &size, QString *error)
{
    // A fixed seed makes every run produce identical data.
    Gen g(20261213);
    if (!exec(db, "BEGIN", error))
        return false;
    // Rows made up for the benchmark are no one's changes: the history's triggers stand aside
    // while they are written and are back before the commit.
    for (const QString &name : data::history::triggerNames())
        if (!exec(db, QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(name).toUtf8().constData(), error))
            return false;
    {
        data::Statement st(db, QStringLiteral(
            "insert into 会员资料 (会员卡号,档案编号,客户类别,会员姓名,性别,出生日期,会员联系电话,会员联系地址,所属区域,"
            "会员级别,入会时间,责任人,停用,车主,车牌号,车型,保险公司,养路费截止时间,车辆年审截止时间,保险截止时间,"
            "车船税截止时间,驾证年审截止时间,级别结束日期,交强险截止时间,实收会费,备注,操作员,操作日期) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // A plate once: the server keeps one per kind of customer, and random plates meet
        // (a few at 100,000 customers, hundreds at 1,000,000).
        QSet<QString> plates;
        plates.reserve(size.customers);
        // Card numbers come from i, so customer i gets "HY" plus i+1 padded to seven digits: i = 0
        // gives "HY0000001", and "DA0000001" for the record number.
        for (int i = 0; i < size.customers; ++i) {
            const QString name = g.name();
            QString plate = g.plate();
            // A plate already used is redrawn until it is new. The set grows to one entry per
            // customer, which is why it is reserved up front.
            while (plates.contains(plate))
                plate = g.plate();
            plates.insert(plate);
            // Elements of a braced list are evaluated left to right, so the Gen calls here run in
            // a fixed order. That keeps the rows reproducible. One in four customers is "非会员", one
            // in twenty is marked stopped (1), and nine in ten have an empty remark.
            const QVariantList v{
                QStringLiteral("HY%1").arg(i + 1, 7, 10, QLatin1Char('0')), QStringLiteral("DA%1").arg(i + 1, 7, 10, QLatin1Char('0')),
                g.pick(4) ? QStringLiteral("会员") : QStringLiteral("非会员"), name,
                g.pick(2) ? QStringLiteral("男") : QStringLiteral("女"), g.date(1950, 2002), g.phone(),
                g.of(kZones) + QStringLiteral("%1号").arg(g.pick(300) + 1), g.of(kZones), g.of(kLevels), g.date(2005, 2026),
                g.of(kStaff), g.pick(20) == 0 ? 1 : 0, name, plate, g.of(kModels), QStringLiteral("平安保险"),
                g.date(2026, 2028), g.date(2026, 2028), g.date(2026, 2028), g.date(2026, 2028), g.date(2026, 2028),
                g.date(2026, 2028), g.date(2026, 2028), qint64(g.pick(5000)) * 1.0,
                g.pick(10) ? QString() : QStringLiteral("老客户，车辆保养记录齐全。"), QStringLiteral("系统管理员"),
                g.date(2020, 2026)};
            if (!insertRow(st, v, error))
                return false;
        }
    }
    {
        data::Statement st(db, QStringLiteral(
            "insert into 服务明细表 (服务单号,会员卡号,会员姓名,车牌号,责任人,服务时间,服务内容,经办人,操作员,操作日期) "
            "values (?,?,?,?,?,?,?,?,?,?)"));
        // Computed in 64 bits: 100,000 customers times 10 gives 1,000,000 services.
        const qint64 services = qint64(size.customers) * size.servicesPerCustomer;
        for (qint64 i = 0; i < services; ++i) {
            // Each service points at a random existing card number (1..customers). Its name and
            // plate are drawn anew, not taken from that customer.
            const int c = g.pick(size.customers) + 1;
            // Keeps the first 11 characters of the date text and appends a time between 08:00 and
            // 17:59. Draws of 3 and 7 give "11:07:00". The same value is used as both service time
            // and operation date.
            const QString when = g.date(2015, 2026).left(11) + QStringLiteral("%1:%2:00").arg(8 + g.pick(10), 2, 10, QLatin1Char('0')).arg(g.pick(60), 2, 10, QLatin1Char('0'));
            const QVariantList v{QStringLiteral("FW%1").arg(i + 1, 8, 10, QLatin1Char('0')),
                                 QStringLiteral("HY%1").arg(c, 7, 10, QLatin1Char('0')), g.name(), g.plate(), g.of(kStaff),
                                 when, g.of(kServices), g.of(kStaff), QStringLiteral("系统管理员"), when};
            if (!insertRow(st, v, error))
                return false;
        }
    }
    {
        data::Statement st(db, QStringLiteral(
            "insert into 投诉明细表 (投诉单号,会员卡号,会员姓名,投诉时间,投诉内容,处理结束,操作员,操作日期) values (?,?,?,?,?,?,?,?)"));
        // Integer division first: 100,000 customers at 3 per ten give 30,000 complaints, and 15
        // customers give 1 × 3 = 3.
        const int complaints = size.customers / 10 * size.complaintsPerTenCustomers;
        for (int i = 0; i < complaints; ++i) {
            const QString when = g.date(2015, 2026);
            const QVariantList v{QStringLiteral("TS%1").arg(i + 1, 7, 10, QLatin1Char('0')),
                                 QStringLiteral("HY%1").arg(g.pick(size.customers) + 1, 7, 10, QLatin1Char('0')), g.name(), when,
                                 QStringLiteral("服务态度"), g.pick(3) ? 1 : 0, QStringLiteral("系统管理员"), when};
            if (!insertRow(st, v, error))
                return false;
        }
    }
    // Runs inside the same transaction. Its category update reaches every customer just written,
    // because their hobby field is still empty.
    if (!fillLookups(db, error))
        return false;
    // The triggers come back before COMMIT, so the commit never leaves a database without them.
    for (const QString &sql : data::history::triggerStatements())
        if (!exec(db, sql.toUtf8().constData(), error))
            return false;
    if (!exec(db, "COMMIT", error))
        return false;
    // The sort keys, as the program makes them before it first orders by their columns.
    if (!data::collation::registerOn(data::sqlite::rawOf(db), error))
        return false;
    // Each sort-keyed column of every table gets its keys made now, after the collation above is
    // registered on this connection. The first failure names the column in error.
    for (const data::TableDef &def : data::tables())
        for (const QString &field : def.sortKeyed)
            if (!data::sortkeys::makeMissing(db, def, field)) {
                if (error)
                    *error = QStringLiteral("cannot make the sort keys of %1").arg(field);
                return false;
            }
    // ANALYZE refreshes SQLite's planner statistics so that timed queries run against the full
    // data.
    return exec(db, "ANALYZE", error);
}

} // namespace bench
