// The terminating signals as a request to close the program's window: an interrupt from
// the terminal, a termination from the system or a session manager, a hang-up of the
// terminal. They end the program the way closing its window does.
#pragma once

namespace platform {

// From now on, for the whole process, SIGINT, SIGTERM and SIGHUP only set a flag: the
// handler does nothing else (so a write under way, such as a save, is finished first, and
// interrupted system calls resume), and the windows' event pumps turn the flag into a
// CloseRequest. Further calls change nothing.
void CloseWindowsOnTerminationSignals();

// Whether the handlers are installed.
bool ClosesWindowsOnTerminationSignals();

// True once for the terminating signals that arrived since the last call (several count
// once); always false before the handlers are installed.
bool TakeTerminationSignal();

// The number of the last terminating signal that arrived, 0 before any.
int LastTerminationSignal();

}  // namespace platform
