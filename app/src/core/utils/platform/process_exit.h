#pragma once
// Ends the process at once with the given status: no clean-up, no destructors, no event-loop
// exit (the connection stays up and an armed kill switch stays armed). Output buffers are
// flushed first so the last log lines are not lost. Callers take it as an injectable function
// so tests can put a recorder in its place.

void exitProcess(int status);
