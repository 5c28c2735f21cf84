/*
 * Defines every statistics window as data. member, records and monthly each fill a
 * StatWindowConfig for their family with a panel kind, a counting source and grid columns, while
 * the sex, age and customer-item windows are built inline. build collects twenty configs,
 * statWindows makes them once and statWindow finds one by name. The config's methods derive the
 * order clause and the panel's labels and messages from its fields.
 */
#include "stat_windows.h"

namespace stats {

namespace {

// Columns default to not sortable and not summed.
StatColumn col(const char *field, const char *title, int width, bool sortable = false, bool sum = false)
{
    return {QString::fromUtf8(field), QString::fromUtf8(title), width, sortable, sum};
}

// Gives four columns: number, the category under title, the count, and 备注 with an empty field.
// sortable and sum apply to the category and count columns, and the category is never summed.
QVector<StatColumn> memberColumns(const QString &title, bool sortable = true, bool sum = true)
{
    return {col("texta", "序号", 50), {QStringLiteral("textc"), title, 160, sortable, false},
            col("numbera", "人数", 80, sortable, sum), col("", "备注", 200)};
}

StatWindowConfig member(const char *name, const char *caption, const char *table, const char *nameField,
                        const char *title, const char *memberField, Match match)
{
    StatWindowConfig c;
    c.name = QString::fromUtf8(name);
    // The caption doubles as the command here, while records and monthly take the command
    // separately.
    c.caption = c.command = QString::fromUtf8(caption);
    c.family = Family::MemberCategory;
    c.panel = Panel::Member;
    // The counted table is 会员资料 for every member window, and the seventh value that records passes
    // is left to its default.
    c.category = {QString::fromUtf8(table), QString::fromUtf8(nameField), false, QStringLiteral("会员资料"),
                  QString::fromUtf8(memberField), match};
    c.columns = memberColumns(QString::fromUtf8(title));
    return c;
}

// Builds day-panel windows: dateField names the range in labels and messages and is passed to
// dayCondition by countFor.
StatWindowConfig records(const char *name, const char *caption, const char *command, const char *dateField,
                         const char *table, const char *nameField, bool byName, const char *counted,
                         const char *countedField, Match match, const char *title, const char *countTitle)
{
    StatWindowConfig c;
    c.name = QString::fromUtf8(name);
    c.caption = QString::fromUtf8(caption);
    c.command = QString::fromUtf8(command);
    c.family = Family::RecordCategory;
    c.panel = Panel::Days;
    c.dateField = QString::fromUtf8(dateField);
    // Services and complaints are counted through their indexes by content and by name.
    c.category = {QString::fromUtf8(table), QString::fromUtf8(nameField), byName, QString::fromUtf8(counted),
                  QString::fromUtf8(countedField), match, true};
    // Gives three columns, without 备注; the category and count sort, and the count sums.
    c.columns = {col("texta", "序号", 50), col("textc", title, 160, true), col("numbera", countTitle, 80, true, true)};
    return c;
}

StatWindowConfig monthly(const char *name, const char *caption, const char *command, const char *table,
                         const char *dateField, const char *contentField, const char *listTable, const char *listField)
{
    StatWindowConfig c;
    c.name = QString::fromUtf8(name);
    c.caption = QString::fromUtf8(caption);
    c.command = QString::fromUtf8(command);
    c.family = Family::Monthly;
    c.panel = Panel::Year;
    c.monthly = {QString::fromUtf8(table), QString::fromUtf8(dateField), QString::fromUtf8(contentField)};
    c.listField = QString::fromUtf8(listField);
    // e.g. listTable and listField 服务项目 give select * from 服务项目 order by 服务项目, the query prepare
    // fills the content list from.
    c.listSql = QStringLiteral("select * from %1 order by %2").arg(QString::fromUtf8(listTable), c.listField);
    c.columns = {col("textb", "年度", 80, true), col("textc", "月份", 80, true), col("numbera", "数量", 80, true, true),
                 col("", "备注", 200)};
    // Unnumbered, so rows are ordered by textb,textc, and no texta column is shown.
    c.numbered = false;
    return c;
}

// The vector's order is the order statWindows reports. Names must differ, since statWindow returns
// the first match.
QVector<StatWindowConfig> build()
{
    const Match eq = Match::Equals;
    const Match has = Match::Contains;
    QVector<StatWindowConfig> all;
    all << member("TForm_tj_level", "按级别统计会员情况", "会员级别", "会员级别", "会员级别", "会员级别", eq)
        << member("TForm_tj_zone", "按区域统计会员情况", "会员区域", "区域名称", "区域名称", "所属区域", eq)
        << member("TForm_tj_fun", "按兴趣爱好统计会员情况", "兴趣爱好", "兴趣爱好", "兴趣爱好", "个人兴趣爱好", has)
        << member("TForm_tj_car", "按车型统计会员情况", "车辆型号", "车辆型号", "车辆型号", "车型", has)
        << member("TForm_tj_car_level", "按车辆类别统计会员情况", "车辆类别", "车辆类别", "车辆类别", "车辆类别", has)
        << member("TForm_tj_company_chara", "按公司性质统计会员情况", "公司性质", "公司性质", "公司性质", "公司性质", has)
        << member("TForm_tj_hzdw", "按合作单位统计会员情况", "合作单位", "单位名称", "合作单位", "合作单位", has)
        << member("TForm_tj_bxgs", "按保险公司统计会员情况", "保险公司", "单位名称", "保险公司", "保险公司", has)
        << member("TForm_tj_staff", "按责任人统计会员情况", "公司员工", "员工姓名", "责任人", "责任人", has)
        << member("TForm_tj_chezuo", "按车座统计会员情况", "车座", "车座", "车座", "车座", has)
        << member("TForm_tj_dunwei", "按吨位统计会员情况", "吨位", "吨位", "吨位", "吨位", has);
    {
        StatWindowConfig sex;
        sex.name = QStringLiteral("TForm_tj_sex");
        sex.caption = sex.command = QStringLiteral("按性别统计会员情况");
        sex.family = Family::Sex;
        sex.panel = Panel::Member;
        // Sex results can neither be sorted by title click nor summed.
        sex.columns = memberColumns(QStringLiteral("性别"), false, false);
        all << sex;
    }
    {
        // This is the only window with the age step spin box.
        StatWindowConfig age;
        age.name = QStringLiteral("TForm_tj_time");
        age.caption = age.command = QStringLiteral("按年龄段统计会员情况");
        age.family = Family::Age;
        age.panel = Panel::MemberWithAge;
        age.columns = memberColumns(QStringLiteral("年龄段"));
        all << age;
    }
    all << records("TForm_tj_accuse", "统计会员投诉情况", "统计客户投诉情况", "投诉时间", "投诉内容", "投诉内容", false,
                   "投诉明细表", "投诉内容", has, "投诉内容", "人数")
        << records("TForm_tj_accuse_hy", "按会员统计投诉情况", "按客户统计投诉情况", "投诉时间", "会员资料", "会员姓名",
                   true, "投诉明细表", "会员姓名", eq, "会员姓名", "次数")
        << records("TForm_tj_serve", "统计会员服务情况", "统计客户服务情况", "服务时间", "服务项目", "服务项目", false,
                   "服务明细表", "服务内容", has, "服务内容", "人数")
        << records("TForm_tj_serve_hy", "按会员统计服务情况", "按客户统计服务情况", "服务时间", "会员资料", "会员姓名",
                   true, "服务明细表", "会员姓名", eq, "会员姓名", "次数");
    {
        // The only CustomerItem window: it has no category, puts 会员姓名 in textb beside the content
        // in textc, and keeps numbered at its default.
        StatWindowConfig guest;
        guest.name = QStringLiteral("TForm_tj_serve_guest");
        guest.caption = guest.command = QStringLiteral("统计服务情况(按会员+服务)");
        guest.family = Family::CustomerItem;
        guest.panel = Panel::Days;
        guest.dateField = QStringLiteral("服务时间");
        guest.columns = {col("texta", "序号", 50), col("textb", "会员姓名", 120), col("textc", "服务内容", 160, true),
                         col("numbera", "次数", 80, true, true)};
        all << guest;
    }
    all << monthly("TForm_tj_serve_yf", "按月份统计客户服务情况", "按月份统计客户服务情况", "服务明细表", "服务时间",
                   "服务内容", "服务项目", "服务项目")
        << monthly("TForm_tj_accuse_yf", "按月份统计客户投诉情况", "按月份统计投诉情况", "投诉明细表", "投诉时间",
                   "投诉内容", "投诉内容", "投诉内容");
    return all;
}

} // namespace

// Both clauses begin with a space so they can be appended to a select.
QString StatWindowConfig::orderLine() const
{
    // A numbered result is written in the order of its numbers, so the row key gives their
    // numeric order without sorting (millions of rows for the customer × item count).
    return numbered ? QStringLiteral(" order by id") : QStringLiteral(" order by textb,textc");
}

QString StatWindowConfig::dateLabel() const { return dateField + QStringLiteral("　从："); }

// e.g. 投诉时间 gives 投诉时间从不能大于投诉时间到,请重新输入!
QString StatWindowConfig::reversedMessage() const
{
    return dateField + QStringLiteral("从不能大于") + dateField + QStringLiteral("到,请重新输入!");
}

QString StatWindowConfig::contentLabel() const { return monthly.contentField + QStringLiteral("："); }

const QVector<StatWindowConfig> &statWindows()
{
    // Built once, on the first call; C++ guarantees a single initialization even when first calls
    // race.
    static const QVector<StatWindowConfig> all = build();
    return all;
}

// Searches linearly and returns nullptr for an unknown name. The pointer stays valid for the
// program's life, since the static vector never changes.
const StatWindowConfig *statWindow(const QString &name)
{
    for (const StatWindowConfig &c : statWindows())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace stats
