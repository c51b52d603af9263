// The preference store's file on Windows: inside the owner-only folder it is given, named by the
// SID of the user the process runs as (Windows' own functions read the name back as that SID).

#include "platform/win32/preference_file_win32.h"
#include "platform/win32/process_identity_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

// Whether text is the SDDL form of the process token's user.
bool isOwnUser(const std::wstring& text)
{
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(text.c_str(), &sid))
        return false;
    HANDLE token = nullptr;
    bool same = false;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        same = size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
               EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, sid);
        CloseHandle(token);
    }
    LocalFree(sid);
    return same;
}

} // namespace

int wmain()
{
    const std::wstring sid = win32::currentUserSid();
    CHECK(sid.rfind(L"S-1-", 0) == 0);
    CHECK(isOwnUser(sid));

    const std::wstring privateFolder = L"C:\\Program Files\\Zanto VPN\\private";
    const std::wstring prefix = privateFolder + L"\\preferences-";
    const std::wstring path = win32::preferenceFileIn(privateFolder);
    CHECK(path.rfind(prefix, 0) == 0);
    CHECK(path.size() > prefix.size() + 5 && path.compare(path.size() - 5, 5, L".json") == 0);
    if (path.size() > prefix.size() + 5)
        CHECK(isOwnUser(path.substr(prefix.size(), path.size() - prefix.size() - 5)));
    CHECK(win32::preferenceFileIn(privateFolder + L"\\") == path);
    CHECK(win32::preferenceFileIn(L"").empty());
    return finish("preference_file_test");
}
