#include "schema.h"
#include "history.h"
#include "sort_keys.h"
#include "sqlite/sqlite_search_index.h"

namespace data {

namespace {

using F = FieldType;

FieldDef t(const char *n) { return {QString::fromUtf8(n), F::Text}; }
FieldDef m(const char *n) { return {QString::fromUtf8(n), F::Memo}; }
FieldDef d(const char *n) { return {QString::fromUtf8(n), F::Date}; }
FieldDef dt(const char *n) { return {QString::fromUtf8(n), F::DateTime}; }
FieldDef yn(const char *n) { return {QString::fromUtf8(n), F::YesNo}; }
FieldDef ynOn(const char *n) { return {QString::fromUtf8(n), F::YesNo, true}; }
FieldDef i(const char *n) { return {QString::fromUtf8(n), F::Integer}; }
FieldDef n(const char *n) { return {QString::fromUtf8(n), F::Number}; }
FieldDef c(const char *n) { return {QString::fromUtf8(n), F::Currency}; }

TableDef table(const char *name, std::initializer_list<FieldDef> fields, bool stamps)
{
    TableDef def{QString::fromUtf8(name), QStringLiteral("id"), fields, {}};
    if (stamps) {
        def.fields.append(t("操作员"));
        def.fields.append(dt("操作日期"));
    }
    return def;
}

TableDef coded(const char *name, const char *code, const char *label,
               std::initializer_list<FieldDef> extra = {}, bool stamps = false)
{
    TableDef def = table(name, {t(code), t(label)}, false);
    def.fields.append(extra);
    if (stamps) {
        def.fields.append(t("操作员"));
        def.fields.append(dt("操作日期"));
    }
    return def;
}

QVector<TableDef> buildTables()
{
    QVector<TableDef> all;
    all << table("会员资料",
                 {t("会员卡号"), t("档案编号"), t("客户类别"), t("会员姓名"), t("性别"), d("出生日期"),
                  t("身份证号"), t("会员联系电话"), t("会员联系地址"), t("电子信箱"), t("准驾车型"),
                  t("驾驶证号"), d("驾证初领日期"), d("驾证年审时间"), d("驾证年审截止时间"),
                  d("驾驶证换证时间"), t("所属区域"), t("个人兴趣爱好"), t("喜爱的商务交流"),
                  t("喜欢的提醒方式"), t("照片"), t("会员级别"), d("级别开始日期"), d("级别结束日期"),
                  d("入会时间"), n("应收会费"), n("实收会费"), t("会员类别"), t("责任人"), yn("停用"),
                  t("车主"), t("车牌号"), t("车型"), t("厂牌型号"), t("车辆类别"), t("发动机号"),
                  t("车架号"), t("车座"), t("吨位"), d("车辆初次登记日期"), d("车辆年审时间"),
                  d("车辆年审截止时间"), d("养路费购买时间"), d("养路费截止时间"), d("路桥票购买时间"),
                  d("路桥票截止时间"), d("保险购买时间"), d("保险截止时间"), d("交强险购买时间"),
                  d("交强险截止时间"), d("车船税购买时间"), d("车船税截止时间"), t("保险公司"), t("险种"),
                  t("保单号"), n("标准保费"), n("实收保费"), d("出单日期"), d("收款日期"),
                  t("会员公司名称"), t("会员公司地址"), t("公司电话"), t("公司性质"), t("公司经营项目"),
                  t("公司行业"), t("合作单位"), m("备注")},
                 true);
    for (const auto &added : version6Columns())
        if (added.first == QStringLiteral("会员资料"))
            all.last().fields.append(added.second);
    // The member list opens by name, the customer pickers by card number.
    all.last().sortKeyed << QStringLiteral("会员姓名") << QStringLiteral("会员卡号");
    all << table("服务明细表",
                 {t("服务单号"), t("会员卡号"), t("会员姓名"), t("档案编号"), t("车牌号"), t("会员级别"),
                  t("所属区域"), t("责任人"), dt("服务时间"), t("服务内容"), m("详细情况"), t("经办人"),
                  m("备注")},
                 true);
    all << table("投诉明细表",
                 {t("投诉单号"), t("会员卡号"), t("会员姓名"), t("档案编号"), t("车牌号"), t("责任人"),
                  dt("投诉时间"), t("投诉内容"), m("详细情况"), m("处理结果"), yn("处理结束"), t("经办人"),
                  m("备注")},
                 true);
    {
        TableDef cash = table("现金日记帐",
                              {{QStringLiteral("编号"), F::Key}, d("日期"), t("凭证号"), t("摘要"), t("明细"),
                               c("借方"), c("贷方"), c("余额"), t("经办人"), t("备注")},
                              true);
        cash.keyField = QStringLiteral("编号");
        all << cash;
    }
    {
        TableDef ops = table("权限表", {t("姓名"), t("操作口令"), t("输入法"), t("身份证号"), t("联系电话"), t("备注")},
                             false);
        for (const QString &flag : permissionFields())
            ops.fields.append({flag, F::YesNo, false, flag == smsPermission() ? 6 : 1});
        ops.fields.append(t("操作员"));
        ops.fields.append(dt("操作日期"));
        all << ops;
    }
    all << table("公司信息",
                 {t("公司名称"), t("公司地址"), t("邮政编码"), t("联系人"), t("联系电话"), t("开户银行"),
                  t("银行帐号"), t("系统标题"), t("动态文字"), d("核算时间"), yn("自动提醒"),
                  yn("自动进入网页"), t("网页名称")},
                 false);
    all << table("提醒功能初始表", {t("项目"), i("期限"), t("操作员")}, false);
    for (const auto &added : version6Columns())
        if (added.first == QStringLiteral("提醒功能初始表"))
            all.last().fields.append(added.second);
    all << table("通用",
                 {t("texta"), t("textb"), t("textc"), t("textd"), t("texte"), t("textf"), t("textg"),
                  d("datea"), n("numbera")},
                 false);
    all << table("公司员工",
                 {t("员工姓名"), d("出生日期"), t("身份证号"), t("联系电话"), m("家庭住址"), d("入职日期"),
                  d("离职日期")},
                 true);
    for (const char *unit : {"合作单位", "保险公司"})
        all << table(unit,
                     {t("单位名称"), m("单位地址"), t("邮政编码"), t("法人代表"), t("联系人"), t("联系电话"),
                      t("开户行"), t("帐号"), m("备注")},
                     true);
    all << coded("服务项目", "项目编号", "服务项目", {n("单价"), m("项目说明")}, true);
    all << coded("投诉内容", "代码", "投诉内容", {m("投诉内容说明")}, true);
    all << coded("兴趣爱好", "代码", "兴趣爱好", {m("兴趣爱好说明")}, true);
    all << coded("会员级别", "代码", "会员级别");
    all << coded("会员区域", "代码", "区域名称");
    all << coded("车辆型号", "代码", "车辆型号");
    all << coded("准驾车型", "代码", "准驾车型");
    all << coded("车辆类别", "代码", "车辆类别");
    all << coded("公司性质", "代码", "公司性质");
    all << coded("险种", "代码", "险种");
    all << coded("车座", "代码", "车座");
    all << coded("吨位", "代码", "吨位");
    all << coded("厂牌型号", "代码", "名称");
    // The collation rules the stored sort keys were made under.
    all << table("排序规则", {t("版本")}, false);
    all.last().since = 2;
    // One reminder message per customer, item and due date, and what became of it. 会员编号
    // is the customer's row; 提醒序号 the item's place in 提醒功能初始表; 状态 one of the
    // outbox states (sms/outbox_state.h).
    all << table("短信发件箱",
                 {i("会员编号"), t("会员卡号"), t("会员姓名"), t("手机号码"), i("提醒序号"), t("提醒项目"),
                  d("截止日期"), m("短信内容"), t("状态"), t("网关代码"), i("发送次数"), dt("加入时间"),
                  dt("发送时间"), t("操作员")},
                 false);
    all.last().since = 6;
    all << history::historyTableDef() << history::operatorTableDef();
    return all;
}

QString columnSql(const FieldDef &f)
{
    static const QString dateGlob = QStringLiteral(
        "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'");
    const QString q = QLatin1Char('"') + f.name + QLatin1Char('"');
    switch (f.type) {
    case F::Text:
    case F::Memo:
        return q + QStringLiteral(" TEXT COLLATE NOCASE");
    case F::Date:
    case F::DateTime:
        return q + QStringLiteral(" TEXT CHECK (") + q + QStringLiteral(" GLOB ") + dateGlob + QLatin1Char(')');
    case F::YesNo:
        return q + QStringLiteral(" INTEGER NOT NULL DEFAULT %1 CHECK (").arg(f.onByDefault ? 1 : 0) + q
               + QStringLiteral(" IN (0,1))");
    case F::Integer:
    case F::Currency:
        return q + QStringLiteral(" INTEGER");
    case F::Number:
        return q + QStringLiteral(" REAL");
    case F::Key:
        return q + QStringLiteral(" INTEGER PRIMARY KEY");
    }
    return q;
}

} // namespace

QString fieldSql(const FieldDef &field) { return columnSql(field); }

QString TableDef::sortKeyColumn(const QString &fieldName) const
{
    for (const QString &f : sortKeyed)
        if (f.compare(fieldName, Qt::CaseInsensitive) == 0)
            return sortkeys::columnFor(f);
    return {};
}

const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const QStringList &permissionFields()
{
    static const QStringList flags = [] {
        QStringList l;
        for (const char *area : {"系统维护", "基本资料", "统计分析"}) {
            const QString a = QString::fromUtf8(area);
            l << a + QStringLiteral("权");
            for (const char *r : {"编辑权", "打印权", "删除权", "查询权", "输出权", "增加权"})
                l << a + QString::fromUtf8(r);
        }
        for (const char *n : {"日常业务一", "日常业务二", "日常业务三", "日常业务四", "日常业务五", "日常业务六"})
            l << QString::fromUtf8(n);
        for (const char *r : {"编辑权", "打印权", "删除权", "查询权", "输出权", "增加权"})
            l << QStringLiteral("日常业务") + QString::fromUtf8(r);
        l << smsPermission();
        return l;
    }();
    return flags;
}

const QVector<TableDef> &tables()
{
    static const QVector<TableDef> all = buildTables();
    return all;
}

const TableDef *findTable(const QString &name)
{
    for (const TableDef &def : tables())
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

FieldType fieldType(const QString &table, const QString &field, FieldType fallback)
{
    if (const TableDef *def = findTable(table)) {
        if (def->keyField.compare(field, Qt::CaseInsensitive) == 0)
            return F::Key;
        if (const FieldDef *f = def->field(field))
            return f->type;
    }
    return fallback;
}

QString createTableSql(const TableDef &def)
{
    QStringList cols;
    if (!def.field(def.keyField))
        cols << QLatin1Char('"') + def.keyField + QStringLiteral("\" INTEGER PRIMARY KEY");
    for (const FieldDef &f : def.fields)
        cols << columnSql(f);
    // Sort keys come last, where adding them to an older table puts them too.
    for (const QString &f : def.sortKeyed)
        cols << sortkeys::columnSql(f);
    return QStringLiteral("CREATE TABLE \"%1\" (\n  %2\n)").arg(def.name, cols.join(QStringLiteral(",\n  ")));
}

namespace {

QString indexName(const char *table, std::initializer_list<const char *> columns)
{
    QString name = QString::fromUtf8(table);
    for (const char *c : columns)
        name += QLatin1Char('_') + QString::fromUtf8(c);
    return name;
}

QString indexSql(const char *table, std::initializer_list<const char *> columns)
{
    QStringList quoted;
    for (const char *c : columns)
        quoted << QLatin1Char('"') + QString::fromUtf8(c) + QLatin1Char('"');
    return QStringLiteral("CREATE INDEX \"%1\" ON \"%2\"(%3)")
        .arg(indexName(table, columns), QString::fromUtf8(table), quoted.join(QLatin1Char(',')));
}

} // namespace

QStringList version2Indexes()
{
    // Each serves a window: card and archive numbers are looked up (editor openers, duplicate
    // checks) without reading the table; the plate check "contains" scans the narrow index
    // instead of the table; the service and complaint lists open in date order without
    // sorting every record; the statistics count by month and by customer name within a date
    // range from the index alone. Names are ordered through their sort key; a plain index on
    // the customer name served no query the windows run.
    QStringList out;
    out << indexSql("会员资料", {"会员卡号"});
    out << indexSql("会员资料", {"档案编号"});
    out << indexSql("会员资料", {"车牌号"});
    out << indexSql("服务明细表", {"服务时间"});
    out << indexSql("服务明细表", {"会员姓名", "服务时间"});
    out << indexSql("投诉明细表", {"投诉时间"});
    out << indexSql("投诉明细表", {"会员姓名", "投诉时间"});
    out << indexSql("投诉明细表", {"会员卡号"});
    for (const TableDef &def : tables())
        for (const QString &field : def.sortKeyed)
            out << sortkeys::indexSql(def, field);
    return out;
}

QString reminderIndexName() { return QStringLiteral("会员资料_提醒"); }

QStringList reminderIndexColumns()
{
    // Leading with the name's sort key and the row key, the index hands the members over in
    // the order the scan lists them, so nothing is sorted; the rest is what a reminder row
    // shows and the ten watched dates. Only active members are in it.
    QStringList columns{sortkeys::columnFor(QStringLiteral("会员姓名")), QStringLiteral("id")};
    for (const char *c : {"客户类别", "停用", "会员卡号", "会员姓名", "车牌号", "会员联系地址", "会员联系电话", "责任人",
                          "养路费截止时间", "车辆年审截止时间", "保险截止时间", "车船税截止时间", "路桥票截止时间",
                          "驾证年审截止时间", "出生日期", "级别结束日期", "驾驶证换证时间", "交强险截止时间"})
        columns << QString::fromUtf8(c);
    return columns;
}

QStringList version3Indexes()
{
    // Without it the scan over every item read each member's row in name order (random reads
    // over the whole table, or a copy of the members sorted apart); with this index it is one
    // sequential pass over the active members alone.
    QStringList quoted;
    for (const QString &c : reminderIndexColumns())
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return {QStringLiteral("CREATE INDEX \"%1\" ON \"会员资料\"(%2) WHERE \"客户类别\" = '会员' AND \"停用\" = 0")
                .arg(reminderIndexName(), quoted.join(QLatin1Char(',')))};
}

QStringList version4Indexes()
{
    // The statistics count services and complaints within a date range by content and by
    // customer name, always count(操作员); each such count reads one of these and never the
    // table. The version-2 date and name+date indexes stay: the lists walk them in date order
    // with the row key breaking ties, which an index with more columns would not give.
    return {indexSql("服务明细表", {"会员姓名", "服务时间", "服务内容", "操作员"}),
            indexSql("服务明细表", {"服务内容", "服务时间", "操作员"}),
            indexSql("投诉明细表", {"会员姓名", "投诉时间", "操作员"}),
            indexSql("投诉明细表", {"投诉内容", "投诉时间", "操作员"})};
}

QString version5Replaces() { return indexName("服务明细表", {"会员姓名", "服务时间", "服务内容", "操作员"}); }

QStringList version5Indexes()
{
    // The customer × item count groups services by name and content: with the content before
    // the date the index hands the groups over in order, where the version-4 order made SQLite
    // sort every service entry first. The counts by customer read it as they read the index it
    // replaces, which leads with the name and holds date and stamp.
    return {indexSql("服务明细表", {"会员姓名", "服务内容", "服务时间", "操作员"})};
}

QString outboxTable() { return QStringLiteral("短信发件箱"); }

QString smsPermission() { return QStringLiteral("短信发送权"); }

QVector<QPair<QString, FieldDef>> version6Columns()
{
    const auto since6 = [](FieldDef f) {
        f.since = 6;
        return f;
    };
    return {{QStringLiteral("会员资料"), since6(ynOn("短信提醒"))},
            {QStringLiteral("提醒功能初始表"), since6(t("短信内容"))},
            {QStringLiteral("权限表"), {smsPermission(), F::YesNo, false, 6}}};
}

QStringList version6Indexes()
{
    return {QStringLiteral("CREATE UNIQUE INDEX \"短信发件箱_提醒\" ON \"短信发件箱\"(\"会员编号\",\"提醒序号\",\"截止日期\")"),
            // The send run takes the rows of a state in the order they were queued.
            QStringLiteral("CREATE INDEX \"短信发件箱_状态\" ON \"短信发件箱\"(\"状态\")"),
            QStringLiteral("CREATE INDEX \"短信发件箱_加入时间\" ON \"短信发件箱\"(\"加入时间\")")};
}

QStringList createStatements()
{
    QStringList out;
    for (const TableDef &def : tables())
        out << createTableSql(def);
    // Lookups the windows run often: names in the customer list, keys checked for duplicates.
    out << QStringLiteral("CREATE INDEX \"会员资料_客户类别\" ON \"会员资料\"(\"客户类别\")")
        << QStringLiteral("CREATE INDEX \"服务明细表_服务单号\" ON \"服务明细表\"(\"服务单号\")")
        << QStringLiteral("CREATE INDEX \"服务明细表_会员卡号\" ON \"服务明细表\"(\"会员卡号\")")
        << QStringLiteral("CREATE INDEX \"投诉明细表_投诉单号\" ON \"投诉明细表\"(\"投诉单号\")")
        << QStringLiteral("CREATE INDEX \"现金日记帐_日期\" ON \"现金日记帐\"(\"日期\")");
    out << version2Indexes() << version3Indexes();
    for (const QString &index : version4Indexes())
        if (!index.contains(QLatin1Char('"') + version5Replaces() + QLatin1Char('"')))
            out << index;
    out << version5Indexes() << version6Indexes();
    for (const TableDef &def : tables())
        for (const QString &field : def.sortKeyed)
            out << sortkeys::triggerSql(def, field);
    out << history::indexStatements() << history::triggerStatements();
    out << sqlite::searchIndexStatements();
    out << QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId)
        << QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion);
    return out;
}

} // namespace data
