#pragma once
// What the operator reads for a gateway result code.

#include <QString>

namespace sms {

// "正常!" for 0, the gateway's own wording for -1 … -23, "未知错误" for anything else (-20 too).
QString resultText(int code);

} // namespace sms
