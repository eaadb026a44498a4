/*
 * Turns rows of text into a SoundTableSet and prints that set as C++ arrays. ReadSoundTableSource
 * cuts each line into words and hands them to the reader for the first word; readers throw
 * LineError, which is turned there into a message with file and line. Sources add to the same set
 * one after another, so a list must be read before a voice row that uses it, while row and fill
 * may come in either order. CheckSoundTableSet belongs after the last source, since ids may be
 * spread over several, and WriteSoundTableCpp after that.
 */
#include "tools/sound/SoundTableSource.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace soundtools {

using namespace soundgame;

namespace {

// The order is shared by index with SoundTableSet::tables, the shapes in the constructor and the
// declarations in WriteSoundTableCpp; change all of them together.
constexpr const char* kTableNames[4] = {"situation", "battle", "duel", "tactic"};
// Limits the stem after its fields are expanded, without folder and extension.
constexpr int kMaxStem = 40;

// Carries only the reason; the row readers don't know their file or line, so ReadSoundTableSource
// puts both in front.
struct LineError {
    std::string why;
};

// The words are views into the caller's text and are valid only as long as it is. Blanks and tabs
// separate, in runs of any length.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks bring the scan to the end with nothing collected, which must not count
        // as a word because the readers check word counts.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A whole decimal number (optionally negative) in lo..hi.
int Number(std::string_view w, int lo, int hi, const char* what) {
    int v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be used up, so "12x" and an empty word are refused, and so is a value
    // too large for int.
    if (ec != std::errc() || end != w.data() + w.size())
        throw LineError{std::string(what) + " \"" + std::string(w) + "\" is not a number"};
    if (v < lo || v > hi)
        throw LineError{std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + "-" +
                        std::to_string(hi)};
    return v;
}

// "a" or "a-b" (a <= b) appended to `out`; "-1" is the number -1.
void Values(std::string_view w, int lo, int hi, const char* what, std::vector<int>& out) {
    // The search starts at the second character so that a leading minus stays part of the number:
    // "-1" has no dash, and "-1-3" splits into -1 and 3.
    const size_t dash = w.find('-', 1);
    if (dash == std::string_view::npos) {
        out.push_back(Number(w, lo, hi, what));
        return;
    }
    const int a = Number(w.substr(0, dash), lo, hi, what);
    const int b = Number(w.substr(dash + 1), lo, hi, what);
    if (b < a) throw LineError{"range \"" + std::string(w) + "\" runs backwards"};
    for (int v = a; v <= b; ++v) out.push_back(v);
}

// The values get consecutive ids from FIRST-ID on: "effect 10 2 3d 4-6 9" gives ids 10, 11, 12 and
// 13 the entries 4, 5, 6 and 9 of bank 2. Several ids may use the same entry, but an id may be
// named only once over all sources.
void ReadEffect(const std::vector<std::string_view>& w, SoundTableSet& set) {
    if (w.size() < 5) throw LineError{"effect needs FIRST-ID BANK 2d|3d and at least one entry"};
    const int first = Number(w[1], 0, kFirstVoiceId - 1, "effect id");
    const int bank = Number(w[2], 0, kBankCount - 1, "bank");
    if (w[3] != "2d" && w[3] != "3d") throw LineError{"expected 2d or 3d, not \"" + std::string(w[3]) + "\""};
    std::vector<int> entries;
    for (size_t i = 4; i < w.size(); ++i) Values(w[i], 0, 255, "bank entry", entries);
    // Must come before the loop below, which indexes by id and would otherwise run into the voice
    // ids.
    if (first + static_cast<int>(entries.size()) > kFirstVoiceId)
        throw LineError{"the row runs past the last effect id " + std::to_string(kFirstVoiceId - 1)};
    for (size_t i = 0; i < entries.size(); ++i) {
        const int id = first + static_cast<int>(i);
        if (set.named[id]) throw LineError{"id " + std::to_string(id) + " is named twice"};
        set.named[id] = true;
        SoundEntry& e = set.entries[id];
        e.bank = static_cast<int8_t>(bank);
        e.entry = static_cast<uint8_t>(entries[i]);
        e.nonPositional = w[3] == "2d";
    }
}

const std::vector<std::string>* FindList(const SoundTableSet& set, std::string_view name) {
    for (const auto& [n, words] : set.lists)
        if (n == name) return &words;
    return nullptr;
}

// One field of a stem, "{n/40:2}": its value for line n and variant v, formatted.
std::string Field(std::string_view f, int n, int v, const SoundTableSet& set) {
    // The order is fixed: n or v, then an optional division, an optional modulus, and at most one
    // ending, either a width or a list. For n = 85, "{n/40:2}" gives 85 / 40 = 2 and so "02".
    // "{n%40/2}" is malformed, because the division has to come first.
    if (f.empty() || (f[0] != 'n' && f[0] != 'v')) throw LineError{"field {" + std::string(f) + "} must start with n or v"};
    long value = f[0] == 'n' ? n : v;
    size_t i = 1;
    // Reads the digits at i and moves i past them. The lower limit of 1 keeps a zero divisor or
    // modulus out, and missing digits fail as an empty number.
    auto operand = [&](const char* what) {
        const size_t start = i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
        return Number(f.substr(start, i - start), 1, 100000, what);
    };
    if (i < f.size() && f[i] == '/') {
        ++i;
        value /= operand("divisor");
    }
    if (i < f.size() && f[i] == '%') {
        ++i;
        value %= operand("modulus");
    }
    if (i == f.size()) return std::to_string(value);
    if (f[i] == ':') {
        const int width = Number(f.substr(i + 1), 1, 9, "width");
        std::string s = std::to_string(value);
        // The width only pads: 7 at width 2 becomes "07", while 123 stays "123".
        return s.size() < static_cast<size_t>(width) ? std::string(width - s.size(), '0') + s : s;
    }
    if (f[i] == '@') {
        const std::vector<std::string>* list = FindList(set, f.substr(i + 1));
        if (list == nullptr) throw LineError{"no list \"" + std::string(f.substr(i + 1)) + "\""};
        // Words count from 0. Lines and variants are never negative, so the upper end is the only
        // one to test.
        if (value >= static_cast<long>(list->size()))
            throw LineError{"list \"" + std::string(f.substr(i + 1)) + "\" has no word " + std::to_string(value)};
        return (*list)[value];
    }
    throw LineError{"field {" + std::string(f) + "} is malformed"};
}

std::string Stem(std::string_view stem, int n, int v, const SoundTableSet& set) {
    std::string out;
    for (size_t i = 0; i < stem.size(); ++i) {
        const char c = stem[i];
        if (c == '{') {
            const size_t close = stem.find('}', i);
            if (close == std::string_view::npos) throw LineError{"a field of the stem is not closed"};
            out += Field(stem.substr(i + 1, close - i - 1), n, v, set);
            // Leaves i on the closing brace; the loop's own step then moves past it.
            i = close;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            out += c;
        } else {
            throw LineError{std::string("stem character '") + c + "' is not a letter, digit or _"};
        }
    }
    if (out.empty() || out.size() > kMaxStem) throw LineError{"stem \"" + out + "\" is empty or too long"};
    return out;
}

void ReadVoice(const std::vector<std::string_view>& w, SoundTableSet& set) {
    if (w.size() != 6 && w.size() != 7) throw LineError{"voice needs FIRST-ID LAST-ID FOLDER STEM RUNS [FIRST-LINE]"};
    const int first = Number(w[1], kFirstVoiceId, kSoundCount - 1, "voice id");
    const int last = Number(w[2], first, kSoundCount - 1, "last voice id");
    for (const char c : w[3])
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '\\'))
            throw LineError{"folder \"" + std::string(w[3]) + "\" holds characters other than letters, digits, _ and \\"};
    std::vector<int> runs;
    for (std::string_view r = w[5];;) {
        const size_t comma = r.find(',');
        runs.push_back(Number(r.substr(0, comma), 1, 4, "run length"));
        if (comma == std::string_view::npos) break;
        r = r.substr(comma + 1);
    }
    int line = w.size() == 7 ? Number(w[6], 0, kSoundCount, "first line") : 0;
    for (int id = first; id <= last; ++id)
        if (set.named[id]) throw LineError{"id " + std::to_string(id) + " is named twice"};
    // The inner loop advances id and the outer one only the line. Run lengths are at least 1, so
    // each pass uses up an id.
    for (int id = first; id <= last; ++line) {
        // The last run is cut at LAST-ID: five ids with RUNS "2" make runs of 2, 2 and 1.
        const int length = std::min(runs[line % runs.size()], last - id + 1);
        for (int v = 0; v < length; ++v, ++id) {
            set.named[id] = true;
            // For a voice, entry holds no bank entry: the first id of a run carries the run's
            // length and the others carry 1.
            set.entries[id].entry = static_cast<uint8_t>(v == 0 ? length : 1);
            set.voicePaths[id - kFirstVoiceId] = std::string(w[3]) + "\\" + Stem(w[4], line, v, set) + ".g1l";
        }
    }
}

