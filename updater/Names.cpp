#include "updater/Names.h"

#include <cerrno>

#include "engine/GamePath.h"

namespace updater {

namespace {
bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

std::vector<std::string> SplitNameParts(std::string_view name) {
    std::vector<std::string> parts;
    std::string cur;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsSjisLead(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
            cur.push_back(c);
            cur.push_back(name[++i]);
            continue;
        }
        if (IsSeparator(c)) {
            if (!cur.empty() && cur != ".") parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    return parts;
}

bool IsAcceptableRelativeName(std::string_view name) {
    if (name.empty() || name.size() > 259) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    if (IsSeparator(name[0])) return false;
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    std::vector<std::string> parts = SplitNameParts(name);
    if (parts.empty()) return false;
    for (const std::string& p : parts)
        if (p == "..") return false;
    return !zngl::EqualsIgnoringCase(parts[0], kJournalFolderName);
}

bool IsBareName(std::string_view name) {
    if (!IsAcceptableRelativeName(name)) return false;
    std::vector<std::string> parts = SplitNameParts(name);
    if (parts.size() != 1 || parts[0].size() != name.size()) return false;
    // No separator anywhere (the second byte of a double-byte character aside).
    return true;
}

int ResolveInstallName(platform::FileOps& files, const std::string& installFolder, std::string_view name,
                       std::string& native) {
    if (!IsAcceptableRelativeName(name)) return EPERM;
    std::vector<std::string> parts = SplitNameParts(name);
    const zngl::MountRoot root{"install", installFolder};
    // The longest prefix that exists, matched on disk; the rest keeps its spelling.
    std::size_t known = parts.size();
    std::string resolved;
    while (known > 0) {
        std::string prefix;
        for (std::size_t i = 0; i < known; ++i) prefix += (i ? "/" : "") + parts[i];
        int rc = zngl::ResolveGamePath({&root, 1}, prefix, zngl::PathMode::Existing, resolved);
        if (rc == 0) break;
        if (rc == EPERM) return EPERM;
        if (rc != ENOENT) return rc;
        --known;
    }
    if (known == 0) resolved = installFolder;
    // No symbolic link on the way, the last part included.
    std::string walk = installFolder;
    std::string rest = resolved.substr(installFolder.size());
    for (const std::string& part : SplitNameParts(rest)) {
        walk += "/" + part;
        platform::FileInfo info;
        if (int rc = files.Inspect(walk, info)) return rc;
        if (info.isSymlink) return EPERM;
    }
    native = walk;
    for (std::size_t i = known; i < parts.size(); ++i) native += "/" + parts[i];
    return 0;
}

}  // namespace updater
