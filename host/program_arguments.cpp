/*
 * Parts main's arguments: argv[0], or a static name that outlives the call, goes to Qt, the rest
 * become a QStringList.
 */
#include "host/program_arguments.h"

namespace {

char kProgramName[] = "zanto_vpn_desktop";

} // namespace

ProgramArguments splitProgramArguments(int argc, char** argv)
{
    ProgramArguments arguments;
    arguments.qtArgv[0] = argc > 0 && argv[0] ? argv[0] : kProgramName;
    for (int i = 1; i < argc; ++i)
        arguments.afterProgram << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