void ReadList(const std::vector<std::string_view>& w, SoundTableSet& set) {
    if (w.size() < 3) throw LineError{"list needs a name and at least one word"};
    if (FindList(set, w[1]) != nullptr) throw LineError{"list \"" + std::string(w[1]) + "\" is defined twice"};
    std::vector<std::string> words;
    for (size_t i = 2; i < w.size(); ++i) words.emplace_back(w[i]);
    // The words are copied into strings because the set outlives the source text they were read
    // from.
    set.lists.emplace_back(std::string(w[1]), std::move(words));
}

SoundTableSet::Table& FindTable(SoundTableSet& set, std::string_view name) {
    for (int t = 0; t < 4; ++t)
        if (name == kTableNames[t]) return set.tables[t];
    throw LineError{"no table \"" + std::string(name) + "\""};
}

// The keys of a table row: its first cell's place.
size_t RowStart(const SoundTableSet::Table& t, const std::vector<std::string_view>& w) {
    // Keys count like digits, the last one fastest. With key counts 3 and 5 and 4 columns, keys 2
    // and 1 give row 2 * 5 + 1 = 11 and cell 44. The caller has already made sure that the key
    // words are there.
    size_t row = 0;
    for (int k = 0; k < t.keys; ++k) row = row * t.keyCounts[k] + Number(w[2 + k], 0, t.keyCounts[k] - 1, "key");
    return row * t.columns;
}

