#include "presentation/bloc/deeplink/deeplink_app.h"

#include <QRegularExpression>

namespace {

// A scheme of two characters at least, so that a drive letter ("C://...") never reads as one,
// followed by "://": no file path has that shape.
bool hasScheme(const QString& link)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+://"));
    return re.match(link).hasMatch();
}

// Letters of any script (with their combining marks), digits, "-" and "_".
bool isPromoCode(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}\\p{M}\\p{Nd}_\\-]*$"));
    return re.match(value).hasMatch();
}

std::optional<DeeplinkApp> rejected(QString* rejection, const QString& why)
{
    if (rejection)
        *rejection = why;
    return std::nullopt;
}

} // namespace

std::optional<DeeplinkApp> DeeplinkApp::fromAppArgs(const QStringList& args, QString* rejection)
{
    if (rejection)
        rejection->clear();
    if (args.isEmpty())
        return std::nullopt; // reads as "---", which is none
    const QString& link = args.first();
    if (!hasScheme(link))
        return rejected(rejection, QStringLiteral("the first argument does not begin with a scheme and \"://\""));
    const QStringList parts = link.split(QLatin1Char('/'));
    if (parts.size() < 4)
        return rejected(rejection, QStringLiteral("the first argument has no type and value after its host"));
    DeeplinkApp parsed{parts[parts.size() - 2], parts.last()};
    if (parsed.type != QLatin1String("promocode") && parsed.type != QLatin1String("auth_device") && parsed.type != QLatin1String("redirect"))
        return rejected(rejection, QStringLiteral("the link's type is none of promocode, auth_device, redirect"));
    if (parsed.type == QLatin1String("promocode") && !isPromoCode(parsed.value))
        return rejected(rejection, QStringLiteral("the promo code holds characters other than letters, digits, \"-\" and \"_\""));
    return parsed;
}
