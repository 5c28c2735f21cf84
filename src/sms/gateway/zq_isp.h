#pragma once
// The gateway client library's calls. The program loads the library at run time and looks
// the calls up by these names, so they keep C linkage and these argument lists. Strings are
// zero-terminated GB18030 bytes; every call returns 0 on success or a negative result code
// (see docs/sms-gateway.md).

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZQ_ISP_BUILDING)
#define ZQ_ISP_EXPORT __attribute__((visibility("default")))
#else
#define ZQ_ISP_EXPORT
#endif

// Logs in and hands back the login handle that the other calls take.
ZQ_ISP_EXPORT int ZQ_HTTPLogin(const char *host, int port, const char *user, const char *password,
                               const char *productId, int *loginHandle);
// The same through an HTTP proxy; every later call of this login goes through it as well.
ZQ_ISP_EXPORT int ZQ_HTTPProxyLogin(const char *host, int port, const char *proxyHost, int proxyPort,
                                    const char *proxyUser, const char *proxyPassword, const char *user,
                                    const char *password, const char *productId, int *loginHandle);
// Ends the login; the handle is invalid afterwards whatever the gateway answers.
ZQ_ISP_EXPORT int ZQ_Logout(int loginHandle);
// Sends one message from the source number to one or more destination numbers separated by
// ',', ';' or blanks. extra is passed on to the gateway as it is (usually empty).
ZQ_ISP_EXPORT int ZQ_SendMsg(int loginHandle, const char *source, const char *destination,
                             const char *content, const char *extra);

// Present so that a caller can look them up; this client does not offer them and answers
// "function not supported" (-18).
ZQ_ISP_EXPORT int ZQ_ModifyPassword(int loginHandle, const char *oldPassword, const char *newPassword);
ZQ_ISP_EXPORT int ZQ_GetAccountInfo(int loginHandle, char *buffer, int bufferSize);
ZQ_ISP_EXPORT int ZQ_GetSendCount(int loginHandle, int *count);
ZQ_ISP_EXPORT int ZQ_ReceiveSM(int loginHandle, int *count);
ZQ_ISP_EXPORT int ZQ_GetOneSM(int loginHandle, char *source, int sourceSize, char *content, int contentSize);

typedef int (*ZQ_HTTPLogin_t)(const char *, int, const char *, const char *, const char *, int *);
typedef int (*ZQ_HTTPProxyLogin_t)(const char *, int, const char *, int, const char *, const char *,
                                   const char *, const char *, const char *, int *);
typedef int (*ZQ_Logout_t)(int);
typedef int (*ZQ_SendMsg_t)(int, const char *, const char *, const char *, const char *);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// Result codes the client itself produces; the gateway may answer any of the others.
namespace zq {
inline constexpr int Ok = 0;
inline constexpr int BadDestination = -9;
inline constexpr int ConnectFailed = -11;
inline constexpr int InvalidState = -12;
inline constexpr int CommunicationError = -16;
inline constexpr int NotSupported = -18;
} // namespace zq
#endif
