/*
 * Walks the matching files of one folder and lets the take callback decide which count;
 * directories and files it turns down use up none of the limit, and reaching the limit ends the
 * walk.
 */
#include "editor/ScanFolder.h"

#include "engine/FileFind.h"
#include "frame/system/Paths.h"

int32_t ScanUserFolder(int pathKind, const char* pattern, int32_t limit,
                       const std::function<bool(const std::string&)>& take) {
    const std::string folder = GetPathKindFolder(pathKind);
    if (folder.empty() || limit <= 0) return 0;
    zngl::CFileFind find;
    int32_t accepted = 0;
    for (int r = find.FindFirst((folder + "\\" + pattern).c_str()); r == 0 && accepted < limit; r = find.FindNext()) {
        if (find.IsDots() || find.IsDirectory()) continue;
        if (take(find.GetFilePath())) ++accepted;
    }
    find.Close();
    return accepted;
}
