#include "editor_fields.h"

namespace customers {

namespace {

// One box as declared below; text is UTF-8.
struct Row {
    const char *field;
    const char *label;
    const char *nonMember = "";     // the label on the non-member form, when it differs
    BoxKind kind = BoxKind::Text;
    EnterStep enter = EnterStep::Stays;
    const char *enterTo = "";
    PickerKind picker = PickerKind::None;
    const char *codeTable = "";
    bool append = false;
    bool memberOnly = false;
    bool chinese = false;
    const char *clear = "";         // caption of the pop-up command that empties the field
    int clearPlace = 0;             // its place in the form's pop-up
};

EditorField make(EditorGroup group, const Row &r)
{
    EditorField f;
    f.field = QString::fromUtf8(r.field);
    f.label = QString::fromUtf8(r.label);
    f.nonMemberLabel = QString::fromUtf8(r.nonMember);
    f.group = group;
    f.kind = r.kind;
    f.enter = r.enter;
    f.enterTo = QString::fromUtf8(r.enterTo);
    f.picker = r.picker;
    f.codeTable = QString::fromUtf8(r.codeTable);
    f.append = r.append;
    f.memberOnly = r.memberOnly;
    f.chinese = r.chinese;
    f.clearCaption = QString::fromUtf8(r.clear);
    f.clearPlace = r.clearPlace;
    return f;
}

} // namespace

const QVector<EditorField> &editorFields()
{
    static const QVector<EditorField> all = [] {
        using K = BoxKind;
        using E = EnterStep;
        using P = PickerKind;
        using G = EditorGroup;
        const Row card[] = {
            {.field = "会员卡号", .label = "会员卡号：", .nonMember = "卡号：", .kind = K::UpperText, .enter = E::ChainOne},
            {.field = "级别开始日期", .label = "开始时限：", .kind = K::Date, .enter = E::ChainOne},
            {.field = "级别结束日期", .label = "结束时限：", .kind = K::Date, .enter = E::ChainOne},
            {.field = "档案编号", .label = "档案编号：", .kind = K::UpperText, .enter = E::ChainOne},
            {.field = "会员类别", .label = "会员类别：", .nonMember = "类别：", .kind = K::ClassList, .enter = E::ChainOne},
            {.field = "停用", .label = "停用：", .kind = K::Check},
            {.field = "入会时间", .label = "入会时间：", .kind = K::Date, .enter = E::ChainOne},
            {.field = "会员级别", .label = "会员级别：", .nonMember = "级别：", .kind = K::Picker, .picker = P::CodeTree,
             .codeTable = "会员级别"},
            {.field = "责任人", .label = "责任人：", .kind = K::Picker, .picker = P::Staff},
            {.field = "应收会费", .label = "应收会费：", .nonMember = "应收：", .kind = K::Number, .enter = E::ChainOne},
            {.field = "实收会费", .label = "实收会费：", .nonMember = "实收：", .kind = K::Currency, .enter = E::ChainOne},
        };
        const Row personal[] = {
            {.field = "会员姓名", .label = "会员姓名：", .nonMember = "姓名：", .enter = E::ChainOne, .chinese = true},
            {.field = "出生日期", .label = "出生日期：", .kind = K::Date, .enter = E::ChainOne},
            {.field = "身份证号", .label = "身份证号：", .enter = E::ChainOne},
            {.field = "客户类别", .label = "客户类别：", .kind = K::KindList, .enter = E::SideForNonMember,
             .enterTo = "会员联系电话"},
            {.field = "所属区域", .label = "所属区域：", .kind = K::Picker, .picker = P::CodeTree, .codeTable = "会员区域"},
            {.field = "会员联系电话", .label = "联系电话：", .enter = E::ChainTwo},
            {.field = "会员联系地址", .label = "联系地址：", .enter = E::ChainTwo, .chinese = true},
            {.field = "照片", .label = "照片文件：", .kind = K::PhotoName},
            {.field = "短信提醒", .label = "接收短信提醒：", .kind = K::Check},
            {.field = "电子信箱", .label = "电子信箱：", .enter = E::ChainTwo},
            {.field = "准驾车型", .label = "准驾车型：", .kind = K::EditPicker, .enter = E::ChainTwo, .picker = P::CodeTree,
             .codeTable = "准驾车型"},
            {.field = "驾证初领日期", .label = "驾证初领日期：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "性别", .label = "性别", .kind = K::Sex},
            {.field = "个人兴趣爱好", .label = "兴趣爱好：", .kind = K::Picker, .picker = P::Hobbies, .append = true,
             .clear = "清空兴趣爱好的内容", .clearPlace = 1},
            {.field = "喜爱的商务交流", .label = "喜爱的商务交流：", .enter = E::ChainTwo, .chinese = true},
            {.field = "喜欢的提醒方式", .label = "提醒方式：", .enter = E::ChainTwo, .chinese = true},
            {.field = "驾证年审时间", .label = "驾证年审时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "驾证年审截止时间", .label = "截止时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "驾驶证换证时间", .label = "换证时间：", .kind = K::Date, .enter = E::Side, .enterTo = "车牌号",
             .memberOnly = true},
        };
        // Each purchase or start date stands beside its due date.
        const Row vehicle[] = {
            {.field = "车主", .label = "车主名称：", .enter = E::Side, .enterTo = "发动机号"},
            {.field = "车牌号", .label = "车牌号：", .enter = E::ChainTwo, .chinese = true},
            {.field = "车型", .label = "车型：", .kind = K::Picker, .picker = P::CodeTree, .codeTable = "车辆型号"},
            {.field = "厂牌型号", .label = "厂牌型号：", .kind = K::Picker, .picker = P::CodeTree, .codeTable = "厂牌型号"},
            {.field = "车座", .label = "车座：", .kind = K::Picker, .picker = P::CodeTree, .codeTable = "车座"},
            {.field = "发动机号", .label = "发动机号：", .enter = E::ChainTwo},
            {.field = "车架号", .label = "车架号：", .enter = E::ChainTwo},
            {.field = "吨位", .label = "吨位：", .kind = K::Picker, .picker = P::CodeTree, .codeTable = "吨位"},
            {.field = "保险公司", .label = "保险公司：", .kind = K::Picker, .picker = P::Insurer,
             .clear = "清空保险公司的内容", .clearPlace = 3},
            {.field = "险种", .label = "险种：", .kind = K::EditPicker, .picker = P::CodeTree, .codeTable = "险种",
             .append = true},
            {.field = "保单号", .label = "保单号：", .enter = E::ChainTwo},
            {.field = "车辆类别", .label = "车辆类别：", .kind = K::Picker, .picker = P::CodeTree, .codeTable = "车辆类别"},
            {.field = "标准保费", .label = "标准保费：", .kind = K::Number, .enter = E::ChainTwo},
            {.field = "实收保费", .label = "实收保费：", .kind = K::Number, .enter = E::ChainTwo},
            {.field = "出单日期", .label = "出单日期：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "收款日期", .label = "收款日期：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "交强险购买时间", .label = "交强险起保时间：", .kind = K::Date, .enter = E::Side,
             .enterTo = "保险截止时间", .memberOnly = true},
            {.field = "交强险截止时间", .label = "截止时间：", .kind = K::Date, .enter = E::Side,
             .enterTo = "车船税购买时间", .memberOnly = true},
            {.field = "车辆年审时间", .label = "年检时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "车辆年审截止时间", .label = "截止时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "养路费购买时间", .label = "养路费购买时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "养路费截止时间", .label = "截止时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "保险购买时间", .label = "商业险起保时间：", .nonMember = "保险起保时间：", .kind = K::Date,
             .enter = E::ChainTwo},
            {.field = "保险截止时间", .label = "截止时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "车船税购买时间", .label = "车船税购买时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "车船税截止时间", .label = "截止时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "路桥票购买时间", .label = "路桥票购买时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "路桥票截止时间", .label = "截止时间：", .kind = K::Date, .enter = E::ChainTwo},
            {.field = "车辆初次登记日期", .label = "初次登记日期：", .kind = K::Date, .enter = E::ChainTwo},
        };
        const Row company[] = {
            {.field = "会员公司名称", .label = "公司名称：", .enter = E::ChainTwo, .chinese = true},
            {.field = "会员公司地址", .label = "公司地址：", .enter = E::ChainTwo, .chinese = true},
            {.field = "公司电话", .label = "联系电话：", .enter = E::ChainTwo},
            {.field = "公司性质", .label = "公司性质：", .kind = K::Picker, .picker = P::CodeTree, .codeTable = "公司性质",
             .clear = "清空公司性质的内容", .clearPlace = 4},
            {.field = "公司经营项目", .label = "经营项目：", .enter = E::ChainTwo, .chinese = true},
            {.field = "合作单位", .label = "合作单位：", .kind = K::Picker, .picker = P::Partner,
             .clear = "清空合作单位的内容", .clearPlace = 2},
            {.field = "备注", .label = "备注：", .kind = K::Memo, .enter = E::ChainTwo, .chinese = true},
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
