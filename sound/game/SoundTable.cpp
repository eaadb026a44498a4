#include "sound/game/SoundTable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace soundgame {

namespace {

// Effect ids by bank: each range of ids takes the listed entries in order.
struct BankRange {
    int firstId;
    int bank;
    std::vector<int> entries;
};

std::vector<int> Span(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

const std::vector<BankRange>& BankRanges() {
    static const std::vector<BankRange> ranges = {
        {0, 0, Join({Span(1, 16), {23, 24}})},
        {18, 1, Span(0, 25)},
        {44, 2, Span(0, 75)},
        {120, 3, {0, 1, 2, 4, 5, 6, 7, 8}},
        {128, 4, {0, 1, 2, 3, 5, 6, 7, 9, 12, 13, 15, 20, 30, 31, 84, 85}},
        {144, 5, Span(0, 5)},
        {150, 6, Join({{4, 8, 10, 11, 14, 20, 33, 34, 21, 35, 36}, Span(22, 32), Span(40, 47), Span(60, 83)})},
    };
    return ranges;
}

// Voice lines: the four families and their id ranges.
constexpr int kEventFirst = 204, kBattleFirst = 724, kDuelFirst = 1256, kStrategyFirst = 1532;

// Battle line kinds, each a block of ids (the report lines "RPT" are 956..961).
struct KindBlock {
    const char* kind;
    int count;
    int run;  // variants per line
};
constexpr KindBlock kBattleKinds[] = {{"BAKU", 48, 4}, {"DETH", 48, 4}, {"KAI", 48, 4}, {"NIGE", 48, 4},
                                      {"OK", 40, 4},   {"RPT", 6, 1},   {"OP", 48, 4},  {"SAI", 60, 4},
                                      {"SP", 60, 4},   {"TUT", 60, 4},  {"WIN", 66, 3}};
constexpr const char* kStrategyKinds[] = {"BK", "DN", "DT", "EM", "HS", "KL", "KP", "MV", "NG",
                                          "OR", "SD", "SG", "SH", "ST", "SY", "TC", "TK", "WR"};

struct VoiceLine {
    std::string path;
    uint8_t variants = 1;  // on the first id of a run; 1 elsewhere
};

struct Tables {
    std::array<SoundEntry, kSoundCount> entries{};
    std::vector<VoiceLine> voices = std::vector<VoiceLine>(kSoundCount - kFirstVoiceId);
};

std::string Format(const char* fmt, const char* a, int b, int c, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

void SetVoice(Tables& t, int id, std::string stem, bool battle, int runLength, int position) {
    VoiceLine& v = t.voices[id - kFirstVoiceId];
    v.path = std::string(battle ? "SND\\VOICE\\Battle\\" : "SND\\VOICE\\Strategy\\") + stem + ".g1l";
    v.variants = static_cast<uint8_t>(position == 0 ? runLength : 1);
    t.entries[id].entry = v.variants;
}

Tables BuildTables() {
    Tables t;
    for (const BankRange& r : BankRanges())
        for (size_t i = 0; i < r.entries.size(); ++i) {
            SoundEntry& e = t.entries[r.firstId + i];
            e.bank = static_cast<int8_t>(r.bank);
            e.entry = static_cast<uint8_t>(r.entries[i]);
            e.nonPositional = r.firstId + static_cast<int>(i) < kFirstPositionalEffect;
        }
    // Event lines: one variant each.
    for (int id = kEventFirst; id < kBattleFirst; ++id) {
        const int o = id - kEventFirst;
        char stem[32];
        std::snprintf(stem, sizeof stem, "EV%02d_%02d_%02d", o / 40, o / 8 % 5, o % 8);
        SetVoice(t, id, stem, false, 1, 0);
    }
    // Battle lines: per kind, lines of `run` variants.
    int id = kBattleFirst;
    for (const KindBlock& k : kBattleKinds)
        for (int o = 0; o < k.count; ++o, ++id) {
            const int left = k.count - (o - o % k.run);
            SetVoice(t, id, Format("B_%s_%03d_%d", k.kind, o / k.run, o % k.run, 0), true, std::min(k.run, left),
                     o % k.run);
        }
    // Duel lines: twelve per voice code.
    for (id = kDuelFirst; id < kStrategyFirst; ++id) {
        const int o = id - kDuelFirst;
        char stem[32];
        std::snprintf(stem, sizeof stem, "DUEL_%03d_%02d", o / 12, o % 12);
        SetVoice(t, id, stem, true, 1, 0);
    }
    // Strategy lines: the shared lines 1532..1551 in runs of 2 (1548 has 3), then
    // runs of 1 to 4 variants.
    id = kStrategyFirst;
    for (int run = 0; id < kSoundCount; ++run) {
        int length = id < 1548 ? 2 : id == 1548 ? 3 : 1 + run % 4;
        if (id + length > kSoundCount) length = kSoundCount - id;
        const char* kind = kStrategyKinds[run % 18];
        for (int v = 0; v < length; ++v) {
            char stem[40];
            std::snprintf(stem, sizeof stem, "S_%s_%d_%03d_%d", kind, run / 18 % 3, run / 54, v);
            SetVoice(t, id + v, stem, false, length, v);
        }
        id += length;
    }
    return t;
}

const Tables& GetTables() {
    static const Tables tables = BuildTables();
    return tables;
}

struct Tune {
    const char* file;
    int section;
};

constexpr const char* kBattleTune = "SND\\BGM\\Battle\\VEXOR_BATTLE.atslw";
constexpr Tune kTunes[kTuneCount] = {
    {"SND\\BGM\\Common\\BGM01.qsw", 0},      {"SND\\BGM\\Common\\BGM01.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM02.qsw", 0},    {"SND\\BGM\\Strategy\\BGM03.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM04.qsw", 0},    {"SND\\BGM\\Strategy\\BGM05.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM06.qsw", 0},    {"SND\\BGM\\Strategy\\BGM07.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM08.qsw", 0},    {"SND\\BGM\\Strategy\\BGM09.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM10.qsw", 0},    {"SND\\BGM\\Strategy\\BGM11.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM12.qsw", 0},    {"SND\\BGM\\Strategy\\BGM13.qsw", 0},
    {kBattleTune, 0},                        {kBattleTune, 1},
    {kBattleTune, 2},                        {kBattleTune, 3},
    {kBattleTune, 4},                        {kBattleTune, 5},
    {kBattleTune, 6},                        {kBattleTune, 8},
    {"SND\\BGM\\Battle\\BGM22.qsw", 0},      {"SND\\BGM\\Battle\\BGM23.qsw", 0},
    {"SND\\BGM\\Common\\BGM24.qsw", 0},      {"SND\\BGM\\Common\\BGM25.qsw", 0},
    {"SND\\BGM\\Common\\BGM26.qsw", 0},      {"SND\\BGM\\Strategy\\BGM27.atslw", 0},
    {"SND\\BGM\\Common\\BGM28.qsw", 0},      {"SND\\BGM\\Common\\BGM29.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM30.atslw", 0},  {"SND\\BGM\\Common\\BGM31.qsw", 0},
    {"SND\\BGM\\Strategy\\BGM32.atslw", 0},  {"SND\\BGM\\Strategy\\BGM32.atslw", 1},
    {"SND\\BGM\\Common\\BGM01.qsw", 0},      {kBattleTune, 0},
    {"SND\\BGM\\Common\\BGM35.qsw", 0},      {"SND\\BGM\\Common\\BGM_J03.qsw", 0},
    {kBattleTune, 9},                        {kBattleTune, 7},
    {"SND\\BGM\\Strategy\\BGM27.atslw", 1},  {"SND\\BGM\\Strategy\\BGM30.atslw", 1},
};

constexpr int kFold[kVoiceTypes] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9,  10, 11, 12, 13, 8, 14, 15, 3, 0, 2, 7, 6, 16,
                                    5, 1, 0, 7, 6, 6, 8, 7, 9, 3,  2,  9,  8,  3,  3, 9,  3, 1, 3, 1, 1, 4};

// Our own cells: ids of the right family, spread by a fixed stride.
int Spread(int base, int count, int index, int stride) { return base + (index * stride) % count; }

}  // namespace

const SoundEntry& GetSoundEntry(int id) {
    static const SoundEntry none{};
    return id >= 0 && id < kSoundCount ? GetTables().entries[id] : none;
}

std::string VoiceFilePath(int id) {
    if (id < kFirstVoiceId || id >= kSoundCount) return {};
    return GetTables().voices[id - kFirstVoiceId].path;
}

const char* BankBasePath(int bank) {
    static constexpr const char* kBanks[kBankCount] = {
        "QZ\\Snd\\BANK\\Common\\000common_2D", "QZ\\Snd\\BANK\\Common\\100happen_2D",
        "QZ\\Snd\\BANK\\Common\\200event_2D",  "QZ\\Snd\\BANK\\Common\\300jingle",
        "QZ\\Snd\\BANK\\Battle\\400battle_2D", "QZ\\Snd\\BANK\\Battle\\500duel_2D",
        "QZ\\Snd\\BANK\\Battle\\400battle_3D"};
    return bank >= 0 && bank < kBankCount ? kBanks[bank] : nullptr;
}

const char* TuneFile(int tune) { return tune >= 0 && tune < kTuneCount ? kTunes[tune].file : nullptr; }

bool IsSectionedTune(int tune) {
    const char* f = TuneFile(tune);
    if (f == nullptr) return false;
    const std::string s(f);
    return s.size() > 6 && s.compare(s.size() - 6, 6, ".atslw") == 0;
}

int TuneStartSection(int tune) { return tune >= 0 && tune < kTuneCount ? kTunes[tune].section : 0; }

int FoldVoiceType(int type) { return type >= 0 && type < kVoiceTypes ? kFold[type] : 0; }

int SituationVoiceCell(int set, int column) {
    if (set < 0 || set >= kSituationSets || column < 0 || column >= kSituationColumns) return -1;
    static constexpr int kRow0[] = {2308, 2346, 2404, 2806, 2841, 2886, 3246, 3246, 3282};
    static constexpr int kRow15[] = {2298, 2336, 2394, 2796, 2796, 2796};
    if (set == 0 && column < 9) return kRow0[column];
    if (set == 15 && column < 6) return kRow15[column];
    return Spread(1552, kSoundCount - 1552, set * kSituationColumns + column, 41);
}

int BattleVoiceCell(int type, int column) {
    if (type < 0 || type >= kVoiceTypes || column < 0 || column >= kBattleColumns) return -1;
    static constexpr int kRow0[kBattleColumns] = {942, 884, 885, 818, 734, 786, 842, 972, 1234, 1999, 3122, 1057};
    if (type == 0) return kRow0[column];
    return Spread(724, 532, type * kBattleColumns + column, 29);
}

int DuelVoiceCell(int type, int column) {
    if (type < 0 || type >= kVoiceTypes || column < 0 || column >= kBattleColumns) return -1;
    if (type <= 13) return 1364 + 12 * type + column;
    if (type == 14) return 1340 + column;
    if (type == 15) return 1256 + column;
    return Spread(1256, 276, type * kBattleColumns + column, 12);
}

int TacticVoiceCell(int category, int type, int entry) {
    if (category < 0 || category >= kTacticCategories || type < 0 || type >= kVoiceTypes || entry < 0 ||
        entry >= kTacticEntries)
        return -1;
    if (type == 0 && category == 0) {
        static constexpr int kRow[kTacticEntries] = {1057, 1058, 1060, 1065, -1};
        return kRow[entry];
    }
    if (type == 0 && category == 9) return entry == 0 ? 1064 : -1;
    const int valid = 1 + (category + type) % kTacticEntries;
    if (entry >= valid) return -1;
    return Spread(1010, 246, (category * kVoiceTypes + type) * kTacticEntries + entry, 7);
}

}  // namespace soundgame
