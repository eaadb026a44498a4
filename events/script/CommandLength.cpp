/*
 * Works out how many bytes a script command takes. A table built at compile time gives each opcode
 * a length rule; the command length applies that rule, measuring texts where there are any, and
 * the block walk adds up the results until the end word. Nothing is kept between calls. A result
 * of 0 means failure throughout, which is unambiguous because the shortest command and the
 * shortest padded text both take 4 bytes.
 */
#include "events/script/CommandLength.h"

#include <cstring>

namespace {

// How a command's length follows from its words.
enum class Len : uint8_t {
    Four,      // 4 bytes
    Eight,     // 8 bytes
    Twelve,    // 12 bytes
    // The word counts in the rules from here to Word1 include the command word itself: a Bits8
    // count of 5 makes the whole command 20 bytes.
    Bits8,     // bits 8-31 in words
    Bits9,     // bits 9-31
    Bits11,    // bits 11-31
    Bits19,    // bits 19-31
    Bits20,    // bits 20-31
    Word1,     // word 1 bits 0-14
    Store,     // 8, or 12 with source kind 3
    OneText,   // command word and one text
    ThreeText, // command word and three texts
    Choice,    // bits 8-15 texts
};

// Opcodes 7 and 9 fall to Four here, but the length function handles them before it looks at the
// table.
constexpr Len RuleOf(int op) {
    switch (op) {
        case 2: case 14: case 15: return Len::Bits8;
        case 4: case 5: return Len::Bits19;
        case 6: return Len::Bits9;
        case 10: case 11: return Len::Bits20;
        case 16: return Len::Store;
        case 17: case 18: case 19: case 76: return Len::OneText;
        case 103: return Len::ThreeText;
        case 20: return Len::Choice;
        case 21: case 22: case 23: case 24: return Len::Word1;
        case 27: return Len::Bits11;
        case 33: case 45: case 49: case 50: case 92: case 96: case 104: case 105: case 110: return Len::Eight;
        case 38: case 102: return Len::Twelve;
        default: return Len::Four;
    }
}

struct RuleTable {
    Len rules[256];
    constexpr RuleTable() : rules() {
        for (int op = 0; op < 256; ++op) rules[op] = RuleOf(op);
    }
};
constexpr RuleTable kRules;

inline Len Rule(uint8_t op) { return kRules.rules[op]; }

}  // namespace

uint32_t ScriptTextLength(std::span<const uint8_t> bytes, std::size_t pos) {
    if (pos >= bytes.size()) return 0;
    const void* nul = std::memchr(bytes.data() + pos, 0, bytes.size() - pos);
    if (!nul) return 0;
    const std::size_t len = static_cast<std::size_t>(static_cast<const uint8_t*>(nul) - (bytes.data() + pos));
    // Padding leaves room for at least one NUL: 3 characters take 4 bytes, 4 take 8. Padding cut
    // off by the end of the span fails even when the NUL itself is inside.
    const uint32_t padded = PaddedTextBytes(len);
    return pos + padded <= bytes.size() ? padded : 0;
}

uint32_t ScriptCommandLength(std::span<const uint8_t> block, std::size_t pos, bool inSwitch) {
    // The position is compared first because the unsigned subtraction would wrap if it lay past
    // the end.
    if (pos > block.size() || block.size() - pos < 4) return 0;
    const uint32_t w = LoadScriptWord(block.data() + pos);
    const uint8_t op = static_cast<uint8_t>(w);
    uint64_t len = 4;
    if (inSwitch && op != 0 && op != 7 && op != 9) {
        len = 4;
    } else if (op == 7) {
        len = inSwitch ? static_cast<uint64_t>(w >> 9) * 4 : 4;
    } else if (op == 9) {
        len = inSwitch ? static_cast<uint64_t>(w >> 19) * 4 : 4;
    } else {
        const std::span<const uint8_t> rest = block.subspan(pos);
        switch (Rule(op)) {
            case Len::Four: len = 4; break;
            case Len::Eight: len = 8; break;
            case Len::Twelve: len = 12; break;
            case Len::Bits8: len = static_cast<uint64_t>(w >> 8) * 4; break;
            case Len::Bits9: len = static_cast<uint64_t>(w >> 9) * 4; break;
            case Len::Bits11: len = static_cast<uint64_t>(w >> 11) * 4; break;
            case Len::Bits19: len = static_cast<uint64_t>(w >> 19) * 4; break;
            case Len::Bits20: len = static_cast<uint64_t>(w >> 20) * 4; break;
            case Len::Word1:
                if (rest.size() < 8) return 0;
                len = static_cast<uint64_t>(LoadScriptWord(rest.data() + 4) & 0x7FFFu) * 4;
                break;
            case Len::Store: len = ((w >> 8) & 3u) == 3 ? 12 : 8; break;
            case Len::OneText:
            case Len::ThreeText:
            case Len::Choice: {
                // A choice with texts of 2, 4 and 7 bytes gives 4 + 4 + 8 + 8 = 24; one with no
                // texts is just its 4-byte word.
                const uint32_t texts = Rule(op) == Len::OneText ? 1 : Rule(op) == Len::ThreeText ? 3 : ((w >> 8) & 0xFFu);
                std::size_t at = 4;
                for (uint32_t i = 0; i < texts; ++i) {
                    const uint32_t t = ScriptTextLength(rest, at);
                    if (t == 0) return 0;
                    at += t;
                }
                len = at;
                break;
            }
        }
    }
    // A count field of 0 ends here as a failure, so a caller that adds up lengths moves forward on
    // every success.
    if (len < 4 || len > block.size() - pos) return 0;
    return static_cast<uint32_t>(len);
}

std::size_t MeasureScriptBlock(std::span<const uint8_t> bytes) {
    std::size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        if ((LoadScriptWord(bytes.data() + pos) & 0xFFu) == 0) return pos + 4;
        // Opcodes 7 and 9 count 4 here because inSwitch stays false. A block of opcodes 33 and 12
        // and the end word measures 8 + 4 + 4 = 16.
        const uint32_t len = ScriptCommandLength(bytes, pos);
        if (len == 0) return 0;
        pos += len;
    }
    return 0;
}
