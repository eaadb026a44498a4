/*
 * Takes a snapshot of one folder's matching names and then steps through it in memory. FindFirst
 * resolves the folder through the file system object, collects and sorts the matches, and makes
 * the first one current; FindNext only moves an index over that list. The getters read the current
 * entry while active_ is set and return neutral values otherwise, so files added or removed after
 * FindFirst do not alter the walk.
 */
#include "engine/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "engine/FileSystem.h"
#include "engine/GamePath.h"
#include "engine/System.h"

namespace zngl {

namespace {

// Order of entries: by name ignoring ASCII case, then by bytes.
bool NameBefore(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x < y;
    }
    // When the shared length matches, the shorter name goes first. Equal lengths fall back to raw
    // bytes, so "A.dat" precedes "a.dat" and names differing only in case keep a fixed order.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace

int CFileFind::FindFirst(const char* pattern, uint32_t flags) {
    (void)flags;
    // Runs before the checks below, so a failed search leaves no entries from the earlier one.
    Close();
    if (!pattern || !*pattern) return kFileInvalid;
    CFileSystem* fs = fs_;
    if (!fs) {
        CDX9System* system = GetDX9System();
        fs = system ? system->GetFileSystem() : nullptr;
    }
    if (!fs) return kFileNotFound;

    std::string_view dir, mask;
    SplitGamePath(pattern, dir, mask);
    if (mask.empty()) return kFileNotFound;
    std::string native;
    const int rc = fs->Resolve(dir.empty() ? std::string_view(".") : dir, PathMode::Existing, native);
    if (rc != kFileOk) return rc;

    DIR* d = ::opendir(native.c_str());
    if (!d) return kFileNotFound;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (!MatchWildcard(mask, name)) continue;
        Entry entry{std::string(name), 0, false};
        struct stat st;
        const std::string full = native + "/" + entry.name;
        // An entry whose stat fails, such as a dangling link, stays listed as a non-directory of
        // size 0.
        if (::stat(full.c_str(), &st) == 0) {
            entry.directory = S_ISDIR(st.st_mode);
            entry.size = entry.directory ? 0 : static_cast<uint64_t>(st.st_size);
        }
        entries_.push_back(std::move(entry));
    }
    ::closedir(d);
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return NameBefore(a.name, b.name); });
    if (entries_.empty()) return kFileNotFound;
    dir_.assign(dir);
    index_ = 0;
    active_ = true;
    return kFileOk;
}

int CFileFind::FindNext() {
    if (!active_) return kFileNotFound;
    // With three entries, two calls succeed and the third clears active_, after which the getters
    // return their empty values.
    if (index_ + 1 >= entries_.size()) {
        index_ = entries_.size();
        active_ = false;
        return kFileNotFound;
    }
    ++index_;
    return kFileOk;
}

void CFileFind::Close() {
    entries_.clear();
    dir_.clear();
    index_ = 0;
    active_ = false;
}

bool CFileFind::IsDots() const {
    if (!active_) return false;
    const std::string& n = entries_[index_].name;
    return n == "." || n == "..";
}

bool CFileFind::IsDirectory() const { return active_ && entries_[index_].directory; }

const char* CFileFind::GetFileName() const { return active_ ? entries_[index_].name.c_str() : ""; }

uint64_t CFileFind::GetFileSize() const { return active_ ? entries_[index_].size : 0; }

std::string CFileFind::GetFilePath() const { return active_ ? dir_ + entries_[index_].name : std::string(); }

}  // namespace zngl
