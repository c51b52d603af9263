#include "presentation/bloc/deeplink/deeplink_app.h"

std::optional<DeeplinkApp> DeeplinkApp::fromAppArgs(const QStringList& args)
{
    const QString link = args.isEmpty() ? QStringLiteral("---") : args.first();
    const QStringList parts = link.split(QLatin1Char('/'));
    if (parts.size() < 4)
        return std::nullopt;
    return DeeplinkApp{parts.at(parts.size() - 2), parts.last()};
}
