/*
 * Builds the scheduled-task side, with the product name as the task's name.
 */
#include "core/utils/platform/autostart_service.h"

#include <QCoreApplication>

std::shared_ptr<AutostartPort> systemAutostart(std::shared_ptr<SystemTools> tools)
{
    return std::make_shared<LogonTaskAutostart>(std::move(tools), kAutostartName, QCoreApplication::applicationFilePath());
}