// Sets cells by hand from the row's first column on. A row may be shorter than the table is wide;
// the fill row supplies the rest.
void ReadRow(const std::vector<std::string_view>& w, SoundTableSet& set) {
    if (w.size() < 2) throw LineError{"row needs a table"};
    SoundTableSet::Table& t = FindTable(set, w[1]);
    if (w.size() < static_cast<size_t>(3 + t.keys)) throw LineError{"row needs its keys and at least one cell"};
    const size_t start = RowStart(t, w);
    std::vector<int> cells;
    for (size_t i = 2 + t.keys; i < w.size(); ++i) Values(w[i], -1, kSoundCount - 1, "cell", cells);
    // A longer row would spill into the cells of the next one.
    if (cells.size() > static_cast<size_t>(t.columns))
        throw LineError{"row has " + std::to_string(cells.size()) + " cells, the table " + std::to_string(t.columns)};
    // -1 is allowed and marks an empty cell; 0 and the other effect ids are not.
    for (const int c : cells)
        if (c >= 0 && c < kFirstVoiceId) throw LineError{"cell " + std::to_string(c) + " is not a voice id"};
    for (size_t i = 0; i < cells.size(); ++i)
        if (t.set[start + i]) throw LineError{"cell " + std::to_string(i) + " of this row is named twice"};
    for (size_t i = 0; i < cells.size(); ++i) {
        t.cells[start + i] = cells[i];
        t.set[start + i] = true;
    }
}

// Gives each cell that no row has set a voice id computed from its flat index i: base + i * stride
// % count. With base 800, count 10 and stride 3, cell 7 gets 800 + 21 % 10 = 801. Filled cells are
// not marked as set, so a later row can still replace them.
void ReadFill(const std::vector<std::string_view>& w, SoundTableSet& set) {
    if (w.size() != 5 && w.size() != 6) throw LineError{"fill needs TABLE BASE COUNT STRIDE [USED]"};
    SoundTableSet::Table& t = FindTable(set, w[1]);
    if (t.filled) throw LineError{"table \"" + std::string(w[1]) + "\" has a fill row already"};
    const int base = Number(w[2], kFirstVoiceId, kSoundCount - 1, "base");
    // Keeps base + count - 1, the highest id the formula can reach, within the sound ids.
    const int count = Number(w[3], 1, kSoundCount - base, "count");
    const int stride = Number(w[4], 0, kSoundCount, "stride");
    const int used = w.size() == 6 ? Number(w[5], 1, t.columns, "used") : 0;
    if (used != 0 && t.keys != 2) throw LineError{"USED needs a table with two keys"};
    for (size_t i = 0; i < t.cells.size(); ++i) {
        if (t.set[i]) continue;
        const size_t row = i / t.columns;
        // Tables with one key have a second key count of 0, so the division is done only for two
        // keys.
        const int keySum = t.keys == 2 ? static_cast<int>(row / t.keyCounts[1] + row % t.keyCounts[1]) : 0;
        // USED varies how many leading columns are filled, from 1 up to USED, and the others get
        // -1. With USED 3 and keys 2 and 5, the sum 7 leaves 1, so columns 0 and 1 are filled.
        const bool inUse = used == 0 || static_cast<int>(i % t.columns) < 1 + keySum % used;
        t.cells[i] = inUse ? base + static_cast<int>((static_cast<long long>(i) * stride) % count) : -1;
    }
    t.filled = true;
}

}  // namespace

