// The updater's own texts (UTF-8), by their numbers.
#pragma once

#include <string>

namespace renovix {

// The text of a number of the string table; "" for an unknown number.
const char* UpdaterString(int id);

// Line ends as one line feed each: CR LF and a lone CR become LF.
std::string NormaliseLineEnds(const std::string& text);

}  // namespace renovix
