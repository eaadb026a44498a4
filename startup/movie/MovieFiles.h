// The movie table: thirteen movies by index and the in-battle compilation of plans 30 to
// 32 (the flag form of index 6), each in a low- and a high-quality file under the
// program folder.
#pragma once

#include <cstdint>
#include <string>

namespace movie {

inline constexpr int32_t kMovieCompanyLogo = 0;
inline constexpr int32_t kMovieSeriesLogo = 1;
inline constexpr int32_t kMovieOpening = 2;
inline constexpr int32_t kMovieEnding = 3;
inline constexpr int32_t kMoviePlans = 4;          // plans not of type 2
inline constexpr int32_t kMoviePlansMap = 5;       // type-2 plans, strategic map
inline constexpr int32_t kMoviePlansBattle = 6;    // type-2 plans, in battle
inline constexpr int32_t kMovieGateFirst = 7;
inline constexpr int32_t kMovieGateSecond = 8;
inline constexpr int32_t kMovieDuelFirst = 9;      // 9-12: the four pairings of a duel
inline constexpr int32_t kMovieDuelLast = 12;
inline constexpr int32_t kMovieCount = 13;
inline constexpr int32_t kMovieNone = 255;

// The table's entries: index 0-12, then the flag form as entry 13.
inline constexpr int32_t kMovieTableEntries = 14;
inline constexpr int32_t kMovieFlagEntry = 13;
// The game-style relative name of an entry (backslashes); "" outside the table.
const char* MovieFileName(int32_t entry, bool lowQuality);

// Whether the flag form replaces index 6: plans 30 to 32.
bool UsesFlagForm(int32_t index, int32_t planId);

// The program path of the movie (MakeProgramPath), low quality when UseLowQualityMovies
// holds. With the flag the in-battle compilation of plans 30-32 replaces index 6 (only
// index 6 has a flag form). "" for an index outside 0-12.
std::string ChooseMovieFile(bool flag, int32_t index);
std::string ChooseMovieFile(bool flag, int32_t index, bool lowQuality);

// Fewer than 2 processors, or a display below 1366 x 768.
bool UseLowQualityMovies();
bool UseLowQualityMovies(uint32_t processors, int32_t displayWidth, int32_t displayHeight);

// The machine facts UseLowQualityMovies reads; tests replace them (null restores them).
struct MovieMachine {
    uint32_t processors = 0;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
};
using MovieMachineSource = MovieMachine (*)();
void SetMovieMachineSource(MovieMachineSource source);

}  // namespace movie
