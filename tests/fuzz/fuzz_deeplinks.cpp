// Deep links from the command line: the input's lines are the program's arguments.
#include "fuzz_support.h"

#include "presentation/bloc/deeplink/deeplink_app.h"

#include <QStringList>

int fuzz::testOne(const uint8_t* data, size_t size)
{
    const QStringList args = fuzz::text(data, size).split(QLatin1Char('\n'));
    QString rejection;
    const std::optional<DeeplinkApp> link = DeeplinkApp::fromAppArgs(args, &rejection);
    if (link) {
        fuzz::require(rejection.isEmpty());
        fuzz::require(link->type == QLatin1String("promocode") || link->type == QLatin1String("auth_device")
                      || link->type == QLatin1String("redirect"));
    }
    return 0;
}
