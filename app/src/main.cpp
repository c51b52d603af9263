// The application library's one exported entry point, called by the engine with the
// command-line arguments (without the program path) as UTF-8 texts.

#include "app_main.h"
#include "engine/engine_export.h"
#include "foundation/core/app_error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {
QCoro::Task<> start(QStringList args)
{
    try {
        co_await appMain(std::move(args));
    } catch (...) {
        // Nothing is on screen yet: say why on the console and end the program.
        std::fprintf(stderr, "Zanto VPN could not start: %s\n", qPrintable(errorText(std::current_exception())));
        QCoreApplication::exit(1);
    }
}
} // namespace

ZANTO_C_EXPORT int ZantoAppMain(int argc, const char* const* argv)
{
    try {
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromUtf8(argv[i]);
        start(std::move(args));
        return 0;
    } catch (...) {
        std::fprintf(stderr, "Zanto VPN could not start\n");
        return 1;
    }
}
