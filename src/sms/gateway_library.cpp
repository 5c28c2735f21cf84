/*
 * Loads the gateway client library from one given folder and looks its calls up by name into a
 * GatewayCalls table. A caller loads first, then looks up on the loaded library, which must stay
 * loaded while the calls are used; a name the library lacks comes back null.
 */
#include "gateway_library.h"

#include <QFileInfo>
#include <QLibrary>

namespace sms {

std::unique_ptr<QLibrary> loadGatewayLibrary(const QString &folder)
{
    // An empty folder would give the path "/libZQ_ISP.so" at the root, so it is refused before any
    // load is tried.
    const QFileInfo file(folder + QLatin1Char('/') + QLatin1String(kGatewayLibraryFile));
    if (folder.isEmpty() || !file.isFile())
        return nullptr;
    auto library = std::make_unique<QLibrary>(file.absoluteFilePath());
    if (!library->load())
        return nullptr;
    return library;
}

GatewayCalls lookUpGatewayCalls(QLibrary &library)
{
    GatewayCalls calls;
    calls.httpLogin = reinterpret_cast<ZQ_HTTPLogin_t>(library.resolve("ZQ_HTTPLogin"));
    calls.httpProxyLogin = reinterpret_cast<ZQ_HTTPProxyLogin_t>(library.resolve("ZQ_HTTPProxyLogin"));
    calls.logout = reinterpret_cast<ZQ_Logout_t>(library.resolve("ZQ_Logout"));
    calls.sendMsg = reinterpret_cast<ZQ_SendMsg_t>(library.resolve("ZQ_SendMsg"));
    // The calls never used keep the untyped QFunctionPointer, as no argument list is needed for
    // them.
    calls.modifyPassword = library.resolve("ZQ_ModifyPassword");
    calls.getAccountInfo = library.resolve("ZQ_GetAccountInfo");
    calls.getSendCount = library.resolve("ZQ_GetSendCount");
    calls.receiveSm = library.resolve("ZQ_ReceiveSM");
    calls.getOneSm = library.resolve("ZQ_GetOneSM");
    return calls;
}

} // namespace sms