SoundTableSet::SoundTableSet() {
    // Each shape is the number of keys, the two key counts and the columns; the second count is 0
    // where there is one key.
    const int shapes[4][4] = {{1, kSituationSets, 0, kSituationColumns},
                              {1, kVoiceTypes, 0, kBattleColumns},
                              {1, kVoiceTypes, 0, kBattleColumns},
                              {2, kTacticCategories, kVoiceTypes, kTacticEntries}};
    for (int i = 0; i < 4; ++i) {
        Table& t = tables[i];
        t.keys = shapes[i][0];
        t.keyCounts = {shapes[i][1], shapes[i][2]};
        t.columns = shapes[i][3];
        // The second count is left out for one key, since multiplying by its 0 would leave the
        // table without cells.
        const size_t n = static_cast<size_t>(t.keyCounts[0]) * (t.keys == 2 ? t.keyCounts[1] : 1) * t.columns;
        t.cells.assign(n, -1);
        t.set.assign(n, false);
    }
}

bool ReadSoundTableSource(std::string_view text, const std::string& name, SoundTableSet& set, std::string& error) {
    // Rows go into a copy, so a source that fails halfway leaves the caller's set as it was.
    SoundTableSet staged = set;
    int lineNo = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so messages give the line's true
        // place in the file.
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // With Windows line ends the carriage return would otherwise stick to the last word and
        // spoil it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A # starts a comment anywhere in the line, so no word can contain one.
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = Split(line);
        if (w.empty()) continue;
        try {
            if (w[0] == "effect") ReadEffect(w, staged);
            else if (w[0] == "voice") ReadVoice(w, staged);
            else if (w[0] == "list") ReadList(w, staged);
            else if (w[0] == "row") ReadRow(w, staged);
            else if (w[0] == "fill") ReadFill(w, staged);
            else throw LineError{"unknown row kind \"" + std::string(w[0]) + "\""};
        } catch (const LineError& e) {
            error = name + ":" + std::to_string(lineNo) + ": " + e.why;
            return false;
        }
    }
    set = std::move(staged);
    return true;
}

// Reports the first gap only. A fill row reaches every cell that no row has set, so having one is
// enough to show that a table is complete.
bool CheckSoundTableSet(const SoundTableSet& set, std::string& error) {
    for (int id = 0; id < kSoundCount; ++id)
        if (!set.named[id]) {
            error = "sound id " + std::to_string(id) + " is named by no row";
            return false;
        }
    for (int t = 0; t < 4; ++t)
        if (!set.tables[t].filled) {
            error = std::string("table \"") + kTableNames[t] + "\" has no fill row";
            return false;
        }
    return true;
}

std::string WriteSoundTableCpp(const SoundTableSet& set) {
    std::string out =
        "// Generated by vexor-mksoundtables from data-src/sound/; edit the sources, not this file.\n"
        "#include \"sound/game/SoundTableData.h\"\n\nnamespace soundgame::data {\n\n"
        "const SoundEntry kEntries[kSoundCount] = {\n";
    char buf[64];
    for (const SoundEntry& e : set.entries) {
        std::snprintf(buf, sizeof buf, "    {%s, %d, %d},\n", e.nonPositional ? "true" : "false", e.bank, e.entry);
        out += buf;
    }
    out += "};\n\nconst char* const kVoicePaths[kSoundCount - kFirstVoiceId] = {\n";
    for (const std::string& p : set.voicePaths) {
        out += "    \"";
        // The folder separators must be doubled, or the generated string literals would read them
        // as escapes.
        for (const char c : p) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
        out += "\",\n";
    }
    out += "};\n";
    const char* decls[4] = {"kSituation[kSituationSets][kSituationColumns]", "kBattle[kVoiceTypes][kBattleColumns]",
                            "kDuel[kVoiceTypes][kBattleColumns]",
                            "kTactic[kTacticCategories][kVoiceTypes][kTacticEntries]"};
    for (int t = 0; t < 4; ++t) {
        const SoundTableSet::Table& table = set.tables[t];
        out += std::string("\nconst int16_t ") + decls[t] + " = {\n";
        // One braced line per row; the tactic table's rows grouped by category.
        const size_t rows = table.cells.size() / table.columns;
        const size_t group = table.keys == 2 ? static_cast<size_t>(table.keyCounts[1]) : rows + 1;
        for (size_t r = 0; r < rows; ++r) {
            // Two-key tables need one more level of braces. With 3 rows per category it opens
            // before rows 0, 3, 6 and closes after rows 2, 5, 8.
            if (table.keys == 2 && r % group == 0) out += "  {\n";
            out += "    {";
            for (int c = 0; c < table.columns; ++c)
                out += std::to_string(table.cells[r * table.columns + c]) + (c + 1 < table.columns ? ", " : "");
            out += "},\n";
            if (table.keys == 2 && (r + 1) % group == 0) out += "  },\n";
        }
        out += "};\n";
    }
    out += "\n}  // namespace soundgame::data\n";
    return out;
}

}  // namespace soundtools
