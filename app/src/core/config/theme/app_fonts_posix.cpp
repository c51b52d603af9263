#include "core/config/theme/app_fonts.h"

#include <fontconfig/fontconfig.h>

#include <thread>

// The toolkit's font database starts with fontconfig's configuration and cache files, the larger
// part of the first load(). fontconfig is thread-safe and keeps what it read for the toolkit's own
// FcInit(), so it is read here while the UI thread loads and fills the locator.

namespace {
// Joined by awaitPrepared(), or at the latest when the library ends.
std::jthread& configurationReader()
{
    static std::jthread thread;
    return thread;
}
} // namespace

void AppFonts::prepare()
{
    if (!configurationReader().joinable())
        configurationReader() = std::jthread([] { FcInit(); });
}

void AppFonts::awaitPrepared()
{
    if (configurationReader().joinable())
        configurationReader().join();
}
