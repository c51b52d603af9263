#pragma once
// External links.
//
// openLink(url) parses url as a URI (a text that is not one throws Exception to the caller) and
// hands it to the URL launcher the service was made with. Only the schemes a link
// of this client can have are opened: http, https, mailto and the messenger's tg; any other
// (file:, a custom scheme that starts a program) is refused. A refused or failed launch is logged
// as "link_service openLink error <text>" to the service's log and does not reach the caller.

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>

class LogHub;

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
    // launcher must not be null; log lives as long as the service.
    LinkService(std::shared_ptr<UrlLauncher> launcher, LogHub& log);

    [[nodiscard]] QCoro::Task<> openLink(QString url) const;
    static bool isAllowedScheme(const QString& scheme);

private:
    std::shared_ptr<UrlLauncher> launcher_;
    LogHub& log_;
};

