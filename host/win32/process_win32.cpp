/*
 * Prepares a Windows process through independent helpers: the library search path, console output,
 * a COM apartment, and command-line arguments in UTF-8. The argument functions build on each
 * other, from the wide command line through the system's parser to utf8FromWide.
 */
#include "host/win32/process_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace win32 {

void restrictLibrarySearchPath()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
}

namespace {

// Points the C streams (and with them the C++ ones) at the console. When stderr cannot be
// reopened, it shares stdout's descriptor.
void reopenStreamsOnConsole()
{
    FILE* stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

} // namespace

void attachParentConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        reopenStreamsOnConsole();
        return;
    }
    // Reached only when the parent has no console to attach to; without a debugger the streams
    // stay as they were.
    if (IsDebuggerPresent() && AllocConsole())
        reopenStreamsOnConsole();
}

ComApartment::ComApartment()
{
    // S_FALSE, for a thread already initialised in this mode, counts as success and needs its own
    // CoUninitialize. A failure, such as a different mode already set, must not be balanced by
    // one.
    initialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment()
{
    if (initialized_)
        CoUninitialize();
}

std::string utf8FromWide(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted or written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::vector<std::string> argumentsFromCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** parts = CommandLineToArgvW(commandLine, &count);
    if (!parts)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8FromWide(parts[i]));
    // The system returns the array and its strings as one block, so a single LocalFree releases
    // them all.
    LocalFree(parts);
    return arguments;
}

std::vector<std::string> commandLineArgumentsUtf8() { return argumentsFromCommandLine(GetCommandLineW()); }

} // namespace win32
