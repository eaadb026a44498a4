// Resolution of game paths to native paths.
//
// The game names files with backslashes ("QZ\Scenario\Scenario0.dat"), in any
// letter case. A game path is either
//   - relative: resolved under the first mount root (the program folder), or
//   - absolute under a mount root: it starts with that root's native folder
//     (as the frame builds paths from the folders it mounted).
// Below the root, '\' and '/' both separate components; empty and "." components
// are skipped; each component is matched against what exists on disk, exactly
// first, then ignoring ASCII letter case (the first match in byte order wins when
// several differ only by case). A component that does not exist keeps its given
// spelling when it is the last one and the caller creates it; otherwise the path
// is not found.
// Refused (kPathRefused): any ".." component, and absolute paths (leading '/' or
// '\', drive letters "C:") that are not under a mount root. An empty path is invalid.
// When the part below the root is not valid UTF-8 it is read as Shift-JIS, so the
// second byte of a double-byte character is never taken for a separator.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zngl {

struct MountRoot {
    std::string name;    // label ("program", "user", ...)
    std::string native;  // native folder, without a trailing '/'
};

enum class PathMode {
    Existing,  // every component must exist
    Create,    // the last component may be new
};

// 0 on success with the native path in `out`; otherwise an error code of
// FileSystem.h (kPathRefused, ENOENT, ENOTDIR, EINVAL).
int ResolveGamePath(std::span<const MountRoot> roots, std::string_view path, PathMode mode, std::string& out);

// ASCII letter case folding: 'A'..'Z' become 'a'..'z', every other byte stays.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal ignoring ASCII letter case (other bytes must match exactly).
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// Case-insensitive (ASCII) wildcard match: '*' any run, '?' one byte.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Splits a game path into its directory part and last component at the last
// separator ('\' or '/'), aware of Shift-JIS double-byte characters as above.
void SplitGamePath(std::string_view path, std::string_view& dir, std::string_view& last);

}  // namespace zngl
