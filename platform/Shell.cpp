/*
 * Checks a web address or a file path and hands it to the desktop's opener in a child process.
 * OpenWebPage and OpenDocument each run their check first and return Rejected before any process
 * exists; what passes goes to Spawn together with the name from OpenerProgram. Spawn returns once
 * the process is started, so Started does not tell whether the opener managed to show anything.
 */
#include "platform/Shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Starts `program` with one argument, without a shell, and reaps it in the
// background so no zombie is left.
ShellResult Spawn(const std::string& program, const std::string& argument) {
    // The list must end with a null pointer. It borrows both strings, which outlive the spawn
    // call.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return ShellResult::Failed;
    // The opener has no business with our standard input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // A name without a slash is looked up in PATH. The error comes back as the return value, not
    // through errno.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return ShellResult::Failed;
    // Waiting here would block the caller until the opener exits. The pid is captured by value
    // because Spawn has returned by then.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return ShellResult::Started;
}

}  // namespace

bool IsAcceptableWebAddress(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    std::size_t hostStart;
    if (StartsWithNoCase(url, "https://")) hostStart = 8;
    else if (StartsWithNoCase(url, "http://")) hostStart = 7;
    else return false;
    for (char c : url) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would compare as
        // negative.
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) return false;  // control bytes, spaces, non-ASCII
        if (c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>') return false;
    }
    // A host must follow: up to the first '/', '?' or '#', without user info.
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    // With "host:80/x" after a 7-byte scheme, hostEnd is 14 and the authority is "host:80".
    std::string_view authority = url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos
                                                                                        : hostEnd - hostStart);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    // Brackets are handled before the port split because an IPv6 address contains colons itself.
    // "[]" has its close at 1 and is refused.
    if (host.front() == '[') {  // IPv6 literal
        std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        host = host.substr(0, close + 1);
    } else {
        std::size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            // The split is at the first colon, so a second one lands in the port and fails the
            // digit test.
            std::string_view port = host.substr(colon + 1);
            if (port.empty() || port.size() > 5) return false;
            for (char c : port)
                if (c < '0' || c > '9') return false;
            host = host.substr(0, colon);
        }
        if (host.empty() || host.front() == '-' || host.front() == '.') return false;
        for (char c : host) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!ok) return false;
        }
    }
    return true;
}

bool IsAcceptableDocument(std::string_view path, std::string* absolute) {
    if (path.empty() || path.size() >= PATH_MAX) return false;
    std::string p(path);
    // c_str() would end at an embedded NUL, and a shorter path than the given one would be
    // checked.
    if (p.find('\0') != std::string::npos) return false;
    char resolved[PATH_MAX];
    // Follows symbolic links and fails when the path does not exist, so the type test below sees
    // the final target.
    if (!realpath(p.c_str(), resolved)) return false;
    struct stat st{};
    if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (absolute) *absolute = resolved;  // absolute: can never be taken for an option
    return true;
}

std::string OpenerProgram() {
    const char* env = std::getenv("VEXOR_OPENER");
    // A variable that is set but empty counts as unset.
    if (env && env[0] != '\0') return env;
    return "xdg-open";
}

ShellResult OpenWebPage(std::string_view url) {
    if (!IsAcceptableWebAddress(url)) return ShellResult::Rejected;
    return Spawn(OpenerProgram(), std::string(url));
}

ShellResult OpenDocument(std::string_view path) {
    std::string absolute;
    if (!IsAcceptableDocument(path, &absolute)) return ShellResult::Rejected;
    return Spawn(OpenerProgram(), absolute);
}

}  // namespace platform
