// Officers of the previous title of the series: an 860-byte record, converted
// into a present officer record, a created-officer word and a biography.
#pragma once

#include <cstdint>
#include <span>

class CGameData;

inline constexpr uint32_t kPreviousTitlePersonBytes = 860;
// Where the biography text lies in the older record, and how much of it is kept.
inline constexpr uint32_t kPreviousTitleTextOffset = 268;
inline constexpr uint32_t kPreviousTitleTextKept = 583;

// The battle tactic of a previous-title officer from his character value and
// the skill id of the previous title.
int32_t MapPreviousTitleTactic(int32_t character, int32_t skillId);
// The skill flag (0-19) a previous-title skill id gives, -1 for none.
int32_t MapPreviousTitleSkill(int32_t skillId);
// Removes every CR byte of a text in place, within its first `size` bytes (up
// to its terminator); returns the new length. A CR LF pair becomes LF.
std::size_t StripCarriageReturns(char* text, std::size_t size);

// Fills the target record (its id and the fields the older record does not
// carry keep their values), sets the word's compatibility link to none and
// writes the biography text from byte 4 of the block (at most 583 bytes and a
// terminator). The text is read only inside the source record. Every value is
// passed through its field's clamp. The secret plans are drawn from the
// database's plans with a key from the officer's abilities.
void ConvertPreviousTitleOfficer(CGameData& db, uint8_t* biography, uint8_t* record, uint8_t* word,
                                 const uint8_t* source);
