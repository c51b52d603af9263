/*
 * Builds the desktop-entry side, naming the entry after the executable without its last suffix;
 * the tools go unused.
 */
#include "core/utils/platform/autostart_service.h"

#include <QCoreApplication>
#include <QFileInfo>

std::shared_ptr<AutostartPort> systemAutostart(std::shared_ptr<SystemTools>)
{
    const QString exe = QCoreApplication::applicationFilePath();
    return std::make_shared<XdgAutostart>(XdgAutostart::userAutostartFolder(), QFileInfo(exe).completeBaseName(), kAutostartName, exe);
}
