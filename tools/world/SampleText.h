// The sample data's texts are written in UTF-8 in the generators' sources and stored as
// Shift-JIS. A character Shift-JIS cannot hold would silently become '?' on screen, so the
// generators convert strictly and stop, naming the text, at the first one.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"

namespace world {

inline std::string SampleSjis(std::string_view utf8) {
    std::string out;
    if (!platform::TryUtf8ToSjis(utf8, out)) {
        std::fprintf(stderr, "sample text \"%.*s\" holds a character Shift-JIS cannot hold\n",
                     static_cast<int>(utf8.size()), utf8.data());
        std::abort();
    }
    return out;
}

}  // namespace world
