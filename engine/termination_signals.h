#pragma once
// The end of the program when the system asks it to stop (inside the engine library).
//
// On POSIX, the first SIGTERM or SIGINT runs the application's termination handler
// (Engine::setTerminationHandler: the client's exit routine) on the event loop. Without one it
// ends the main event loop with code 0, so exec() returns and the program ends as after any other
// end of its loop: the application's quit handlers run (the preference store writes what is
// pending), then the destructors (the tunnel core is stopped). The signal handler only writes to a pipe; the event loop reads it. After the first
// signal both are back to their default action, so a second one ends a shutdown that hangs. A
// signal that was ignored when the program started stays ignored.
//
// On Windows nothing is installed here: console control events are not handled.

class QObject;

// Installs the handling once per process; `owner` (the application object) keeps its notifier.
void endEventLoopOnTerminationSignals(QObject* owner);
