#pragma once
// Ctrl-C, SIGTERM and SIGHUP (the terminal or the SSH connection closed)
// delivered to the event loop: the signal handler only
// writes the signal's number into a pipe, and the loop reads it and calls
// the receiver, so that the program ends its work as any other event would.
// After the first signal the default action is back: a second Ctrl-C ends
// a program that does not stop.
#include <functional>

namespace z3u70 {

// An empty receiver gives the signals their default action back.
void routeInterruptsToLoop(std::function<void(int signal)> receiver);

}  // namespace z3u70
