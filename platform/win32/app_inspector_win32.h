#pragma once
// Qt-free part of the application inspector on Windows: the running processes from a Toolhelp
// snapshot with their image paths, and the "FileDescription" of an executable's version
// information. Texts are UTF-16 as Windows gives them.

#include <string>
#include <vector>

namespace win32 {

struct RunningProcess {
    unsigned long pid = 0;
    std::wstring imagePath; // full path from QueryFullProcessImageNameW
    std::wstring baseName;  // the file name part of imagePath, e.g. L"firefox.exe"
};

// Processes whose image path can be queried, one entry per distinct base name (first seen
// wins). With onlyWithVisibleWindow, only processes that own a visible top-level window.
// Never throws; an unavailable snapshot gives an empty list.
std::vector<RunningProcess> listRunningProcesses(bool onlyWithVisibleWindow);

// The file description of the executable's version information in its first language, or an
// empty text when it has none.
std::wstring fileDescription(const std::wstring& path);

// The part after the last '\' or '/'.
std::wstring baseName(const std::wstring& path);

} // namespace win32
