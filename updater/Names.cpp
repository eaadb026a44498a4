#include "updater/Names.h"

#include <cerrno>

#include "engine/GamePath.h"
#include "platform/TextCodec.h"

namespace updater {

namespace {
constexpr std::size_t kMostNameBytes = 259;
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

bool DecodePackageName(std::string_view sjis, std::string& utf8) {
    utf8.clear();
    if (sjis.empty() || sjis.size() > kMostNameBytes) return false;
    if (!platform::TrySjisToUtf8(sjis, utf8)) return false;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool SplitRelativeName(std::string_view utf8, std::vector<std::string>& parts) {
    parts.clear();
    if (utf8.empty() || IsSeparator(utf8[0])) return false;
    if (utf8.size() >= 2 && utf8[1] == ':' && IsAsciiLetter(utf8[0])) return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= utf8.size(); ++i) {
        if (i < utf8.size() && !IsSeparator(utf8[i])) continue;
        const std::string_view part = utf8.substr(start, i - start);
        if (part.empty() || part == "." || part == "..") return false;
        parts.emplace_back(part);
        start = i + 1;
    }
    return !zngl::EqualsIgnoringCase(parts[0], kJournalFolderName);
}

bool DecodeRelativeName(std::string_view sjis, std::vector<std::string>& parts) {
    std::string utf8;
    parts.clear();
    return DecodePackageName(sjis, utf8) && SplitRelativeName(utf8, parts);
}

bool IsAcceptableRelativeName(std::string_view sjis) {
    std::vector<std::string> parts;
    return DecodeRelativeName(sjis, parts);
}

bool IsBareUtf8Name(std::string_view utf8) {
    std::vector<std::string> parts;
    if (utf8.empty() || utf8.size() > 4 * kMostNameBytes) return false;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return SplitRelativeName(utf8, parts) && parts.size() == 1;
}

bool IsBareName(std::string_view sjis) {
    std::vector<std::string> parts;
    return DecodeRelativeName(sjis, parts) && parts.size() == 1;
}

std::string DisplayName(std::string_view sjis) {
    std::vector<std::string> parts;
    std::string joined;
    if (!DecodeRelativeName(sjis, parts)) return joined;
    for (const std::string& p : parts) joined += (joined.empty() ? "" : "/") + p;
    return joined;
}

int ResolveInstallName(platform::FileOps& files, const std::string& installFolder, std::string_view sjis,
                       std::string& native) {
    std::vector<std::string> parts;
    if (!DecodeRelativeName(sjis, parts)) return EPERM;
    std::string walk = installFolder;
    bool missing = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (missing) {
            walk += "/" + parts[i];
            continue;
        }
        std::string next = walk + "/" + parts[i];
        platform::FileInfo info;
        if (int e = files.Inspect(next, info)) return e;
        if (!info.exists) {
            // The same name in another letter case (the list is sorted: the
            // first match is the first in byte order).
            std::vector<std::string> names;
            if (int e = files.List(walk, names)) return e;
            for (const std::string& n : names) {
                if (!zngl::EqualsIgnoringCase(n, parts[i])) continue;
                next = walk + "/" + n;
                if (int e = files.Inspect(next, info)) return e;
                break;
            }
        }
        if (!info.exists) {
            missing = true;
        } else {
            if (info.isSymlink) return EPERM;
            if (!last && !info.isDirectory) return ENOTDIR;
        }
        walk = std::move(next);
    }
    native = std::move(walk);
    return 0;
}

}  // namespace updater
