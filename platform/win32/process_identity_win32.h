#pragma once
// Who a running process is, read with the least rights (PROCESS_QUERY_LIMITED_INFORMATION): its
// full image path and the time it was created, and the user this process runs as. One home for
// every such read of the program (the host's single-instance check, the application inspector,
// the tunnel core's re-attach, the preference store's file).

#include <memory>
#include <string>

namespace win32 {

// The SDDL text of the SID of the user this process runs as (its token's user); empty when it
// cannot be read.
std::wstring currentUserSid();

// The full image path of an open process handle (QueryFullProcessImageNameW); empty when it
// cannot be read.
std::wstring processImagePath(void* process);
// The same for a process id; empty when the process cannot be opened or read.
std::wstring processImagePath(unsigned long pid);

// Whether two paths name the same file as Windows compares paths (ordinal, without regard to case).
bool samePath(const std::wstring& a, const std::wstring& b);

// Whether pid is a running process whose full image path is imagePath and that was created no
// later than createdNoLaterThan (a FILETIME value: 100 ns units since 1601-01-01 UTC): then the
// process handle the check read it through, held open for as long as the result lives (Windows
// gives the id of a process to no other process while a handle to it is open, so whatever is
// done to the pid meanwhile, `taskkill /PID` included, reaches the checked process); otherwise
// empty. A process that cannot be opened, has ended, or whose image or times cannot be read is
// not accepted.
std::shared_ptr<void> holdRunningImageCreatedBy(unsigned long pid, const std::wstring& imagePath,
                                                unsigned long long createdNoLaterThan);

} // namespace win32
