#pragma once
// External links.
//
// openLink(url) parses url as a URI (a text that is not one throws Exception to the caller) and
// hands it to the platform's URL launcher (UrlLauncher in the locator). Only the schemes a link
// of this client can have are opened: http, https, mailto and the messenger's tg; any other
// (file:, a custom scheme that starts a program) is refused. A refused or failed launch is logged
// as "link_service openLink error <text>" and does not reach the caller.

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // True when the system opened the link.
    [[nodiscard]] virtual QCoro::Task<bool> launchUrl(const QUrl& url) = 0;
};

// The system's default handler for the link: through the engine's LinkOpener when a plugin
// provides one (on Windows the host's, which opens links unelevated), else QDesktopServices.
class DesktopUrlLauncher : public UrlLauncher {
public:
    [[nodiscard]] QCoro::Task<bool> launchUrl(const QUrl& url) override;
};

class LinkService {
public:
    LinkService() = delete;

    [[nodiscard]] static QCoro::Task<> openLink(QString url);
    static bool isAllowedScheme(const QString& scheme);
};
