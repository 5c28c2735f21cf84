#pragma once
// The gateway client library as the window sees it: a file in the program folder, loaded at
// run time, whose calls are looked up by name. A call that is missing stays null.

#include "gateway/zq_isp.h"

#include <QFunctionPointer>
#include <QString>

#include <memory>

class QLibrary;

namespace sms {

inline constexpr const char *kGatewayLibraryFile = "libZQ_ISP.so";

struct GatewayCalls {
    ZQ_HTTPLogin_t httpLogin = nullptr;
    ZQ_HTTPProxyLogin_t httpProxyLogin = nullptr;
    ZQ_Logout_t logout = nullptr;
    ZQ_SendMsg_t sendMsg = nullptr;
    // Looked up with the others; the window never calls them.
    QFunctionPointer modifyPassword = nullptr;
    QFunctionPointer getAccountInfo = nullptr;
    QFunctionPointer getSendCount = nullptr;
    QFunctionPointer receiveSm = nullptr;
    QFunctionPointer getOneSm = nullptr;
};

// Loads <folder>/libZQ_ISP.so and nothing else (no search path); null when it is missing or
// cannot be loaded.
std::unique_ptr<QLibrary> loadGatewayLibrary(const QString &folder);
GatewayCalls lookUpGatewayCalls(QLibrary &library);

} // namespace sms
