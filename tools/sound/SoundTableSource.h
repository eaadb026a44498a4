// Reader of the sound table sources (data-src/sound/*.txt) and writer of the C++ tables
// the game is built with. The format is in docs/formats/sound.md, "Table sources".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sound/game/SoundTable.h"

namespace soundtools {

struct SoundTableSet {
    std::array<soundgame::SoundEntry, soundgame::kSoundCount> entries{};
    std::array<bool, soundgame::kSoundCount> named{};
    std::vector<std::string> voicePaths = std::vector<std::string>(soundgame::kSoundCount - soundgame::kFirstVoiceId);
    // Voice tables, each row by row; set[] marks cells a row named.
    struct Table {
        int keys = 1;
        std::array<int, 2> keyCounts{};
        int columns = 0;
        std::vector<int> cells;
        std::vector<bool> set;
        bool filled = false;
    };
    std::array<Table, 4> tables;  // situation, battle, duel, tactic
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;

    SoundTableSet();
};

// Reads one source into `set`. A malformed or conflicting line: false and "name:line: why" in
// `error`; `set` is left as it was.
bool ReadSoundTableSource(std::string_view text, const std::string& name, SoundTableSet& set, std::string& error);
// Checks that every id and every table is complete: false and the reason otherwise.
bool CheckSoundTableSet(const SoundTableSet& set, std::string& error);
// The C++ source defining the tables declared in sound/game/SoundTableData.h.
std::string WriteSoundTableCpp(const SoundTableSet& set);

}  // namespace soundtools
