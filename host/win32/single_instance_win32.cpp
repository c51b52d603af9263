#include "host/win32/single_instance_win32.h"

#include "platform/win32/process_identity_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <sddl.h>

#include <memory>

namespace win32 {

namespace {

std::wstring ownExecutablePath() { return processImagePath(GetCurrentProcess()); }

std::wstring windowTitle(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring title(size_t(length) + 1, L'\0');
    title.resize(size_t(GetWindowTextW(window, title.data(), length + 1)));
    return title;
}

// Creates the private namespace, or opens it when another start made it: the handle in out when
// entered; the last error in error.
NamespaceEntry enterPrivateNamespace(HANDLE& out, unsigned long& error)
{
    // The boundary: only a token with the Administrators group enabled (elevated) can create or
    // open a namespace with it.
    HANDLE boundary = CreateBoundaryDescriptorW(kSingleInstanceNamespace, 0);
    if (!boundary) {
        error = GetLastError();
        return NamespaceEntry::failed;
    }
    unsigned char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    NamespaceEntry entry = NamespaceEntry::failed;
    // Protected DACL: Administrators and SYSTEM only.
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
        AddSIDToBoundaryDescriptor(&boundary, administrators) &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;GA;;;BA)(A;;GA;;;SY)", SDDL_REVISION_1, &descriptor,
                                                             nullptr)) {
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
        out = CreatePrivateNamespaceW(&attributes, boundary, kSingleInstanceNamespace);
        if (out) {
            entry = NamespaceEntry::entered;
        } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
            out = OpenPrivateNamespaceW(boundary, kSingleInstanceNamespace);
            entry = out                                    ? NamespaceEntry::entered
                    : GetLastError() == ERROR_ACCESS_DENIED ? NamespaceEntry::closedToUs
                                                            : NamespaceEntry::failed;
        }
    }
    error = GetLastError();
    LocalFree(descriptor);
    DeleteBoundaryDescriptor(boundary);
    return entry;
}

} // namespace

SingleInstanceClaim judgeSingleInstance(NamespaceEntry entry, bool mutexHandle, unsigned long mutexError)
{
    switch (entry) {
    case NamespaceEntry::closedToUs:
        return SingleInstanceClaim::heldByStranger;
    case NamespaceEntry::failed:
        return SingleInstanceClaim::unguarded;
    case NamespaceEntry::entered:
        break;
    }
    if (mutexHandle)
        return mutexError == ERROR_ALREADY_EXISTS ? SingleInstanceClaim::alreadyHeld : SingleInstanceClaim::owner;
    // This program's mutex lets Administrators in, and the program runs as one: a name that
    // refuses it, or that is no mutex, was made by something else.
    if (mutexError == ERROR_ACCESS_DENIED || mutexError == ERROR_INVALID_HANDLE)
        return SingleInstanceClaim::heldByStranger;
    return SingleInstanceClaim::unguarded;
}

SingleInstanceMutex createSingleInstanceMutex(const wchar_t* name)
{
    SingleInstanceMutex result;
    const std::wstring user = currentUserSid();
    if (user.empty()) {
        result.lastError = GetLastError();
        return result;
    }
    // Protected DACL: full access for the current user and for Administrators, nobody else.
    const std::wstring sddl = L"D:P(A;;GA;;;" + user + L")(A;;GA;;;BA)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        result.lastError = GetLastError();
        return result;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, TRUE, name);
    result.lastError = GetLastError();
    LocalFree(descriptor);
    result.outcome = judgeSingleInstance(NamespaceEntry::entered, mutex != nullptr, result.lastError);
    if (result.outcome == SingleInstanceClaim::owner)
        result.handle = mutex;
    else if (mutex)
        CloseHandle(mutex);
    return result;
}

SingleInstanceMutex claimSingleInstance()
{
    SingleInstanceMutex result;
    HANDLE privateNamespace = nullptr;
    const NamespaceEntry entry = enterPrivateNamespace(privateNamespace, result.lastError);
    if (entry != NamespaceEntry::entered) {
        result.outcome = judgeSingleInstance(entry, false, 0);
        return result;
    }
    result = createSingleInstanceMutex(kSingleInstanceMutexName);
    if (result.outcome == SingleInstanceClaim::owner)
        result.privateNamespace = privateNamespace;
    else
        ClosePrivateNamespace(privateNamespace, 0);
    return result;
}

bool windowBelongsToThisExecutable(void* window)
{
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(static_cast<HWND>(window), &pid) || pid == 0)
        return false;
    return samePath(processImagePath(pid), ownExecutablePath());
}

void* findOwnWindow(const wchar_t* title)
{
    struct Search {
        const wchar_t* title;
        HWND found;
    } search{title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            if (windowTitle(window) != s->title || !windowBelongsToThisExecutable(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

unsigned activationMessage()
{
    static const UINT message = RegisterWindowMessageW(L"ZantoVPNDesktopBringForward");
    return message;
}

bool isActivationRequest(const void* message)
{
    return static_cast<const MSG*>(message)->message == activationMessage() && activationMessage() != 0;
}

bool bringRunningWindowForward(const wchar_t* title)
{
    HWND window = static_cast<HWND>(findOwnWindow(title));
    if (!window || !activationMessage())
        return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // This process was just started by the user, so it may hand the foreground on.
    AllowSetForegroundWindow(pid);
    return PostMessageW(window, activationMessage(), 0, 0) != 0;
}

} // namespace win32
