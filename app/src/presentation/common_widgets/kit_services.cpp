/*
 * Keeps one shared pair of handlers for opening links and popups and forwards each request to
 * them. install must run before a request can be carried out; a second install replaces both
 * handlers.
 */
#include "presentation/common_widgets/kit_services.h"

#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"

namespace {

struct Installed {
    KitServices::OpenLink openLink;
    KitServices::OpenPopup openPopup;
};

Installed& installed()
{
    static Installed i;
    return i;
}

void logError(const QString& line)
{
    // Until a LogHub is registered the line is dropped.
    if (sl.isRegistered<LogHub>())
        sl.get<LogHub>()->error(line);
}

} // namespace

void KitServices::install(OpenLink openLink, OpenPopup openPopup)
{
    installed() = Installed{std::move(openLink), std::move(openPopup)};
}

void KitServices::openLink(const QString& link)
{
    if (!installed().openLink) {
        logError(QStringLiteral("kit_services openLink error: no link service"));
        return;
    }
    installed().openLink(link);
}

void KitServices::openPopup(QWidget* content)
{
    if (!installed().openPopup) {
        logError(QStringLiteral("kit_services openPopup error: no popup host"));
        // Ownership came with the call, so with no host to take the content it is freed here.
        delete content;
        return;
    }
    installed().openPopup(content);
}
