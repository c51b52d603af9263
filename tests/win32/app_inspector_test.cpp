// The application inspector's process list holds this very process with its image path.

#include "platform/win32/app_inspector_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwctype>

namespace {
// Lets names be compared without regard to case, one wchar_t at a time, on a copy of the text.
std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}
} // namespace

int wmain()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring selfBase = lower(win32::baseName(self));
    CHECK(selfBase == L"app_inspector_test.exe");

    bool found = false;
    for (const win32::RunningProcess& p : win32::listRunningProcesses(false)) {
        if (lower(p.baseName) == selfBase) {
            found = true;
            // Applies to each process with this image name, so a second copy of the test running
            // at the same time fails it.
            CHECK(p.pid == GetCurrentProcessId());
            CHECK(lower(win32::baseName(p.imagePath)) == selfBase);
        }
    }
    CHECK(found);

    // Either slash ends the folder part, and a name without one comes back whole.
    CHECK(win32::baseName(L"C:\\Program Files\\App\\app.exe") == L"app.exe");
    CHECK(win32::baseName(L"C:/tools/x.exe") == L"x.exe");
    CHECK(win32::baseName(L"plain.exe") == L"plain.exe");
    return finish("app_inspector_test");
}
