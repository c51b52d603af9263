/*
 * Supplies the Windows system directory and the suffix that programPath() appends to a tool name.
 */
#include "foundation/process/system_tools.h"

#include <windows.h>

QString SystemTools::systemToolFolder()
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QString::fromWCharArray(buffer, int(length));
}

QString SystemTools::executableSuffix() { return QStringLiteral(".exe"); }
