// The sound table sources: the reader's rows, its refusals (with file and line), the
// generator program, and the built tables against the sources in data-src/sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "sound/game/SoundTable.h"
#include "tools/sound/SoundTableSource.h"

namespace {

using soundtools::SoundTableSet;

// Reads in binary mode, so line ends stay as they are and comparisons are exact. A file that
// cannot be opened gives an empty string and no error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SoundTableSource, VoiceRowsCutLinesAndFillStemFields) {
    SoundTableSet set;
    std::string error;
    const char* text =
        "# a comment line\n"
        "\n"
        "list k AA BB   # words by index\n"
        "voice 204 210 SND\\V X{n%2@k}_{n/2:2}_{v} 1,2 3\n";
    ASSERT_TRUE(soundtools::ReadSoundTableSource(text, "t.txt", set, error)) << error;
    // Lines 3, 4, 5, 6 have 2, 1, 2, 1 variants; the last is cut to the one id left.
    struct Id {
        int id;
        const char* path;
        int entry;
    };
    // For a voice, entry counts the variants from this id to the end of its line: 2 then 1 for ids
    // 204 and 205. Id 210 has 1 because the range ends there.
    for (Id c : {Id{204, "SND\\V\\XBB_01_0.g1l", 2}, Id{205, "SND\\V\\XBB_01_1.g1l", 1},
                 Id{206, "SND\\V\\XAA_02_0.g1l", 1}, Id{207, "SND\\V\\XBB_02_0.g1l", 2},
                 Id{208, "SND\\V\\XBB_02_1.g1l", 1}, Id{209, "SND\\V\\XAA_03_0.g1l", 1},
                 Id{210, "SND\\V\\XBB_03_0.g1l", 1}}) {
        // Paths are stored from the first voice id on, while entries and named are indexed by the
        // full sound id.
        EXPECT_EQ(set.voicePaths[c.id - soundgame::kFirstVoiceId], c.path) << c.id;
        EXPECT_EQ(set.entries[c.id].entry, c.entry) << c.id;
        EXPECT_TRUE(set.named[c.id]);
    }
    EXPECT_FALSE(set.named[211]);
    // Reading accepts a source that covers just a few ids; the check for completeness is a
    // separate step and reports the first id without a row.
    EXPECT_FALSE(soundtools::CheckSoundTableSet(set, error));
    EXPECT_EQ(error, "sound id 0 is named by no row");
}

TEST(SoundTableSource, TableRowsAndFill) {
    SoundTableSet set;
    std::string error;
    ASSERT_TRUE(soundtools::ReadSoundTableSource("row tactic 1 2 300-301 -1\nfill tactic 1000 10 3 5\n", "t.txt",
                                                 set, error))
        << error;
    const auto& t = set.tables[3];
    // The table is flat, with category as the outer key and type as the inner one. With 45 types
    // and 5 entries this row starts at (45 + 2) * 5 = 235.
    const size_t row = (1 * soundgame::kVoiceTypes + 2) * soundgame::kTacticEntries;
    EXPECT_EQ(t.cells[row], 300);
    EXPECT_EQ(t.cells[row + 1], 301);
    // An explicit -1 counts as named, so the fill leaves this cell empty although it lies among
    // the four used ones.
    EXPECT_EQ(t.cells[row + 2], -1);
    // Category 1 + type 2: 1 + 3 mod 5 = 4 cells used; the fill gives the fourth, not the fifth.
    EXPECT_EQ(t.cells[row + 3], static_cast<int>(1000 + (row + 3) * 3 % 10));
    EXPECT_EQ(t.cells[row + 4], -1);
    EXPECT_EQ(t.cells[0], 1000);      // category 0, type 0: one cell used
    EXPECT_EQ(t.cells[1], -1);
    // Cell 5 is the first of type 1, which uses 1 + 1 mod 5 = 2 cells, so 5 and 6 are filled and 7
    // is not. The fill counts positions over the whole table: 5 * 3 mod 10 = 5 gives 1005.
    EXPECT_EQ(t.cells[5], 1000 + 5 * 3 % 10);
    EXPECT_EQ(t.cells[6], 1000 + 6 * 3 % 10);
    EXPECT_EQ(t.cells[7], -1);
}

