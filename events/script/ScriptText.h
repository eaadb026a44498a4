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

#include "rules/core/RuleRequest.h"

struct ScriptEnv;
class CGameData;

inline constexpr std::size_t kScriptTextLimit = 2047;

// The two-byte Shift-JIS hiragana for a half-width katakana code 0xA6-0xDD; 0 otherwise.
uint16_t ToFullWidthKana(uint32_t code);
// The nine tag slots a script text's messages see, as a request without its
// message id: slot i names the record of variable 64+i (officer), 90+i (city),
// 99+i (district), 108+i (force) or 117+i (item), the last that names one;
// its number is variable 38+i and its text register i+1. The speaker and the
// listener take the records of slots 0 and 1.
RuleRequest BuildMessageTags(ScriptEnv& env, int32_t speaker, int32_t listener);
// The text of a message with every tag, number and text of the slots.
std::string BuildTaggedMessage(CGameData& db, int32_t messageId, const RuleRequest& tags);
std::string ExpandScriptText(ScriptEnv& env, std::string_view raw, const RuleRequest& tags);
std::string PrepareScriptText(ScriptEnv& env, int32_t speaker, int32_t listener, std::string_view raw);
