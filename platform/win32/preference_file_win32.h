#pragma once
// Where the elevated program keeps a Windows user's preferences (Qt-free): one file per user in
// the program folder's owner-only folder, named by the user's SID, so that no folder the user can
// write holds it and one user's values (the account id among them) are never another's.

#include <string>

namespace win32 {

// <privateFolder>\preferences-<SID of this process's user>.json; empty when the SID cannot be read.
std::wstring preferenceFileIn(const std::wstring& privateFolder);

} // namespace win32
