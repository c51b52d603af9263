#pragma once
// One running program per machine on Windows (Qt-free): the first start holds a named mutex for
// the life of its process; a later start finds it held, asks the running program's window to
// come forward and ends. The later start's arguments are not passed on.

#include <string>

namespace win32 {

inline constexpr const wchar_t* kSingleInstanceMutexName = L"Global\\ZantoVPNDesktopSingleInstanceMutex";
inline constexpr const wchar_t* kMainWindowTitle = L"Zanto VPN";

enum class SingleInstanceClaim {
    owner,      // this process created the mutex and owns it
    alreadyHeld, // it exists already (another instance, or a process squatting the name)
    unguarded,  // it could not be created for another reason: run without the guarantee
};

struct SingleInstanceMutex {
    SingleInstanceClaim outcome = SingleInstanceClaim::unguarded;
    void* handle = nullptr;      // held (never released) by the owner for the life of the process
    unsigned long lastError = 0; // GetLastError() of the creation
};

// Creates the named mutex, initially owned, with a security descriptor that grants access to
// the current user and the Administrators group only. A name that exists already, whether it
// could be opened or not (access denied: made by someone the descriptor does not let in), is
// alreadyHeld, and the returned handle is closed.
SingleInstanceMutex claimSingleInstance(const wchar_t* name);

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
