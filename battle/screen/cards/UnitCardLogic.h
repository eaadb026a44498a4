// What a battle unit card shows, worked out from the unit's values: the
// tactic panel's fill, the tactic level's digits, the icon cell of a tactic,
// the number displays (troops, or morale for a unit without troops), their
// tint, the blink of a flagged card, the side banner and the withdrawal
// shade over the face. The card's sprites (the command windows' part) draw
// what these answer.
#pragma once

#include <array>
#include <cstdint>

#include "frame/Geometry.h"

namespace battle::screen {

inline constexpr int32_t kCardFillMs = 600;
inline constexpr int32_t kCardFaceH = 60;
inline constexpr int32_t kTacticIconSheet = 3868;
inline constexpr int32_t kTacticIconW = 40, kTacticIconH = 32;

// The fill's alpha at a point of its timer (0-600 ms): timer x 255 / 600.
uint8_t CardFillAlpha(int32_t timerMs);

// One frame of the tactic panel's fill: the timer advances by the frame time;
// the panel is drawn plain at 0 and again once the timer reaches 600, filled
// in between.
enum class TacticFillStep { DrawPlain, Fill, DrawDone, Idle };
TacticFillStep AdvanceTacticFill(int32_t& timerMs, int32_t frameMs);

// The tactic level's digits (level = low 9 bits of the tactic's word / 10):
// one digit at x 48 below 10, else the tens at 44 and the units at 50.
struct TacticLevelDigits {
    int32_t count = 0;
    std::array<int32_t, 2> digit{};
    std::array<int32_t, 2> x{};
};
TacticLevelDigits LevelDigits(int32_t tacticWord);

// The icon cell of a tactic on the icon sheet (column id / 32, row id mod 32);
// false for ids outside 0-254.
bool TacticIconCell(int32_t tacticId, VxRect& cell);

// The two number displays: the troops in the first; without troops the first
// is hidden and the second shows morale / 10 (at least 1).
struct CardNumbers {
    bool first = false, second = false;
    int32_t firstValue = 0, secondValue = 0;
};
CardNumbers CardNumbersFor(int32_t troops, int32_t morale);
// The first display's tint by the unit's two display flags.
uint32_t CardNumberTint(bool firstFlag, bool secondFlag);

// The colour of a blinking card from the shared arc value v (0-100).
uint32_t CardBlinkColour(int32_t arcValue);

// The side banner picture of a side colour: 2958-2960 for colours 0-2, 2961 otherwise.
int32_t CardSideBanner(int32_t colour);

// The withdrawal wait's span T: parameter 873 when the side's set-up flags
// carry 8 (at least 1000), else parameter 208.
int32_t WithdrawalSpan(bool flag8, int32_t param873, int32_t param208);
// The face's unshaded rows while withdrawing: (T/100 - R) x 60 / (T/100),
// kept within 0-60; -1 (nothing drawn) when T / 100 is 0.
int32_t WithdrawalUnshadedRows(int32_t waitR, int32_t span);

}  // namespace battle::screen
