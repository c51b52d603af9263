// The application library's one exported entry point, called by the engine with the
// command-line arguments (without the program path) as UTF-8 texts.

#include "di/app_main.h"
#include "engine/engine_export.h"
#include "foundation/core/async.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

ZANTO_C_EXPORT int ZantoAppMain(int argc, const char* const* argv)
{
    try {
        if (!QCoreApplication::instance()) {
            std::fprintf(stderr, "Zanto VPN could not start: no application object\n");
            return 1;
        }
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromUtf8(argv[i]);
        runDetached(startApplication(std::move(args), StartupSteps::standard(), exitOnStartFailure),
                    QStringLiteral("start-up"));
        return 0;
    } catch (...) {
        std::fprintf(stderr, "Zanto VPN could not start\n");
        return 1;
    }
}
