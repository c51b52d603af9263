#pragma once
// The exit codes of the program besides 0 (a normal end, and a second start that brought the
// running window forward).

// The main window or the application could not be set up.
inline constexpr int kStartFailedExitCode = 1;
// A second start found the program running but could not reach a window of it: the running
// instance is still starting, or the single-instance lock is held by something else.
inline constexpr int kRunningWindowNotFoundExitCode = 2;