TEST(SoundTableSource, RefusesABadLineWithFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Comment and blank lines count towards the reported line number. Some limits depend on other
    // fields of the row: a fill from 3300 has 9 ids left up to 3308, so a count of 10 is refused.
    const Case cases[] = {
        {"# fine\neffect 0 0 2d 1\nsound 1 2\n", "s.txt:3: unknown row kind \"sound\""},
        {"effect 18 9 2d 0-25\n", "s.txt:1: bank 9 is outside 0-6"},
        {"effect 0 0 4d 1\n", "s.txt:1: expected 2d or 3d, not \"4d\""},
        {"effect 0 0 2d 1-4\n\neffect 3 1 2d 7\n", "s.txt:3: id 3 is named twice"},
        {"effect 0 0 2d 5-3\n", "s.txt:1: range \"5-3\" runs backwards"},
        {"effect 0 0 2d 12x\n", "s.txt:1: bank entry \"12x\" is not a number"},
        {"effect 200 0 2d 0-9\n", "s.txt:1: the row runs past the last effect id 203"},
        {"effect 0 0 2d\n", "s.txt:1: effect needs FIRST-ID BANK 2d|3d and at least one entry"},
        {"voice 204 210 F S_{n} 5\n", "s.txt:1: run length 5 is outside 1-4"},
        {"voice 204 210 F S-{n} 1\n", "s.txt:1: stem character '-' is not a letter, digit or _"},
        {"voice 204 210 F S_{n 1\n", "s.txt:1: a field of the stem is not closed"},
        {"voice 204 210 F S_{n@kinds} 1\n", "s.txt:1: no list \"kinds\""},
        {"list k A B\nvoice 204 210 F S_{n@k} 1\n", "s.txt:2: list \"k\" has no word 2"},
        {"voice 204 210 F S_{x} 1\n", "s.txt:1: field {x} must start with n or v"},
        {"voice 204 210 F S_{n/0} 1\n", "s.txt:1: divisor 0 is outside 1-100000"},
        {"voice 204 210 F/G S 1\n",
         "s.txt:1: folder \"F/G\" holds characters other than letters, digits, _ and \\"},
        {"voice 210 204 F S 1\n", "s.txt:1: last voice id 204 is outside 210-3308"},
        {"voice 100 204 F S 1\n", "s.txt:1: voice id 100 is outside 204-3308"},
        {"row lines 0 300\n", "s.txt:1: no table \"lines\""},
        {"row battle 45 300\n", "s.txt:1: key 45 is outside 0-44"},
        {"row battle 0 300-312\n", "s.txt:1: row has 13 cells, the table 12"},
        {"row battle 0 100\n", "s.txt:1: cell 100 is not a voice id"},
        {"row duel 1 300\nrow duel 1 301\n", "s.txt:2: cell 0 of this row is named twice"},
        {"fill duel 300 10 1\nfill duel 300 10 1\n", "s.txt:2: table \"duel\" has a fill row already"},
        {"fill duel 300 10 1 5\n", "s.txt:1: USED needs a table with two keys"},
        {"fill duel 300 10\n", "s.txt:1: fill needs TABLE BASE COUNT STRIDE [USED]"},
        {"fill duel 3300 10 1\n", "s.txt:1: count 10 is outside 1-9"},
    };
    for (const Case& c : cases) {
        SoundTableSet set;
        std::string error;
        // Puts one good row into the set first, so the checks below can tell an untouched set from
        // an emptied one.
        ASSERT_TRUE(soundtools::ReadSoundTableSource("effect 203 0 2d 1\n", "first.txt", set, error));
        // Several of these texts begin with valid lines. Nothing from those lines may reach the
        // set either, so the reader has to hold its changes back until the whole source is
        // accepted.
        EXPECT_FALSE(soundtools::ReadSoundTableSource(c.text, "s.txt", set, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A refused source changes nothing.
        for (int id = 0; id < soundgame::kSoundCount; ++id) ASSERT_EQ(set.named[id], id == 203) << c.text;
        EXPECT_TRUE(set.lists.empty()) << c.text;
        for (const auto& t : set.tables) EXPECT_FALSE(t.filled) << c.text;
    }
}

TEST(SoundTableSource, GeneratorRefusesABadLineAndKeepsItsOutput) {
    const std::string dir = testing::TempDir();
    const std::string bad = dir + "/bad-sound-source.txt", out = dir + "/sound-tables-out.cpp";
    std::ofstream(bad) << "effect 0 0 2d 1-16 23 24\neffect 18 9 2d 0-25\n";
    std::ofstream(out) << "previous";
    // The error output goes to a file so that the exact message can be compared.
    const std::string command = std::string(VX_MKSOUNDTABLES) + " --out " + out + " " + bad + " 2>" + dir + "/err.txt";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir + "/err.txt"), bad + ":2: bank 9 is outside 0-6\n");
    // The generator may not open its output for writing before all sources have been accepted, or
    // the earlier content would be lost.
    EXPECT_EQ(ReadFile(out), "previous");
}

