#pragma once
// Opening a link without administrator rights (Qt-free). The program runs elevated, and a
// browser started by it directly would run elevated too; instead the link is handed to the
// desktop shell's own process (Explorer, which runs with the user's ordinary rights), which
// starts the link's handler as the user.

namespace win32 {

// Asks the desktop shell to open the link (IShellDispatch2::ShellExecute of the desktop's shell
// view). False when the desktop shell cannot be reached or refuses; the link is then not opened
// at all (never elevated). Needs a COM single-threaded apartment on the calling thread.
bool openUnelevated(const wchar_t* link);

} // namespace win32
