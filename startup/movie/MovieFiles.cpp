/*
 * Picks the file a movie is played from: index and flag select a table entry, the machine selects
 * its low- or high-quality name, and MakeProgramPath turns that into a path. The machine's facts
 * come from SystemMachine unless another source was set, and they are asked for anew at each
 * choice made without a given quality.
 */
#include "startup/movie/MovieFiles.h"

#include <thread>

#include "frame/DisplayMode.h"
#include "frame/system/Paths.h"

namespace movie {
namespace {

struct MovieFilePair {
    const char* low;
    const char* high;
};

// The duel movies have one quality.
constexpr MovieFilePair kMovieFiles[kMovieTableEntries] = {
    {"movie\\Common\\LOGO_company_Low.wmv", "movie\\Common\\LOGO_company_High.wmv"},
    {"movie\\Common\\LOGO_series_Low.wmv", "movie\\Common\\LOGO_series_High.wmv"},
    {"QZ\\movie\\Common\\op_Low.wmv", "QZ\\movie\\Common\\op_High.wmv"},
    {"QZ\\movie\\Common\\ed_Low.wmv", "QZ\\movie\\Common\\ed_High.wmv"},
    {"QZ\\movie\\Strategy\\MVS_01_Low.wmv", "QZ\\movie\\Strategy\\MVS_01_High.wmv"},
    {"QZ\\movie\\Battle\\MVS_00_Low.wmv", "QZ\\movie\\Battle\\MVS_00_High.wmv"},
    {"movie\\Battle\\MVS_02_Low.wmv", "movie\\Battle\\MVS_02_High.wmv"},
    {"movie\\Battle\\MVJ_00_Low.wmv", "movie\\Battle\\MVJ_00_High.wmv"},
    {"movie\\Battle\\MVJ_01_Low.wmv", "movie\\Battle\\MVJ_01_High.wmv"},
    {"movie\\Battle\\MVI_MM.wmv", "movie\\Battle\\MVI_MM.wmv"},
    {"movie\\Battle\\MVI_MF.wmv", "movie\\Battle\\MVI_MF.wmv"},
    {"movie\\Battle\\MVI_FM.wmv", "movie\\Battle\\MVI_FM.wmv"},
    {"movie\\Battle\\MVI_FF.wmv", "movie\\Battle\\MVI_FF.wmv"},
    {"QZ\\movie\\Battle\\MVS_03_Low.wmv", "QZ\\movie\\Battle\\MVS_03_High.wmv"},
};

// Facts that cannot be found out stay 0 (hardware_concurrency also gives 0 when it does not know),
// which makes UseLowQualityMovies choose the low quality.
MovieMachine SystemMachine() {
    MovieMachine m;
    m.processors = std::thread::hardware_concurrency();
    if (!GetChosenDisplaySize(m.displayWidth, m.displayHeight)) m.displayWidth = m.displayHeight = 0;
    return m;
}

MovieMachineSource gMachine = nullptr;

}  // namespace

const char* MovieFileName(int32_t entry, bool lowQuality) {
    if (entry < 0 || entry >= kMovieTableEntries) return "";
    return lowQuality ? kMovieFiles[entry].low : kMovieFiles[entry].high;
}

bool UsesFlagForm(int32_t index, int32_t planId) { return index == kMoviePlansBattle && planId >= 30 && planId <= 32; }

// The flag counts for index 6 alone: there it gives entry 13, while index 9 stays entry 9. Entry
// 13 cannot be asked for as an index, since the test stops at 12.
std::string ChooseMovieFile(bool flag, int32_t index, bool lowQuality) {
    if (index < 0 || index >= kMovieCount) return {};
    const int32_t entry = flag && index == kMoviePlansBattle ? kMovieFlagEntry : index;
    return MakeProgramPath(MovieFileName(entry, lowQuality));
}

std::string ChooseMovieFile(bool flag, int32_t index) { return ChooseMovieFile(flag, index, UseLowQualityMovies()); }

// One shortfall is enough: 1920 x 720 is low for its height, while exactly 1366 x 768 with 2
// processors is high.
bool UseLowQualityMovies(uint32_t processors, int32_t displayWidth, int32_t displayHeight) {
    return processors < 2 || displayWidth < 1366 || displayHeight < 768;
}

bool UseLowQualityMovies() {
    const MovieMachine m = gMachine ? gMachine() : SystemMachine();
    return UseLowQualityMovies(m.processors, m.displayWidth, m.displayHeight);
}

void SetMovieMachineSource(MovieMachineSource source) { gMachine = source; }

}  // namespace movie
