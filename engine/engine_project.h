#pragma once
// Where the engine finds the application: a root folder ("data" beside the host program) and
// the application library in it ("app.so").

#include "engine/engine_export.h"

#include <QString>
#include <QStringList>

struct ZANTO_ENGINE_API EngineProject {
    QString assetsPath;      // <program folder>/data
    QString appLibraryPath;  // <program folder>/data/app.so
    QStringList arguments;   // command-line arguments without the program path

    // The project of a program folder: "<folder>/data" and "<folder>/data/app.so".
    static EngineProject forProgramFolder(const QString& programFolder, const QStringList& arguments = {});
};
