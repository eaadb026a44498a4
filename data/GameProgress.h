// Fields of the two blocks the database owns itself: the 668-byte scenario
// header (section 149) and the 788-byte game progress record (section 137).
#pragma once

#include "data/Field.h"

namespace ScenarioHeaderField {
inline constexpr FieldSpec scenarioNumber = Byte(0).Signed().Range(-128, 127).Name("scenarioNumber");
inline constexpr FieldSpec scenarioKind = Bits(0, 8, 11).Signed().Range(-8, 7).Name("scenarioKind");
inline constexpr FieldSpec startYear = Bits(0, 12, 21).Signed().Range(-512, 511).Name("startYear");
inline constexpr FieldSpec startMonthOffset = Bits(0, 22, 26).Signed().Range(-16, 15).Name("startMonthOffset");
// The title from byte 4; a save header keeps at most 21 bytes of it.
inline constexpr TextSpec title = Text(4, 22, "title");
// The placement flags of the user's officers before a game, the byte after the start map's 40
// colour words: with bit 0 every user officer is placed as grown up and whatever his death
// year (a scenario that gathers officers of every age).
inline constexpr FieldSpec placementFlags = Byte(652).Name("placementFlags");
inline constexpr FieldSpec placesEveryAge = Bits(163, 0, 0).Name("placesEveryAge");
inline constexpr const FieldSpec* kAll[] = {&scenarioNumber, &scenarioKind, &startYear, &startMonthOffset, &placementFlags};
}  // namespace ScenarioHeaderField

namespace ProgressField {
inline constexpr FieldSpec monthCounter = Half(0).Signed().Max(32767).Name("monthCounter");
inline constexpr FieldSpec gamePhase = Bits(0, 16, 18).Max(7).Name("gamePhase");
inline constexpr FieldSpec difficulty = Bits(0, 16, 18).Max(2).Name("difficulty");
// The AI option as the strategic AI's gates read it: the same bits, signed.
inline constexpr FieldSpec aiOption = Bits(0, 16, 18).Signed().Range(-4, 3).Name("aiOption");
inline constexpr FieldSpec lifespanMode = Bits(0, 19, 21).Signed().Range(-4, 3).Name("lifespanMode");
inline constexpr FieldSpec deathInBattle = Bits(0, 22, 24).Max(2).Name("deathInBattle");
inline constexpr FieldSpec progressMode = Bits(1, 6, 7).Name("progressMode");
// The save comment (at most 81 bytes and a zero byte).
inline constexpr TextSpec saveComment = Text(12, 82, "saveComment");
// Play time in seconds.
inline constexpr FieldSpec playTime = Word(24).Name("playTime");
inline constexpr FieldSpec saveFormat = Byte(100).Signed().Range(-128, 127).Name("saveFormat");
// The game salt of SeededRandom: bits 8-23 of the word at byte 100, read signed.
inline constexpr FieldSpec gameSalt = Bits(25, 8, 23).Signed().Max(32767).Name("gameSalt");
inline constexpr FieldSpec forceOrder = Word(26).Range(0, 39).None().Array(40).Links(FieldLink::Force).Name("forceOrder");
inline constexpr FieldSpec emperor = Bits(66, 0, 11).Max(1499).None().Links(FieldLink::Officer).Name("emperor");
inline constexpr FieldSpec coalitionTarget = Bits(66, 12, 18).Max(39).None().Links(FieldLink::Force).Name("coalitionTarget");
inline constexpr FieldSpec coalitionMonths = Bits(66, 19, 26).Signed().Range(-128, 127).Name("coalitionMonths");
// Set: the month end raises lagging stipends by itself; clear: it asks the player.
inline constexpr FieldSpec stipendOption = Bits(66, 27, 27).Bool().Name("stipendOption");
inline constexpr FieldSpec difficultyCode = Bits(66, 28, 31).Name("difficultyCode");
inline constexpr FieldSpec hisakuUseCounts = Word(98).Max(100).Array(60).Name("hisakuUseCounts");
inline constexpr FieldSpec petitionOffers = Word(158).Range(0, INT32_MAX).None().Array(6).Name("petitionOffers");
inline constexpr FieldSpec petitionMarks = Word(164).Bool().Array(6).Name("petitionMarks");
inline constexpr FieldSpec hisakuUseTotal = Bits(170, 0, 12).Max(2000).Name("hisakuUseTotal");
// The month counter when the last talent promotion ended (written 0-2047, read signed).
inline constexpr FieldSpec lastPromotionMonth = Bits(170, 13, 28).Signed().Range(0, 2047).Name("lastPromotionMonth");
// Set when the new game was started without talent promotion.
inline constexpr FieldSpec talentPromotionOff = Bits(171, 16, 16).Bool().Name("talentPromotionOff");
// The month counter at the last special visit (written 0-2047, read signed).
inline constexpr FieldSpec lastVisitMonth = Half(684).Signed().Range(0, 2047).Name("lastVisitMonth");
inline constexpr FieldSpec flagBits = Word(193).RawBits().Name("flagBits");
// Months until a foreign tribe may approach the player again.
// The income-levels word (the word after the player's officer and force): the gold, food
// and recruitment levels of the running game (0 standard, 1 own force more, 2 others more,
// 3 more), read signed.
inline constexpr FieldSpec goldIncomeLevel = Bits(67, 0, 3).Signed().Range(0, 3).Name("goldIncomeLevel");
inline constexpr FieldSpec foodIncomeLevel = Bits(67, 4, 7).Signed().Range(0, 3).Name("foodIncomeLevel");
inline constexpr FieldSpec recruitmentLevel = Bits(67, 8, 11).Signed().Range(0, 3).Name("recruitmentLevel");
inline constexpr FieldSpec tribeApproachCooldown = Word(172).Max(32767).Name("tribeApproachCooldown");
inline constexpr const FieldSpec* kAll[] = {&monthCounter, &gamePhase, &difficulty, &lifespanMode, &deathInBattle,
                                            &progressMode, &playTime, &saveFormat, &gameSalt, &forceOrder, &emperor,
                                            &coalitionTarget, &coalitionMonths, &stipendOption, &difficultyCode, &hisakuUseCounts,
                                            &petitionOffers, &petitionMarks, &hisakuUseTotal, &lastPromotionMonth,
                                            &talentPromotionOff, &flagBits, &tribeApproachCooldown, &lastVisitMonth};
}  // namespace ProgressField

// The save format this version writes into saveFormat.
inline constexpr int32_t kCurrentSaveFormat = 2;
