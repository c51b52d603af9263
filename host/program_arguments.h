#pragma once
// Qt takes options of its own from the arguments of its application object: where it loads its
// platform plugin from (-platformpluginpath), which plugins it loads (-platform, -plugin), the
// style and style sheet (-style, -stylesheet), and QtWebEngine hands Chromium whatever follows
// --webEngineArgs. Whoever starts the program chooses its command line (a shortcut does), and on
// Windows the program runs elevated, so the application object is given the program's name alone;
// the arguments after it are the application's only (HostPlatform::arguments(), a deep link
// first), and Qt never reads them.

#include <QStringList>

struct ProgramArguments {
    // What the application object is given: the program's name and the terminating null. The
    // object keeps references to both, so they must outlive it.
    int qtArgc = 1;
    char* qtArgv[2] = {};
    // main's arguments after the program's name, in their order (in the system's 8-bit encoding).
    QStringList afterProgram;
};

// Splits main's arguments. With no program name at all (argc 0), the program's file name stands in.
ProgramArguments splitProgramArguments(int argc, char** argv);
