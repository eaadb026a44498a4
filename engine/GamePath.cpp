/*
 * Maps game paths to native ones and supplies the splitting and wildcard helpers that go with
 * that. ResolveGamePath picks a mount root, cuts the remainder into views, refuses "..", tries the
 * joined path with a single stat, and only then walks folder by folder looking for other letter
 * cases. Both splitting routines choose between UTF-8 and Shift-JIS by the same test. Nothing is
 * cached, so a result reflects the disk at the moment of the call.
 */
#include "engine/GamePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "engine/FileSystem.h"

namespace zngl {

// The resolver returns these constants while system calls report errno, so callers can compare the
// two only if the values agree; a platform where they differ fails to compile.
static_assert(kPathRefused == EPERM && kFileNotFound == ENOENT && kFileNotDirectory == ENOTDIR &&
              kFileInvalid == EINVAL && kFileBadHandle == EBADF && kFileIsDirectory == EISDIR &&
              kFileAccessDenied == EACCES && kFileIoError == EIO && kFileNoSpace == ENOSPC);

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Checks only the pattern of lead and continuation bytes, not the code points they encode. Plain
// ASCII passes, so such paths are never treated as Shift-JIS.
bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        if (c < 0x80)
            n = 0;
        else if ((c & 0xE0) == 0xC0)
            n = 1;
        else if ((c & 0xF0) == 0xE0)
            n = 2;
        else if ((c & 0xF8) == 0xF0)
            n = 3;
        else
            return false;
        // A lead byte needs n more bytes: with n = 2 and only 2 bytes left, the test 2 <= 2
        // rejects the string before s[i + k] could run past the end.
        if (s.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// Bytes 0xA1 to 0xDF are left out because they are single-byte katakana in Shift-JIS; skipping the
// byte after one could swallow a real separator.
bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Splits at '\' and '/', skipping the second byte of Shift-JIS double-byte
// characters when sjis is set. Empty and "." components are dropped.
void SplitComponents(std::string_view s, std::vector<std::string_view>& out) {
    const bool sjis = !IsValidUtf8(s);
    std::size_t start = 0;
    // The index runs one past the end so that the last component is flushed too: in "QZ\Scenario"
    // the separator at 2 yields "QZ" and i = 11 yields "Scenario". The views point into the
    // caller's string, which must outlive them.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && sjis && IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (i == s.size() || IsSeparator(s[i])) {
            std::string_view part = s.substr(start, i - start);
            if (!part.empty() && part != ".") out.push_back(part);
            start = i + 1;
        }
    }
}

bool IsAbsolute(std::string_view p) {
    if (!p.empty() && IsSeparator(p[0])) return true;
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Leaves errno from stat in place; the walk in ResolveGamePath reads it straight after a failure.
bool Exists(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
}

}  // namespace

void SplitGamePath(std::string_view path, std::string_view& dir, std::string_view& last) {
    const bool sjis = !IsValidUtf8(path);
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (sjis && IsSjisLead(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (IsSeparator(path[i])) cut = i;
    }
    if (cut == std::string_view::npos) {
        dir = std::string_view();
        last = path;
    } else {
        // The separator stays with dir, so dir followed by last always gives back the path. A path
        // ending in a separator has an empty last.
        dir = path.substr(0, cut + 1);
        last = path.substr(cut + 1);
    }
}

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Mismatch after a star: let that star take one more byte and retry. For "*.dat" on
            // "a.b.dat", the first '.' matches, 'b' fails against 'd', and the scan resumes at
            // 'b'. Remembering only the latest star is enough.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

int ResolveGamePath(std::span<const MountRoot> roots, std::string_view path, PathMode mode, std::string& out) {
    // An embedded NUL would cut the path short at c_str(), so the file opened would not be the one
    // checked.
    if (path.empty() || path.find('\0') != std::string_view::npos) return kFileInvalid;
    if (roots.empty()) return kFileNotFound;

    // Which root: the longest native prefix that ends at a separator, else relative.
    const MountRoot* root = nullptr;
    std::string_view rest;
    for (const MountRoot& r : roots) {
        const std::string& n = r.native;
        if (n.empty() || path.size() < n.size() || path.compare(0, n.size(), n) != 0) continue;
        // Stops a root from matching half a name: "/data/app" covers "/data/app/x" but not
        // "/data/apple". The strict size comparison below lets a nested mount win over its parent.
        const bool boundary = n.back() == '/' || path.size() == n.size() || IsSeparator(path[n.size()]);
        if (boundary && (!root || n.size() > root->native.size())) {
            root = &r;
            rest = path.substr(n.size());
        }
    }
    if (!root) {
        if (IsAbsolute(path)) return kPathRefused;
        root = &roots[0];
        rest = path;
    }

    std::vector<std::string_view> parts;
    SplitComponents(rest, parts);
    // Tested before any disk access, so "a\..\b" is refused although it would stay inside the
    // root.
    for (std::string_view part : parts)
        if (part == "..") return kPathRefused;

    // A path whose every component exists as written needs no walk: one look at the whole.
    std::string current = root->native;
    for (std::string_view part : parts) {
        if (current.empty() || current.back() != '/') current += '/';
        current.append(part);
    }
    if (!parts.empty() && Exists(current)) {
        out = std::move(current);
        return kFileOk;
    }
    current = root->native;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool lastPart = i + 1 == parts.size();
        const std::size_t baseLen = current.size();
        if (current.empty() || current.back() != '/') current += '/';
        current.append(parts[i]);
        if (Exists(current)) continue;
        // A parent that is a plain file cannot be cured by another letter case.
        if (errno == ENOTDIR) return kFileNotDirectory;
        // Look for the same name in another letter case.
        current.resize(baseLen);
        DIR* d = ::opendir(current.empty() ? "/" : current.c_str());
        if (!d) return errno == ENOTDIR ? kFileNotDirectory : kFileNotFound;
        std::string best;
        bool found = false;
        while (const dirent* e = ::readdir(d)) {
            std::string_view name(e->d_name);
            if (name == "." || name == "..") continue;
            // Directory order is unspecified, so the smallest name is kept: for "data.bin",
            // "DATA.BIN" beats "Data.bin" whichever is listed first.
            if (EqualsIgnoringCase(name, parts[i]) && (!found || name < best)) {
                best.assign(name);
                found = true;
            }
        }
        ::closedir(d);
        if (current.empty() || current.back() != '/') current += '/';
        if (found) {
            current += best;
        } else if (lastPart && mode == PathMode::Create) {
            // Reached only when no spelling exists, so creating "save.dat" beside "SAVE.DAT"
            // resolves to the existing file.
            current.append(parts[i]);
        } else {
            return kFileNotFound;
        }
    }
    out = std::move(current);
    return kFileOk;
}

}  // namespace zngl
