/*
 * Maps a gateway result code to the text shown to the operator, through a fixed table built once.
 */
#include "result_text.h"

#include <QHash>

namespace sms {

QString resultText(int code)
{
    // As a function-local static, the table is built on the first call, and C++ makes that
    // initialisation thread-safe.
    static const QHash<int, QString> texts{
        {0, QStringLiteral("正常!")},
        {-1, QStringLiteral("EPID错误")},
        {-2, QStringLiteral("无该用户")},
        {-3, QStringLiteral("注册码错")},
        {-4, QStringLiteral("用户被停用")},
        {-5, QStringLiteral("未注册成功")},
        {-6, QStringLiteral("超出使用日期")},
        {-7, QStringLiteral("费用不足")},
        {-8, QStringLiteral("源手机错误")},
        {-9, QStringLiteral("目的手机错误")},
        {-10, QStringLiteral("信息内容错误")},
        {-11, QStringLiteral("连接失败")},
        {-12, QStringLiteral("系统内部错误或者无效的客户状态")},
        {-13, QStringLiteral("客户权限不对")},
        {-14, QStringLiteral("不是从指定的IP处登录")},
        {-15, QStringLiteral("帐号已经登录(TCP)")},
        {-16, QStringLiteral("内部通讯错误")},
        {-17, QStringLiteral("无可用的MT通道")},
        {-18, QStringLiteral("不支持该功能")},
        {-19, QStringLiteral("未定义错误")},
        // -20 has no text of its own.
        {-21, QStringLiteral("请求过于频繁")},
        {-22, QStringLiteral("信息内容有非法关键字")},
        {-23, QStringLiteral("错误的产品ID")},
    };
    // Any code missing from the table falls back to 未知错误. For example, resultText(-20) and
    // resultText(5) both give it.
    return texts.value(code, QStringLiteral("未知错误"));
}

} // namespace sms
