/*
 * Translates between event source ids and file names and lists the sources present on disk.
 * ParseEventFileName and BuildEventFileName share one digit layout, so a change to either must be
 * matched in the other. The folder is not stored anywhere: EventFilePathKind derives it from the
 * serial in the id. FindEventFiles lists both folders, turns names into ids and returns them
 * sorted without repeats.
 */
#include "events/files/EventFileName.h"

#include <algorithm>
#include <cstdio>

#include "engine/FileFind.h"
#include "frame/system/Paths.h"

namespace {

// A letter's position is the kind number stored in the id's top byte, so the order must not
// change.
constexpr char kKindLetters[] = "CFNKSP";

int KindOfLetter(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (int k = 0; k < 6; ++k)
        if (kKindLetters[k] == c) return k;
    return -1;
}

uint32_t DigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 10);
    return 0;
}

// Reads `count` digits from the stem at *pos; the end of the stem gives 0.
uint32_t ReadDigits(std::string_view stem, std::size_t* pos, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t d = 0;
        if (*pos < stem.size()) d = DigitValue(stem[(*pos)++]);
        // A letter past F is worth more than 15 and carries into the digit before it: "1Z" gives
        // 16 + 35 = 51, or 0x33. The callers mask the result to its field's width.
        v = v * 16u + d;
    }
    return v;
}

}  // namespace

// The first character is not checked here; MatchesKindPattern tests for the "E". For example,
// "EN200103.SEH" has kind 2, scenario 2, group 1 and serial 3, which gives 0x02200103.
uint32_t ParseEventFileName(std::string_view name) {
    if (name.size() < 2) return kNoEventFile;
    const int kind = KindOfLetter(name[1]);
    if (kind < 0) return kNoEventFile;
    std::string_view stem = name;
    // Only a dot from the third character on is taken as the start of the extension.
    if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot >= 2) stem = stem.substr(0, dot);
    std::size_t pos = 2;
    const uint32_t scenario = ReadDigits(stem, &pos, 1) & 15u;
    // Kind 0 has no group: all five remaining digits are the serial, and the top byte stays 0.
    if (kind == 0) return scenario << 20 | (ReadDigits(stem, &pos, 5) & 0xFFFFFu);
    const uint32_t group = ReadDigits(stem, &pos, 3) & 0xFFFu;
    const uint32_t serial = ReadDigits(stem, &pos, 2) & 0xFFu;
    return static_cast<uint32_t>(kind) << 24 | scenario << 20 | group << 8 | serial;
}

bool BuildEventFileName(uint32_t id, std::string& out) {
    // This limit also keeps the kind at 5 or below, so the letter lookup further down stays in
    // range.
    if (id >= kEventFileIdEnd) {
        out = "E_";
        return false;
    }
    // For example, 0x05F01203 has kind 5, scenario F, group 012 and serial 03, and becomes
    // "EPF01203".
    const uint32_t kind = id >> 24;
    char buf[16];
    if (kind == 0)
        std::snprintf(buf, sizeof buf, "E%c%1X%05X", kKindLetters[kind], (id >> 20) & 15u, id & 0xFFFFFu);
    else
        std::snprintf(buf, sizeof buf, "E%c%1X%03X%02X", kKindLetters[kind], (id >> 20) & 15u, (id >> 8) & 0xFFFu,
                      id & 0xFFu);
    out = buf;
    return true;
}

uint32_t GetEventFileVariant(uint32_t id) {
    if (id >= kEventFileIdEnd) return 0;
    return (id >> 24) == 0 ? (id & 0xFFFFFu) : (id & 0xFFu);
}

// An id without a name has variant 0 and so maps to the program folder as well.
int EventFilePathKind(uint32_t id) { return GetEventFileVariant(id) == 0 ? kPathProgram : kPathUserData; }

// `out` is left unchanged when the id has no name.
bool BuildEventFilePath(uint32_t id, const char* extension, std::string& out) {
    std::string name;
    if (!BuildEventFileName(id, name)) return false;
    out = std::string(kEventFolder) + name + "." + extension;
    return true;
}

std::string BuildEventFilePattern(int kind, const char* extension, int32_t selector) {
    std::string p = std::string(kEventFolder) + "E" + kKindLetters[kind < 0 || kind > 5 ? 0 : kind] + "?";
    // The selector is cut to 12 bits, so -1 with kind 5 searches for "FFF". Kind 5 with selector
    // 18 gives "EP?012*". A kind outside 0 to 5 uses the letter C and takes the plain "*" branch.
    if (kind == 5 || (kind >= 1 && kind <= 4 && selector != -1)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%03X*", static_cast<unsigned>(selector) & 0xFFFu);
        p += buf;
    } else {
        p += "*";
    }
    return p + "." + extension;
}

namespace {

bool SameLetter(char a, char b) {
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    return a == b;
}

// Whether a found name matches the search pattern of its kind (see
// BuildEventFilePattern): "E", the letter, one character, then for kind 5
// the selector's three digits; the extension was matched by the listing.
bool MatchesKindPattern(std::string_view name, int kind, int32_t selector) {
    const std::size_t dot = name.rfind('.');
    const std::string_view stem = name.substr(0, dot == std::string_view::npos ? name.size() : dot);
    if (stem.size() < 3 || !SameLetter(stem[0], 'E') || !SameLetter(stem[1], kKindLetters[kind])) return false;
    // For kinds 0 to 4 the selector plays no part.
    if (kind != 5) return true;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03X", static_cast<unsigned>(selector) & 0xFFFu);
    // Three leading characters and three selector digits are needed before the comparison below
    // may index them.
    if (stem.size() < 6) return false;
    for (int i = 0; i < 3; ++i)
        if (!SameLetter(stem[3 + static_cast<std::size_t>(i)], digits[i])) return false;
    return true;
}

}  // namespace

std::vector<uint32_t> FindEventFiles(int32_t selector) {
    // One listing per folder; each name is kept when it matches its kind's
    // pattern (kind 5 with the selector, kinds 0-4 with none).
    std::vector<uint32_t> ids;
    const std::string pattern = std::string(kEventFolder) + "E*.SEH";
    for (int pathKind : {static_cast<int>(kPathProgram), static_cast<int>(kPathUserData)}) {
        const std::string full = MakePath(pathKind, pattern.c_str());
        // A folder whose path cannot be made is skipped; the other one is still searched.
        if (full.empty()) continue;
        zngl::CFileFind find;
        for (int r = find.FindFirst(full.c_str()); r == 0; r = find.FindNext()) {
            if (find.IsDirectory()) continue;
            const std::string_view name = find.GetFileName();
            const uint32_t id = ParseEventFileName(name);
            if (id == kNoEventFile || !MatchesKindPattern(name, static_cast<int>(id >> 24), selector)) continue;
            ids.push_back(id);
        }
    }
    // Sorting brings equal ids together, which std::unique needs in order to remove them. As the
    // kind is the top byte, kind 5 sources come first and kind 0 last.
    std::stable_sort(ids.begin(), ids.end(), [](uint32_t a, uint32_t b) { return a > b; });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
