#include "presentation/bloc/deeplink/deeplink_app.h"

#include <QRegularExpression>

namespace {

// scheme "://" host "/" type "/" value. The scheme has two characters at least, so that a drive
// letter ("C://...") never reads as one; the host is a name or an address without user,
// port or path.
const QRegularExpression& shape()
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]+://[A-Za-z0-9.\-]+/([^/]+)/([^/]*)$)"));
    return re;
}

bool isPromoCode(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]*$"));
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
    const QString link = args.isEmpty() ? QStringLiteral("---") : args.first();
    const QRegularExpressionMatch match = shape().match(link);
    if (!match.hasMatch())
        return args.isEmpty() ? std::nullopt
                              : rejected(rejection, QStringLiteral("the first argument is not of the form scheme://host/type/value"));
    DeeplinkApp parsed{match.captured(1), match.captured(2)};
    if (parsed.type != QLatin1String("promocode") && parsed.type != QLatin1String("auth_device") && parsed.type != QLatin1String("redirect"))
        return rejected(rejection, QStringLiteral("the link's type is none of promocode, auth_device, redirect"));
    if (parsed.type == QLatin1String("promocode") && !isPromoCode(parsed.value))
        return rejected(rejection, QStringLiteral("the promo code holds characters other than letters and digits"));
    return parsed;
}
