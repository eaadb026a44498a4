// The updater's own texts (UTF-8), by their numbers.
#pragma once

#include <string>

namespace renovix {

// The text of a number of the string table; "" for an unknown number.
const char* UpdaterString(int id);

}  // namespace renovix
