#pragma once
// Ends the program with the given status through its normal end: the event loop ends, the
// application's quit handlers run (the preference store writes what is pending) and the
// windows and holders go. The exit routine calls it once its clean-up is done (the kill switch
// lifted, the tunnel core stopped), so nothing is left for the end to wait on. Callers take it
// as an injectable function so tests can put a recorder in its place.

void exitProcess(int status);
