#pragma once
// The exit codes of the program besides 0 (a normal end, and every second start).

// The main window or the application could not be set up.
inline constexpr int kStartFailedExitCode = 1;
