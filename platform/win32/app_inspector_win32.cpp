/*
 * Lists running programs and reads the display text from an executable's version resource.
 * listRunningProcesses first gathers the owners of visible windows if asked to, then walks a
 * process snapshot and filters it by that set, by readable path and by base name. fileDescription
 * works independently on one path.
 */
#include "platform/win32/app_inspector_win32.h"

#include "platform/win32/process_identity_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#  define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#include <set>

namespace win32 {
namespace {

// Owner of a handle closed with CloseHandle (snapshots, processes); INVALID_HANDLE_VALUE and
// null are both "no handle".
class KernelHandle {
public:
    explicit KernelHandle(HANDLE h = nullptr) : h_(h) {}
    ~KernelHandle() { reset(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    KernelHandle(KernelHandle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    KernelHandle& operator=(KernelHandle&& o) noexcept
    {
        // Without this test a self-move would close the handle and then keep null.
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    HANDLE get() const { return h_; }
    // Both values are needed: a failed snapshot gives INVALID_HANDLE_VALUE, while a moved-from
    // object holds null.
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }

private:
    void reset()
    {
        if (valid())
            CloseHandle(h_);
        h_ = nullptr;
    }
    HANDLE h_;
};

// EnumWindows callback; param is the address of the caller's set. Owned windows such as dialogs
// are passed over. If the lookup fails, pid 0 goes in, which the process loop skips anyway.
BOOL CALLBACK collectWindowOwner(HWND window, LPARAM param)
{
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        reinterpret_cast<std::set<DWORD>*>(param)->insert(pid);
    }
    return TRUE;
}

} // namespace

std::wstring baseName(const std::wstring& path)
{
    // For C:\Apps\app.exe the last separator is at index 7, so the text from index 8, app.exe, is
    // returned. A path ending in a separator gives an empty name.
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::vector<RunningProcess> listRunningProcesses(bool onlyWithVisibleWindow)
{
    std::vector<RunningProcess> out;
    std::set<DWORD> windowOwners;
    if (onlyWithVisibleWindow)
        EnumWindows(collectWindowOwner, reinterpret_cast<LPARAM>(&windowOwners));

    KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return out;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof(entry);
    std::set<std::wstring> seen;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        const DWORD pid = entry.th32ProcessID;
        if (pid == 0 || (onlyWithVisibleWindow && !windowOwners.count(pid)))
            continue;
        std::wstring path = processImagePath(pid);
        if (path.empty())
            continue;
        std::wstring base = baseName(path);
        // Tested after the other filters, so a process that was skipped does not use up its name.
        // Of three app.exe processes that pass, only the first one's pid is listed.
        if (!seen.insert(base).second)
            continue;
        out.push_back(RunningProcess{pid, std::move(path), std::move(base)});
    }
    return out;
}

std::wstring fileDescription(const std::wstring& path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return {};

    struct LangCodePage {
        WORD language;
        WORD codePage;
    };
    LangCodePage* translations = nullptr;
    UINT translationBytes = 0;
    // The returned pointers lead into data, so the buffer must outlive their use.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &translationBytes) ||
        translationBytes < sizeof(LangCodePage))
        return {};

    // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\FileDescription, 40
    // characters, which fits with its terminator.
    wchar_t key[64];
    std::swprintf(key, sizeof(key) / sizeof(key[0]), L"\\StringFileInfo\\%04x%04x\\FileDescription",
                  translations[0].language, translations[0].codePage);
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&text), &length) || !text || length == 0)
        return {};
    // The reported length can include the terminator, so trailing nulls and blanks are cut off.
    std::wstring description(text, length);
    while (!description.empty() && (description.back() == L'\0' || description.back() == L' '))
        description.pop_back();
    return description;
}

} // namespace win32
