#pragma once
// One running program per machine on Windows (Qt-free): the first start holds a named mutex for
// the life of its process; a later start finds it held, asks the running program's window to
// come forward and ends. The later start's arguments are not passed on.
//
// Anyone may create a name in Global\, so the mutex lies in a private namespace whose boundary
// holds the Administrators group and the High mandatory label: only an elevated process (as the
// program is) can create or open that namespace, not an administrator's unelevated one, whose
// token holds the group as deny-only at Medium integrity; the namespace itself lets
// Administrators and SYSTEM in only. A name held by something else than this program is told
// apart from a second start.

#include <string>

namespace win32 {

inline constexpr const wchar_t* kSingleInstanceNamespace = L"ZantoVPNDesktop";
inline constexpr const wchar_t* kSingleInstanceMutexName = L"ZantoVPNDesktop\\ZantoVPNDesktopSingleInstanceMutex";
inline constexpr const wchar_t* kMainWindowTitle = L"Zanto VPN";

enum class SingleInstanceClaim {
    owner,          // the name was free: this process created the mutex and owns it
    alreadyHeld,    // another start of this program holds it
    heldByStranger, // the name is taken by something that is not this program: the namespace is
                    // closed to this process, or the name is an object of another kind or one
                    // whose access list keeps this process out
    unguarded,      // the claim failed for another reason: run without the guarantee
};

// How the private namespace was entered.
enum class NamespaceEntry {
    entered,    // created, or opened as another start of the program made it
    closedToUs, // it exists, but this process may not open it
    failed,     // it could not be created or opened for another reason (no boundary, no rights)
};

// The decision: the namespace's entry, then (once entered) whether creating the mutex gave a
// handle and the last error it left.
SingleInstanceClaim judgeSingleInstance(NamespaceEntry entry, bool mutexHandle, unsigned long mutexError);

struct SingleInstanceMutex {
    SingleInstanceClaim outcome = SingleInstanceClaim::unguarded;
    void* handle = nullptr;           // held (never released) by the owner for the life of the process
    void* privateNamespace = nullptr; // the owner's, likewise; the mutex lies in it
    unsigned long lastError = 0;      // GetLastError() of the step that decided
};

// The calls the claim makes, in a table so that a test can stand in for them (Wine has no private
// namespaces). Each sets the last error as the system call it stands for does; createMutex is
// createSingleInstanceMutex.
struct SingleInstanceCalls {
    void* (*createBoundaryDescriptor)(const wchar_t* name);
    bool (*addSidToBoundaryDescriptor)(void** boundary, void* sid);
    bool (*addIntegrityLabelToBoundaryDescriptor)(void** boundary, void* label);
    void* (*createPrivateNamespace)(void* securityAttributes, void* boundary, const wchar_t* alias);
    void* (*openPrivateNamespace)(void* boundary, const wchar_t* alias);
    void (*closePrivateNamespace)(void* privateNamespace);
    void (*deleteBoundaryDescriptor)(void* boundary);
    SingleInstanceMutex (*createMutex)(const wchar_t* name);
};
const SingleInstanceCalls& systemSingleInstanceCalls();

// Creates the private namespace kSingleInstanceNamespace (its boundary: the Administrators group
// and the High mandatory label; its access list: Administrators and SYSTEM), or opens it when
// another start made it: the handle in out when entered; the last error in error.
NamespaceEntry enterPrivateNamespace(void*& out, unsigned long& error, const SingleInstanceCalls& calls = systemSingleInstanceCalls());

// The whole claim: enters the private namespace, then creates kSingleInstanceMutexName in it; no
// mutex is made unless the namespace was entered. Handles of an outcome other than owner are
// closed.
SingleInstanceMutex claimSingleInstance(const SingleInstanceCalls& calls = systemSingleInstanceCalls());

// The mutex step alone, for a name in a namespace this process has entered (or any other name):
// creates the mutex, initially owned, with a security descriptor that grants access to the current
// user and the Administrators group only, and judges the result.
SingleInstanceMutex createSingleInstanceMutex(const wchar_t* name);

// Whether the window belongs to a process running this process's own executable file.
bool windowBelongsToThisExecutable(void* window);

// The first top-level window with exactly that title that belongs to this executable; null when
// there is none.
void* findOwnWindow(const wchar_t* title);

// The window message that asks the running program's main window to come forward.
unsigned activationMessage();
// Whether a native message (a MSG) is that request.
bool isActivationRequest(const void* message);

// Finds the running program's main window by its title, lets its process take the foreground and
// posts it the activation request. False when no window of this executable has the title.
bool bringRunningWindowForward(const wchar_t* title);

} // namespace win32
