// Whether the movie decoding libraries have been opened in this process. The libraries
// are opened at the first movie; a start that plays none (a headless one) maps none.
#pragma once

#include <string>

namespace movie {

// Opens the libraries (once); false with the reason when they cannot be used.
bool LoadMovieLibraries(std::string* error = nullptr);
bool AreMovieLibrariesLoaded();

// The shared-library names the program opens (set at build time).
const char* MovieLibraryName(int which);  // 0 avformat, 1 avcodec, 2 avutil, 3 swscale

}  // namespace movie
