#include "editor_fields.h"

namespace customers {

namespace {

struct Row {
    const char *field;
    const char *label;
    const char *nonMemberLabel;
    BoxKind kind;
};

EditorField make(EditorGroup group, const Row &r)
{
    EditorField f;
    f.field = QString::fromUtf8(r.field);
    f.label = QString::fromUtf8(r.label);
    f.nonMemberLabel = QString::fromUtf8(r.nonMemberLabel);
    f.group = group;
    f.kind = r.kind;
    return f;
}

} // namespace

const QVector<EditorField> &editorFields()
{
    static const QVector<EditorField> all = [] {
        using K = BoxKind;
        using G = EditorGroup;
        const Row card[] = {
            {"会员卡号", "会员卡号：", "卡号：", K::UpperText},   {"级别开始日期", "开始时限：", "", K::Date},
            {"级别结束日期", "结束时限：", "", K::Date},          {"档案编号", "档案编号：", "", K::UpperText},
            {"会员类别", "会员类别：", "类别：", K::ClassList},   {"停用", "停用：", "", K::Check},
            {"入会时间", "入会时间：", "", K::Date},              {"会员级别", "会员级别：", "级别：", K::Picker},
            {"责任人", "责任人：", "", K::Picker},                {"应收会费", "应收会费：", "应收：", K::Number},
            {"实收会费", "实收会费：", "实收：", K::Currency},
        };
        const Row personal[] = {
            {"会员姓名", "会员姓名：", "姓名：", K::Text},         {"出生日期", "出生日期：", "", K::Date},
            {"身份证号", "身份证号：", "", K::Text},               {"客户类别", "客户类别：", "", K::KindList},
            {"所属区域", "所属区域：", "", K::Picker},             {"会员联系电话", "联系电话：", "", K::Text},
            {"会员联系地址", "联系地址：", "", K::Text},           {"照片", "照片文件：", "", K::PhotoName},
            {"短信提醒", "接收短信提醒：", "", K::Check},
            {"电子信箱", "电子信箱：", "", K::Text},               {"准驾车型", "准驾车型：", "", K::EditPicker},
            {"驾证初领日期", "驾证初领日期：", "", K::Date},       {"性别", "性别", "", K::Sex},
            {"个人兴趣爱好", "兴趣爱好：", "", K::Picker},         {"喜爱的商务交流", "喜爱的商务交流：", "", K::Text},
            {"喜欢的提醒方式", "提醒方式：", "", K::Text},         {"驾证年审时间", "驾证年审时间：", "", K::Date},
            {"驾证年审截止时间", "截止时间：", "", K::Date},       {"驾驶证换证时间", "换证时间：", "", K::Date},
        };
        // Each purchase or start date stands beside its due date.
        const Row vehicle[] = {
            {"车主", "车主名称：", "", K::Text},                   {"车牌号", "车牌号：", "", K::Text},
            {"车型", "车型：", "", K::Picker},                     {"厂牌型号", "厂牌型号：", "", K::Picker},
            {"车座", "车座：", "", K::Picker},                     {"发动机号", "发动机号：", "", K::Text},
            {"车架号", "车架号：", "", K::Text},                   {"吨位", "吨位：", "", K::Picker},
            {"保险公司", "保险公司：", "", K::Picker},             {"险种", "险种：", "", K::EditPicker},
            {"保单号", "保单号：", "", K::Text},                   {"车辆类别", "车辆类别：", "", K::Picker},
            {"标准保费", "标准保费：", "", K::Number},             {"实收保费", "实收保费：", "", K::Number},
            {"出单日期", "出单日期：", "", K::Date},               {"收款日期", "收款日期：", "", K::Date},
            {"交强险购买时间", "交强险起保时间：", "", K::Date},   {"交强险截止时间", "截止时间：", "", K::Date},
            {"车辆年审时间", "年检时间：", "", K::Date},           {"车辆年审截止时间", "截止时间：", "", K::Date},
            {"养路费购买时间", "养路费购买时间：", "", K::Date},   {"养路费截止时间", "截止时间：", "", K::Date},
            {"保险购买时间", "商业险起保时间：", "保险起保时间：", K::Date}, {"保险截止时间", "截止时间：", "", K::Date},
            {"车船税购买时间", "车船税购买时间：", "", K::Date},   {"车船税截止时间", "截止时间：", "", K::Date},
            {"路桥票购买时间", "路桥票购买时间：", "", K::Date},   {"路桥票截止时间", "截止时间：", "", K::Date},
            {"车辆初次登记日期", "初次登记日期：", "", K::Date},
        };
        const Row company[] = {
            {"会员公司名称", "公司名称：", "", K::Text}, {"会员公司地址", "公司地址：", "", K::Text},
            {"公司电话", "联系电话：", "", K::Text},     {"公司性质", "公司性质：", "", K::Picker},
            {"公司经营项目", "经营项目：", "", K::Text}, {"合作单位", "合作单位：", "", K::Picker},
            {"备注", "备注：", "", K::Memo},
        };
        QVector<EditorField> out;
        for (const Row &r : card)
            out << make(G::Card, r);
        for (const Row &r : personal)
            out << make(G::Personal, r);
        for (const Row &r : vehicle)
            out << make(G::Vehicle, r);
        for (const Row &r : company)
            out << make(G::Company, r);

        auto at = [&out](const char *field) -> EditorField & {
            for (EditorField &f : out)
                if (f.field == QString::fromUtf8(field))
                    return f;
            Q_UNREACHABLE();
        };
        // Code-tree pickers: the lookup table each picks from.
        const QPair<const char *, const char *> codeTrees[] = {
            {"会员级别", "会员级别"}, {"所属区域", "会员区域"}, {"车型", "车辆型号"}, {"车辆类别", "车辆类别"},
            {"公司性质", "公司性质"}, {"险种", "险种"},         {"车座", "车座"},     {"吨位", "吨位"},
            {"准驾车型", "准驾车型"}, {"厂牌型号", "厂牌型号"},
        };
        for (const auto &[field, table] : codeTrees) {
            at(field).picker = PickerKind::CodeTree;
            at(field).codeTable = QString::fromUtf8(table);
        }
        at("险种").append = true;
        at("责任人").picker = PickerKind::Staff;
        at("个人兴趣爱好").picker = PickerKind::Hobbies;
        at("个人兴趣爱好").append = true;
        at("合作单位").picker = PickerKind::Partner;
        at("保险公司").picker = PickerKind::Insurer;
        for (const char *f : {"驾驶证换证时间", "交强险购买时间", "交强险截止时间"})
            at(f).memberOnly = true;
        for (const char *f : {"会员姓名", "会员联系地址", "喜爱的商务交流", "喜欢的提醒方式", "车牌号", "会员公司名称",
                              "会员公司地址", "公司经营项目", "备注"})
            at(f).chinese = true;
        return out;
    }();
    return all;
}

const EditorField *editorField(const QString &field)
{
    for (const EditorField &f : editorFields())
        if (f.field == field)
            return &f;
    return nullptr;
}

const QStringList &enterChainOne()
{
    static const QStringList chain{
        QStringLiteral("会员卡号"), QStringLiteral("级别开始日期"), QStringLiteral("级别结束日期"), QStringLiteral("档案编号"),
        QStringLiteral("会员类别"), QStringLiteral("入会时间"),     QStringLiteral("应收会费"),     QStringLiteral("实收会费"),
        QStringLiteral("会员姓名"), QStringLiteral("出生日期"),     QStringLiteral("身份证号"),
    };
    return chain;
}

const QStringList &enterChainTwo()
{
    static const QStringList chain{
        QStringLiteral("会员联系电话"),   QStringLiteral("会员联系地址"),   QStringLiteral("电子信箱"),
        QStringLiteral("准驾车型"),       QStringLiteral("驾证初领日期"),   QStringLiteral("喜爱的商务交流"),
        QStringLiteral("喜欢的提醒方式"), QStringLiteral("驾证年审时间"),   QStringLiteral("驾证年审截止时间"),
        QStringLiteral("车牌号"),         QStringLiteral("发动机号"),       QStringLiteral("车架号"),
        QStringLiteral("保单号"),         QStringLiteral("标准保费"),       QStringLiteral("实收保费"),
        QStringLiteral("出单日期"),       QStringLiteral("收款日期"),       QStringLiteral("车辆年审时间"),
        QStringLiteral("车辆年审截止时间"), QStringLiteral("养路费购买时间"), QStringLiteral("养路费截止时间"),
        QStringLiteral("保险购买时间"),   QStringLiteral("保险截止时间"),   QStringLiteral("车船税购买时间"),
        QStringLiteral("车船税截止时间"), QStringLiteral("路桥票购买时间"), QStringLiteral("路桥票截止时间"),
        QStringLiteral("车辆初次登记日期"), QStringLiteral("会员公司名称"), QStringLiteral("会员公司地址"),
        QStringLiteral("公司电话"),       QStringLiteral("公司经营项目"),   QStringLiteral("备注"),
        QStringLiteral("会员卡号"),
    };
    return chain;
}

const QVector<QPair<QString, QString>> &enterSideEntries()
{
    static const QVector<QPair<QString, QString>> side{
        {QStringLiteral("驾驶证换证时间"), QStringLiteral("车牌号")},
        {QStringLiteral("车主"), QStringLiteral("发动机号")},
        {QStringLiteral("交强险购买时间"), QStringLiteral("保险截止时间")},
        {QStringLiteral("交强险截止时间"), QStringLiteral("车船税购买时间")},
    };
    return side;
}

const QVector<QPair<QString, QString>> &clearCommands()
{
    static const QVector<QPair<QString, QString>> commands{
        {QStringLiteral("个人兴趣爱好"), QStringLiteral("清空兴趣爱好的内容")},
        {QStringLiteral("合作单位"), QStringLiteral("清空合作单位的内容")},
        {QStringLiteral("保险公司"), QStringLiteral("清空保险公司的内容")},
        {QStringLiteral("公司性质"), QStringLiteral("清空公司性质的内容")},
    };
    return commands;
}

QString groupCaption(EditorGroup group, CustomerKind kind)
{
    const bool member = kind == CustomerKind::Member;
    switch (group) {
    case EditorGroup::Card: return member ? QStringLiteral("会员卡资料") : QStringLiteral("非会员资料");
    case EditorGroup::Personal: return QStringLiteral("个人资料");
    case EditorGroup::Vehicle: return QStringLiteral("车辆资料");
    case EditorGroup::Company: return member ? QStringLiteral("会员公司资料") : QStringLiteral("公司资料");
    }
    return {};
}

} // namespace customers
