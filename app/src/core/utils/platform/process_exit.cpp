#include "core/utils/platform/process_exit.h"

#include <cstdio>
#include <cstdlib>

void exitProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
