// The engine system's one lock, shared by the system object, the locked
// allocators and the safe resources. Exists before the engine starts and is
// never destroyed. Internal to the engine library.
#pragma once

#include <mutex>

namespace zngl::detail {

std::recursive_mutex& SystemMutex();

}  // namespace zngl::detail
