/*
 * Decides whether this start is the only one and, if not, wakes the window of the one already
 * running. claimSingleInstance drives the first half: it enters a private namespace, then creates
 * a mutex inside it, and judgeSingleInstance turns the results into an outcome. The namespace must
 * be entered first, because the mutex name is resolved through the namespace's alias. The second
 * half finds a window by title and executable path and posts it a registered message, which the
 * receiving process recognises with isActivationRequest. Later starts run into the owner's two
 * handles, so these must stay open as long as the process lives.
 */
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
    // The length excludes the terminator, so a nine-character title gets a buffer of ten and is
    // cut back to the nine actually copied. A failed or empty read gives an empty string.
    const int length = GetWindowTextLengthW(window);
    std::wstring title(size_t(length) + 1, L'\0');
    title.resize(size_t(GetWindowTextW(window, title.data(), length + 1)));
    return title;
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
    // A handle alone does not mean ownership: CreateMutexW also returns one for an existing mutex,
    // and then only ERROR_ALREADY_EXISTS tells the two cases apart.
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
    // The outcome starts as unguarded, so the early returns below only have to fill in the error.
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
    // FALSE keeps child processes from inheriting the handle; an inherited one would keep the name
    // taken after this process ended.
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, TRUE, name);
    // Read before LocalFree, which could overwrite it, and read on success too, since the
    // judgement needs it beside a valid handle.
    result.lastError = GetLastError();
    LocalFree(descriptor);
    result.outcome = judgeSingleInstance(NamespaceEntry::entered, mutex != nullptr, result.lastError);
    if (result.outcome == SingleInstanceClaim::owner)
        result.handle = mutex;
    else if (mutex)
        CloseHandle(mutex);
    return result;
}

const SingleInstanceCalls& systemSingleInstanceCalls()
{
    // The lambdas capture nothing, so they convert to plain function pointers; they adapt void*
    // and bool to the Windows types. The entries are matched to the struct's fields by position,
    // so both must keep the same order.
    static const SingleInstanceCalls calls{
        [](const wchar_t* name) -> void* { return CreateBoundaryDescriptorW(name, 0); },
        [](void** boundary, void* sid) { return AddSIDToBoundaryDescriptor(boundary, sid) != FALSE; },
        [](void** boundary, void* label) { return AddIntegrityLabelToBoundaryDescriptor(boundary, label) != FALSE; },
        [](void* attributes, void* boundary, const wchar_t* alias) -> void* {
            return CreatePrivateNamespaceW(static_cast<SECURITY_ATTRIBUTES*>(attributes), boundary, alias);
        },
        [](void* boundary, const wchar_t* alias) -> void* { return OpenPrivateNamespaceW(boundary, alias); },
        [](void* privateNamespace) { ClosePrivateNamespace(privateNamespace, 0); },
        [](void* boundary) { DeleteBoundaryDescriptor(boundary); },
        createSingleInstanceMutex,
    };
    return calls;
}

NamespaceEntry enterPrivateNamespace(void*& out, unsigned long& error, const SingleInstanceCalls& calls)
{
    // The boundary: only a token with the Administrators group enabled (elevated) and at least
    // High integrity can create or open a namespace with it.
    void* boundary = calls.createBoundaryDescriptor(kSingleInstanceNamespace);
    if (!boundary) {
        error = GetLastError();
        return NamespaceEntry::failed;
    }
    unsigned char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    unsigned char high[SECURITY_MAX_SID_SIZE];
    DWORD highSize = sizeof high;
    // Stays null when a step before the conversion fails; LocalFree accepts null, so one cleanup
    // path serves every case.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Holds unless the whole chain below succeeds: the first failing call skips the rest and
    // leaves its error for the read after the block.
    NamespaceEntry entry = NamespaceEntry::failed;
    // Protected DACL: Administrators and SYSTEM only.
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
        calls.addSidToBoundaryDescriptor(&boundary, administrators) &&
        CreateWellKnownSid(WinHighLabelSid, nullptr, high, &highSize) &&
        calls.addIntegrityLabelToBoundaryDescriptor(&boundary, high) &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;GA;;;BA)(A;;GA;;;SY)", SDDL_REVISION_1, &descriptor,
                                                             nullptr)) {
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
        out = calls.createPrivateNamespace(&attributes, boundary, kSingleInstanceNamespace);
        if (out) {
            entry = NamespaceEntry::entered;
        } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
            // Another start made the namespace first, so it is opened with the same boundary. Only
            // a refusal of access counts as closedToUs; if the other start closed it in between,
            // the entry is failed and the claim ends as unguarded.
            out = calls.openPrivateNamespace(boundary, kSingleInstanceNamespace);
            entry = out                                    ? NamespaceEntry::entered
                    : GetLastError() == ERROR_ACCESS_DENIED ? NamespaceEntry::closedToUs
                                                            : NamespaceEntry::failed;
        }
    }
    // Taken before the two cleanup calls, which may change the last error.
    error = GetLastError();
    LocalFree(descriptor);
    calls.deleteBoundaryDescriptor(boundary);
    return entry;
}

SingleInstanceMutex claimSingleInstance(const SingleInstanceCalls& calls)
{
    SingleInstanceMutex result;
    void* privateNamespace = nullptr;
    const NamespaceEntry entry = enterPrivateNamespace(privateNamespace, result.lastError, calls);
    if (entry != NamespaceEntry::entered) {
        result.outcome = judgeSingleInstance(entry, false, 0);
        return result;
    }
    // This replaces the whole result, including the error stored by the namespace step, so the
    // namespace handle can only be put in afterwards.
    result = calls.createMutex(kSingleInstanceMutexName);
    if (result.outcome == SingleInstanceClaim::owner)
        result.privateNamespace = privateNamespace;
    else
        calls.closePrivateNamespace(privateNamespace);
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
            // The title is compared first, so the process lookup runs only for windows that match.
            // TRUE continues the enumeration, FALSE ends it at the first hit.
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
    // Windows gives every process that registers this string the same number, so sender and
    // receiver agree on it. Zero means that registration failed.
    static const UINT message = RegisterWindowMessageW(L"ZantoVPNDesktopBringForward");
    return message;
}

bool isActivationRequest(const void* message)
{
    // Without the zero test, a failed registration would make every WM_NULL message, whose number
    // is 0, look like a request.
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
