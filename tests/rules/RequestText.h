// The readable text the test worlds give a rule request, "m5038 C3@0 n0=2 t0=abc":
// the message id, the tagged records (kind letter, id, slot), the non-zero
// numbers and the non-empty texts. Each world names the record kinds it tells
// apart: letter(kind) gives the letter of a kind.
#pragma once

#include <cstddef>
#include <string>

#include "rules/core/RuleRequest.h"

template <class KindLetter>
std::string RecordedRequestText(const RuleRequest& r, KindLetter letter) {
    std::string s = "m" + std::to_string(r.messageId);
    for (int i = 0; i < r.tagCount; ++i) {
        const RecordTag& t = r.tags[static_cast<std::size_t>(i)];
        s += " " + std::string(1, letter(t.kind)) + std::to_string(t.id) + "@" + std::to_string(t.slot);
    }
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (r.numbers[static_cast<std::size_t>(i)] != 0)
            s += " n" + std::to_string(i) + "=" + std::to_string(r.numbers[static_cast<std::size_t>(i)]);
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (r.GetText(i)[0] != 0) s += " t" + std::to_string(i) + "=" + r.GetText(i);
    return s;
}
