#pragma once
// The elevated program's environment, cleaned before Qt reads it (Qt-free).

#include <string>
#include <vector>

namespace win32 {

// Removes every variable host::isLoadControlVariable names from this process's environment, both
// the system's copy (which child processes inherit and Chromium reads) and the C runtime's (which
// Qt reads); answers the names removed, as the environment spelled them.
std::vector<std::wstring> removeLoadControlVariables();

// The folder of this process's executable, without a trailing separator; empty when unknown.
std::wstring executableFolder();

} // namespace win32