// The tables the game is built with are the sources' tables, cell for cell.
TEST(SoundTableSource, BuiltTablesAreTheSources) {
    SoundTableSet set;
    std::string error;
    // The three sources add up in one set. Completeness is checked after the last one, since each
    // alone leaves ids or cells without a row.
    for (const char* f : {"effects.txt", "voices.txt", "voice-tables.txt"}) {
        const std::string path = std::string(VX_SOUND_DATA_SRC) + "/" + f;
        ASSERT_TRUE(soundtools::ReadSoundTableSource(ReadFile(path), path, set, error)) << error;
    }
    ASSERT_TRUE(soundtools::CheckSoundTableSet(set, error)) << error;
    using namespace soundgame;
    for (int id = 0; id < kSoundCount; ++id) {
        const SoundEntry& e = GetSoundEntry(id);
        EXPECT_EQ(e.bank, set.entries[id].bank) << id;
        EXPECT_EQ(e.entry, set.entries[id].entry) << id;
        EXPECT_EQ(e.nonPositional, set.entries[id].nonPositional) << id;
        // Effects have no place in voicePaths; the subtraction would give a negative index for
        // them.
        if (id >= kFirstVoiceId) {
            EXPECT_EQ(VoiceFilePath(id), set.voicePaths[id - kFirstVoiceId]) << id;
        }
    }
    // The tables of the set are in fixed order: 0 situation, 1 battle, 2 duel, 3 tactic. Each is
    // flat, so a cell is found at row * columns + column.
    for (int s = 0; s < kSituationSets; ++s)
        for (int c = 0; c < kSituationColumns; ++c)
            EXPECT_EQ(SituationVoiceCell(s, c), set.tables[0].cells[s * kSituationColumns + c]);
    for (int t = 0; t < kVoiceTypes; ++t)
        for (int c = 0; c < kBattleColumns; ++c) {
            EXPECT_EQ(BattleVoiceCell(t, c), set.tables[1].cells[t * kBattleColumns + c]);
            EXPECT_EQ(DuelVoiceCell(t, c), set.tables[2].cells[t * kBattleColumns + c]);
        }
    for (int k = 0; k < kTacticCategories; ++k)
        for (int t = 0; t < kVoiceTypes; ++t)
            for (int e = 0; e < kTacticEntries; ++e)
                EXPECT_EQ(TacticVoiceCell(k, t, e), set.tables[3].cells[(k * kVoiceTypes + t) * kTacticEntries + e])
                    << k << " " << t << " " << e;
}

}  // namespace
