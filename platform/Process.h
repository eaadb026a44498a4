// Starting another program and facts about this process, for the updater.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace platform {

// Starts `path` with exactly `argv` (argv[0] included) through posix_spawn: no
// shell, this process's environment and current folder. 0 or errno.
int SpawnProgram(const std::string& path, const std::vector<std::string>& argv);

// Starts `path` the same way and waits for it to end: 0 with *exitStatus set to the
// program's exit status (128 + the signal number when a signal ended it), or errno.
int RunProgramAndWait(const std::string& path, const std::vector<std::string>& argv, int* exitStatus);

// Processor time (user and system, seconds) of every child this process has waited
// for so far; the start-up benchmark reads it around its runs of the program.
double EndedChildrenCpuSeconds();

// True when the real and effective user or group differ (setuid, setgid).
bool RunsWithChangedIdentity();

// True for a regular file (not a link) that its owner may execute.
bool IsExecutableFile(const std::string& path);

// SIGINT and SIGTERM set the flag (from then on, for the whole process).
void SetFlagOnTerminationSignals(std::atomic<bool>* flag);
// How many of those signals arrived so far.
uint32_t TerminationSignalCount();

// True when standard input is a terminal.
bool StdinIsTerminal();

}  // namespace platform
