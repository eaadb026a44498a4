// Script text expansion. Escapes (a backslash, a character, fixed hex digits):
//   \#nnnn officer name (bits 0-10 code, 11-13 form: full, given, family)
//   \$nnn and \1nnn text register, \%nnn message 25000+n (and its voice),
//   \+nnn variable ("%w" below 10), \F city, \M district viceroy, \U force
//   ruler, \g item, \l kingdom, \x officer, \{ rank (by object code).
// Half-width katakana become full-width hiragana. An expansion is cut at the
// last whole character within 2047 bytes (one log line).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/Object.h"

struct ScriptEnv;
class CGameData;

inline constexpr std::size_t kScriptTextLimit = 2047;

// The nine tag slots a script text's messages see.
struct ScriptMessageTags {
    struct Slot {
        RecordKind kind = RecordKind::Person;
        int32_t id = -1;
        int32_t number = 0;
        std::string text;
    };
    std::array<Slot, 9> slots;
};

// The two-byte Shift-JIS hiragana for a half-width katakana code 0xA6-0xDD; 0 otherwise.
uint16_t ToFullWidthKana(uint32_t code);
// Tag slot i from variables 64+i (officer), 90+i, 99+i, 108+i, 117+i (each
// replacing the previous when it names a record), number 38+i, register i+1;
// the speaker and listener take slots 0 and 1.
ScriptMessageTags BuildMessageTags(ScriptEnv& env, int32_t speaker, int32_t listener);
// The text of a message with the first four tag slots and two numbers.
std::string BuildTaggedMessage(CGameData& db, int32_t messageId, const ScriptMessageTags& tags);
std::string ExpandScriptText(ScriptEnv& env, std::string_view raw, const ScriptMessageTags& tags);
std::string PrepareScriptText(ScriptEnv& env, int32_t speaker, int32_t listener, std::string_view raw);
