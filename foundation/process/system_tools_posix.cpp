#include "foundation/process/system_tools.h"

#include <QProcess>

// No Windows tools exist here: runs fail as a missing command would.
QString SystemTools::systemToolFolder() { return {}; }
QString SystemTools::executableSuffix() { return {}; }
QString SystemTools::workingFolder() { return QStringLiteral("/"); }

void SystemTools::setArguments(QProcess& process, const QStringList& arguments) { process.setArguments(arguments); }
