/*
 * Opens links from the client in the system's handler after checking their form and scheme.
 * openLink() parses the text, tests the scheme and awaits the launcher; DesktopUrlLauncher picks
 * the way out.
 */
#include "core/utils/platform/link_service.h"

#include "engine/engine.h"
#include "engine/link_opener.h"

#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QDesktopServices>

QCoro::Task<bool> DesktopUrlLauncher::launchUrl(const QUrl& url)
{
    // An opener's answer is final: if it returns false, QDesktopServices is not tried as well.
    if (Engine* engine = Engine::instance())
        if (const auto opener = engine->adapter<LinkOpener>())
            co_return opener->open(url);
    co_return QDesktopServices::openUrl(url);
}

bool LinkService::isAllowedScheme(const QString& scheme)
{
    static const QStringList allowed = {QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("mailto"),
                                        QStringLiteral("tg")};
    // The list is in lower case, so "HTTPS" passes too.
    return allowed.contains(scheme.toLower());
}

LinkService::LinkService(std::shared_ptr<UrlLauncher> launcher, LogHub& log) : launcher_(std::move(launcher)), log_(log)
{
    if (!launcher_)
        throw Exception(QStringLiteral("a link service needs a URL launcher"));
}

QCoro::Task<> LinkService::openLink(QString url) const
{
    // Held for the launch, which may outlast the service.
    const std::shared_ptr<UrlLauncher> launcher = launcher_;
    // Taken before the first suspension, so no member is read after it; the log itself must still
    // outlive the launch.
    LogHub& log = log_;
    const QUrl uri(url, QUrl::StrictMode);
    // An empty text is an empty URI (nothing to launch), not a malformed one.
    if (!url.isEmpty() && !uri.isValid())
        throw Exception(QStringLiteral("Invalid URI: ") + uri.errorString());
    // Parsing stays outside this block so that its exception reaches the caller. An empty text has
    // an empty scheme, so it is refused and logged here.
    try {
        if (!isAllowedScheme(uri.scheme()))
            throw Exception(QStringLiteral("links with the scheme \"%1\" are not opened").arg(uri.scheme()));
        if (!co_await launcher->launchUrl(uri))
            throw Exception(QStringLiteral("the system could not open the %1 link").arg(uri.scheme()));
    } catch (...) {
        log.error(QStringLiteral("link_service openLink error ") + errorText(std::current_exception()));
    }
}
