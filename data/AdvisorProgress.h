// The advisor's part of the game progress record (saved with it): the
// once-only explanation flags and the memory of the monthly advice.
#pragma once

#include "data/Field.h"

namespace ProgressField {
// The advisor's once-only explanations: one word each at bytes 272-332
// (index (byte - 272) / 4), set after the explanation was given.
inline constexpr FieldSpec explained = Word(68).Bool().Array(16).Name("explained");
// The advisor's memory of his monthly advice: the month from which a topic may
// speak again (0-32767) and what it named last (cities and forces 0-39;
// officers 0-1499, none for no officer).
inline constexpr FieldSpec adviceSurrenderMonth = Bits(88, 0, 15).Max(32767).Name("adviceSurrenderMonth");
inline constexpr FieldSpec adviceSurrenderForce = Bits(88, 16, 22).Max(39).Name("adviceSurrenderForce");
inline constexpr FieldSpec adviceEnemyOfficerMonth = Bits(89, 0, 15).Max(32767).Name("adviceEnemyOfficerMonth");
inline constexpr FieldSpec adviceEnemyOfficer = Bits(89, 16, 27).Max(1499).None().Name("adviceEnemyOfficer");
inline constexpr FieldSpec adviceTalentMonth = Bits(90, 0, 15).Max(32767).Name("adviceTalentMonth");
inline constexpr FieldSpec adviceTalentCity = Bits(90, 16, 22).Max(39).Name("adviceTalentCity");
inline constexpr FieldSpec adviceTreasureMonth = Bits(91, 0, 15).Max(32767).Name("adviceTreasureMonth");
inline constexpr FieldSpec adviceTreasureCity = Bits(91, 16, 22).Max(39).Name("adviceTreasureCity");
inline constexpr FieldSpec adviceLoyaltyOfficer = Bits(92, 0, 11).Max(1499).None().Name("adviceLoyaltyOfficer");
inline constexpr FieldSpec adviceLoyaltyMonth = Bits(92, 12, 27).Max(32767).Name("adviceLoyaltyMonth");
inline constexpr FieldSpec adviceAttackCity = Bits(93, 0, 6).Max(39).Name("adviceAttackCity");
inline constexpr FieldSpec adviceAttackMonth = Bits(93, 7, 22).Max(32767).Name("adviceAttackMonth");
inline constexpr FieldSpec adviceDefenceCity = Bits(93, 23, 29).Max(39).Name("adviceDefenceCity");
inline constexpr FieldSpec adviceDefenceMonth = Half(376).Max(32767).Name("adviceDefenceMonth");
inline constexpr FieldSpec adviceDistrictMonth = Half(380).Max(32767).Name("adviceDistrictMonth");
inline constexpr FieldSpec adviceTechnologyMonth = Half(382).Max(32767).Name("adviceTechnologyMonth");
inline constexpr FieldSpec adviceFoodMonth = Bits(96, 8, 23).Max(32767).Name("adviceFoodMonth");
inline constexpr FieldSpec adviceTroopsMonth = Half(388).Max(32767).Name("adviceTroopsMonth");
inline constexpr FieldSpec adviceFacilityMonth = Half(390).Max(32767).Name("adviceFacilityMonth");
inline constexpr const FieldSpec* kAdvisorFields[] = {
    &explained,          &adviceSurrenderMonth, &adviceSurrenderForce,  &adviceEnemyOfficerMonth,
    &adviceEnemyOfficer, &adviceTalentMonth,    &adviceTalentCity,      &adviceTreasureMonth,
    &adviceTreasureCity, &adviceLoyaltyOfficer, &adviceLoyaltyMonth,    &adviceAttackCity,
    &adviceAttackMonth,  &adviceDefenceCity,    &adviceDefenceMonth,    &adviceDistrictMonth,
    &adviceTechnologyMonth, &adviceFoodMonth,   &adviceTroopsMonth,     &adviceFacilityMonth};
}  // namespace ProgressField
