/*
 * Answers lookups by sound id, bank, tune and voice type from constant tables, some here and the
 * larger ones in SoundTableData.h. The functions check their indices before reading and return a
 * neutral value for a bad one: an empty entry or path, null, 0 or -1. They change no shared state,
 * so they can be called in any order.
 */
#include "sound/game/SoundTable.h"

#include "sound/game/SoundTableData.h"

namespace soundgame {

namespace {

// A file and the section to start in; several tunes can share one file and differ only in section.
struct Tune {
    const char* file;
    int section;
};

constexpr const char* kBattleTune = "SND\\BGM\\Battle\\VEXOR_BATTLE.atslw";
// The position in the array is the tune number, so a row inserted in the middle renumbers the
// tunes after it. File numbers and sections do not follow that order: tune 36 plays BGM35, tune 21
// starts in section 8 and tune 39 in section 7.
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

// Maps the voice types onto the smaller range 0 to 16. Types 0 to 13 map to themselves; later ones
// share or shift, so 14 gives 8, 15 gives 14 and 22 gives 16.
constexpr int kFold[kVoiceTypes] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9,  10, 11, 12, 13, 8, 14, 15, 3, 0, 2, 7, 6, 16,
                                    5, 1, 0, 7, 6, 6, 8, 7, 9, 3,  2,  9,  8,  3,  3, 9,  3, 1, 3, 1, 1, 4};

}  // namespace

const SoundEntry& GetSoundEntry(int id) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const SoundEntry none{};
    return id >= 0 && id < kSoundCount ? data::kEntries[id] : none;
}

std::string VoiceFilePath(int id) {
    if (id < kFirstVoiceId || id >= kSoundCount) return {};
    // The path table starts at the first voice id, so that id reads row 0; lower ids have no path
    // and were turned away above.
    return data::kVoicePaths[id - kFirstVoiceId];
}

const char* BankBasePath(int bank) {
    static constexpr const char* kBanks[kBankCount] = {
        "QZ\\Snd\\BANK\\Common\\000common_2D", "QZ\\Snd\\BANK\\Common\\100happen_2D",
        "QZ\\Snd\\BANK\\Common\\200event_2D",  "QZ\\Snd\\BANK\\Common\\300jingle",
        "QZ\\Snd\\BANK\\Battle\\400battle_2D", "QZ\\Snd\\BANK\\Battle\\500duel_2D",
        "QZ\\Snd\\BANK\\Battle\\400battle_3D"};
    // The paths carry no file extension.
    return bank >= 0 && bank < kBankCount ? kBanks[bank] : nullptr;
}

const char* TuneFile(int tune) { return tune >= 0 && tune < kTuneCount ? kTunes[tune].file : nullptr; }

bool IsSectionedTune(int tune) {
    const char* f = TuneFile(tune);
    if (f == nullptr) return false;
    const std::string s(f);
    // The size test keeps size() - 6 from wrapping below zero and asks for a name before the
    // extension. Tune 14 ends in .atslw and passes; tune 0 ends in .qsw and does not.
    return s.size() > 6 && s.compare(s.size() - 6, 6, ".atslw") == 0;
}

// A 0 can mean an unknown tune as well as a start in section 0.
int TuneStartSection(int tune) { return tune >= 0 && tune < kTuneCount ? kTunes[tune].section : 0; }

// An unknown type falls back to 0, the same result as type 0.
int FoldVoiceType(int type) { return type >= 0 && type < kVoiceTypes ? kFold[type] : 0; }

int SituationVoiceCell(int set, int column) {
    // Both indices are checked because a column past the end would read outside its row.
    // GetSoundEntry and VoiceFilePath accept the -1 and answer with their empty values.
    if (set < 0 || set >= kSituationSets || column < 0 || column >= kSituationColumns) return -1;
    return data::kSituation[set][column];
}

int BattleVoiceCell(int type, int column) {
    // Rows go by the full voice type, not by the result of FoldVoiceType.
    if (type < 0 || type >= kVoiceTypes || column < 0 || column >= kBattleColumns) return -1;
    return data::kBattle[type][column];
}

int DuelVoiceCell(int type, int column) {
    // Shares the column limit of the battle table.
    if (type < 0 || type >= kVoiceTypes || column < 0 || column >= kBattleColumns) return -1;
    return data::kDuel[type][column];
}

int TacticVoiceCell(int category, int type, int entry) {
    if (category < 0 || category >= kTacticCategories || type < 0 || type >= kVoiceTypes || entry < 0 ||
        entry >= kTacticEntries)
        return -1;
    return data::kTactic[category][type][entry];
}

}  // namespace soundgame
