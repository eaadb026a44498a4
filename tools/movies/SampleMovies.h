// The sample movies: one spec per file of the program's movie table, with the segment
// boundaries the player relies on (the plan compilations' segments, the duel's scenes).
#pragma once

#include <string>
#include <vector>

#include "tools/movies/MovieWriter.h"

namespace movietools {

struct SampleMovie {
    std::string relativePath;  // with '/' separators, below the program folder
    MovieSpec spec;
};

std::vector<SampleMovie> SampleMovieTable();

}  // namespace movietools
