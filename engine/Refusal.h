// The refusal of a check that explains itself on request.
#pragma once

#include <string>
#include <utility>

namespace zngl {

// Stores `text` in `*why` when the caller asked for a reason, and returns false:
// "return Fail(why, "bad size");".
inline bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace zngl
