#pragma once
// The exit codes of the program besides 0 (a normal end, and every second start).

// The start failed: the main window or the application could not be set up, or something that
// is not this program holds the single-instance name.
inline constexpr int kStartFailedExitCode = 1;
