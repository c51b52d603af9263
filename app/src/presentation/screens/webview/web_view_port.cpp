/*
 * Rules shared by the web view ports: which links may load, and which permission requests are
 * granted.
 */
#include "presentation/screens/webview/web_view_port.h"

#include "data/models/https_link.h"

bool WebViewPort::isAllowedNavigation(const QUrl& url)
{
    return url.isValid() && isHttpsLink(url.toString(QUrl::FullyEncoded));
}

QCoro::Task<bool> WebViewPort::askPermission(WebPermissionRequest request)
{
    if (!permissionHandler_)
        co_return false;
    // The copy lives in this coroutine, so replacing the handler during the wait cannot destroy
    // it.
    const PermissionHandler handler = permissionHandler_;
    const WebPermissionAnswer answer = co_await handler(std::move(request));
    co_return answer == WebPermissionAnswer::allow;
}
