/*
 * Works out card values by plain integer arithmetic, with no state of its own. The fill timer
 * belongs to the caller: AdvanceTacticFill moves it on and CardFillAlpha turns it into an alpha.
 */
#include "battle/screen/cards/UnitCardLogic.h"

#include <algorithm>

namespace battle::screen {

uint8_t CardFillAlpha(int32_t timerMs) {
    return static_cast<uint8_t>(std::clamp(timerMs, 0, kCardFillMs) * 255 / kCardFillMs);
}

// DrawDone comes once, on the frame that reaches 600; after that the answer is Idle. From 590, a
// 16 ms frame stops at 600. A negative frame time counts as 0.
TacticFillStep AdvanceTacticFill(int32_t& timerMs, int32_t frameMs) {
    if (timerMs >= kCardFillMs) return TacticFillStep::Idle;
    const int32_t before = timerMs;
    timerMs = std::min(kCardFillMs, timerMs + std::max(frameMs, 0));
    if (before == 0 && timerMs == 0) return TacticFillStep::DrawPlain;
    if (timerMs >= kCardFillMs) return TacticFillStep::DrawDone;
    return before == 0 ? TacticFillStep::DrawPlain : TacticFillStep::Fill;
}

TacticLevelDigits LevelDigits(int32_t tacticWord) {
    // Nine bits hold at most 511, so the level never passes 51 and two digits are enough. A word
    // of 345 gives level 34.
    const int32_t level = (tacticWord & 0x1FF) / 10;
    TacticLevelDigits d;
    if (level < 10) {
        d.count = 1;
        d.digit[0] = level;
        d.x[0] = 48;
    } else {
        d.count = 2;
        d.digit = {level / 10 % 10, level % 10};
        d.x = {44, 50};
    }
    return d;
}

bool TacticIconCell(int32_t tacticId, VxRect& cell) {
    // On false the cell is left untouched. Id 70 lies in column 2, row 6, at (80, 192).
    if (tacticId < 0 || tacticId > 254) return false;
    cell = {tacticId / 32 * kTacticIconW, tacticId % 32 * kTacticIconH, kTacticIconW, kTacticIconH};
    return true;
}

CardNumbers CardNumbersFor(int32_t troops, int32_t morale) {
    CardNumbers n;
    if (troops > 0) {
        n.first = true;
        n.firstValue = troops;
    } else {
        n.second = true;
        n.secondValue = std::max(1, morale / 10);
    }
    return n;
}

uint32_t CardNumberTint(bool firstFlag, bool secondFlag) {
    if (firstFlag) return 0x40361C28u;
    if (secondFlag) return 0x40263C40u;
    return 0x40403F3Au;
}

uint32_t CardBlinkColour(int32_t v) {
    // The level climbs from 64 and is held at 127 from v = 99 on. At v = 50 it is 96, giving
    // 0x40606060.
    const uint32_t b = v < 99 ? static_cast<uint32_t>(64 + 64 * std::max(v, 0) / 100) : 127u;
    return b * 0x010101u + 0x40000000u;
}

int32_t CardSideBanner(int32_t colour) { return colour >= 0 && colour <= 2 ? 2958 + colour : 2961; }

int32_t WithdrawalSpan(bool flag8, int32_t param873, int32_t param208) {
    if (flag8) return param873 >= 1000 ? param873 : 1000;
    return param208;
}

int32_t WithdrawalUnshadedRows(int32_t waitR, int32_t span) {
    const int32_t steps = span / 100;
    if (steps == 0) return -1;
    // The wait counts in hundredths of the span's unit scale, that is, steps of 100: span 1000 and
    // wait 4 leave (10 - 4) x 60 / 10 = 36 rows. A wait longer than the span is clamped to 0.
    const int64_t rows = (int64_t{steps} - waitR) * kCardFaceH / steps;
    return static_cast<int32_t>(std::clamp<int64_t>(rows, 0, kCardFaceH));
}

}  // namespace battle::screen
