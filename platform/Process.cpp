/*
 * Runs other programs through posix_spawn and answers questions about this process, its children
 * and files. The termination handler shares two globals with the rest: the flag pointer given by
 * the caller and an atomic count of signals.
 */
#include "platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

int SpawnProgram(const std::string& path, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the call. The cast only fits the C
    // signature.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno.
    return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, args.data(), environ);
}

int RunProgramAndWait(const std::string& path, const std::vector<std::string>& argv, int* exitStatus) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, args.data(), environ)) return rc;
    int status = 0;
    // A signal handled here can interrupt the wait; the child is still running then, so the wait
    // starts again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return errno;
    }
    // A child ended by SIGTERM (15) gives 143.
    if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return 0;
}

double EndedChildrenCpuSeconds() {
    struct rusage u {};
    if (::getrusage(RUSAGE_CHILDREN, &u) != 0) return 0.0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

bool RunsWithChangedIdentity() { return ::getuid() != ::geteuid() || ::getgid() != ::getegid(); }

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link to a program is refused.
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

namespace {
std::atomic<bool>* g_flag = nullptr;
std::atomic<uint32_t> g_signals{0};
void OnSignal(int) {
    // The handler does nothing but atomic updates, because little else may be done inside a signal
    // handler.
    g_signals.fetch_add(1);
    if (g_flag) g_flag->store(true);
}
}  // namespace

void SetFlagOnTerminationSignals(std::atomic<bool>* flag) {
    // Stored before the handlers are installed, so the first signal already finds it.
    g_flag = flag;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

uint32_t TerminationSignalCount() { return g_signals.load(); }

bool StdinIsTerminal() { return ::isatty(0) == 1; }

}  // namespace platform
