/*
 * Names the program's and the user's folders by trying sources in a fixed order, and returns an
 * empty string when none applies. Env makes unset and empty variables look alike, so an empty one
 * falls through to the next source. The lookups do not check that a folder exists;
 * CreateDirectories is the one function here that makes them. The only shared state is the program
 * folder override, guarded by its mutex.
 */
#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex g_overrideMutex;
std::string g_programOverride;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Home() {
    std::string home = Env("HOME");
    return StripTrailingSlashes(home);
}

// Value of XDG_DOCUMENTS_DIR in a user-dirs.dirs text, with $HOME expanded;
// "" when the file does not name it. Lines look like: XDG_DOCUMENTS_DIR="$HOME/Documents"
std::string XdgDocumentsFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    if (!in) return {};
    std::string line;
    std::string result;
    int lines = 0;
    while (std::getline(in, line) && ++lines < 1000) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        static constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
        if (line.compare(i, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(i + kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            // With no home, "$HOME/Documents" would turn into "/Documents" and pass the absolute
            // path test below.
            if (home.empty()) continue;
            value = home + value.substr(5);
        }
        if (value.empty() || value[0] != '/') continue;  // only absolute paths are valid there
        // No break: a later valid line replaces an earlier one, as it would if a shell read the
        // file.
        result = StripTrailingSlashes(value);
    }
    return result;
}

std::string XdgBase(const char* var, const char* fallbackUnderHome) {
    std::string base = Env(var);
    // A relative value is ignored, as the XDG rules ask, and the folder under home is used.
    if (!base.empty() && base[0] == '/') return StripTrailingSlashes(base);
    std::string home = Home();
    if (home.empty()) return {};
    return home + "/" + fallbackUnderHome;
}

}  // namespace

std::string JoinPath(std::string_view a, std::string_view b) {
    std::string out(a);
    while (!out.empty() && out.back() == '/') out.pop_back();
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    // An empty `a` and "/" both count as the root here: "" and "x" give "/x", not a relative path.
    if (out.empty()) return "/" + std::string(b);
    if (b.empty()) return out;
    out += '/';
    out += b;
    return out;
}

std::string ExecutableFolder() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // For a program directly in the root, substr(0, 0) would give "", which means not found.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SetProgramFolderOverride(std::string_view folder) {
    std::lock_guard lock(g_overrideMutex);
    g_programOverride = StripTrailingSlashes(std::string(folder));
}

std::string ProgramFolder() {
    {
        std::lock_guard lock(g_overrideMutex);
        // The returned copy is made while the lock is still held, so a concurrent
        // SetProgramFolderOverride cannot change it midway.
        if (!g_programOverride.empty()) return g_programOverride;
    }
    std::string env = Env("VEXOR_DATA");
    if (!env.empty()) return StripTrailingSlashes(env);
    return ExecutableFolder();
}

std::string DocumentsFolder() {
    std::string env = Env("VEXOR_DOCUMENTS");
    if (!env.empty()) return StripTrailingSlashes(env);
    std::string home = Home();
    std::string configHome = XdgBase("XDG_CONFIG_HOME", ".config");
    if (!configHome.empty()) {
        std::string xdg = XdgDocumentsFromUserDirs(configHome + "/user-dirs.dirs", home);
        if (!xdg.empty() && xdg != home) return xdg;  // a documents folder equal to home means "unset"
    }
    if (home.empty()) return {};
    return home + "/Documents";
}

std::string ConfigFolder() {
    std::string env = Env("VEXOR_CONFIG");
    if (!env.empty()) return StripTrailingSlashes(env);
    std::string base = XdgBase("XDG_CONFIG_HOME", ".config");
    return base.empty() ? std::string() : base + "/vexorqz";
}

std::string StateFolder() {
    std::string env = Env("VEXOR_STATE");
    if (!env.empty()) return StripTrailingSlashes(env);
    std::string base = XdgBase("XDG_STATE_HOME", ".local/state");
    return base.empty() ? std::string() : base + "/vexorqz";
}

std::string RuntimeFolder() {
    std::string runtime = Env("XDG_RUNTIME_DIR");
    // Only this branch appends the program's name; the folder from ConfigFolder is already the
    // program's own.
    if (!runtime.empty() && runtime[0] == '/') return StripTrailingSlashes(runtime) + "/vexorqz";
    return ConfigFolder();
}

bool CreateDirectories(std::string_view pathView) {
    std::string path = StripTrailingSlashes(std::string(pathView));
    if (path.empty()) return false;
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Makes each prefix that ends before a slash, then the whole path: "/a/b" gives "/a", then
    // "/a/b". Starting at 1 skips the leading slash, which would otherwise yield an empty name.
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        // EEXIST is normal for parents already there, and for a folder another process made in the
        // meantime.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported when a plain file holds the name, so only this last look proves that
    // a folder is there.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
