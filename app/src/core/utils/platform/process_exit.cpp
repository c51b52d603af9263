#include "core/utils/platform/process_exit.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

void exitProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // Outside a running program there is no loop to end.
    if (!QCoreApplication::instance())
        std::_Exit(status);
    QCoreApplication::exit(status);
}
