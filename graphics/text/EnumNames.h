// Display names of the game's enumerated values, as Shift-JIS texts. Each returns a
// static text (never null); a value outside the table gives the text its comment names.
// The Format... helpers write into the ring of temporary strings (RingStringBuffer.h).
#pragma once

#include <cstdint>

const char* GetCityTypeName(int type);             // 0-5; else ""
const char* GetRegionName(int region);             // 0-5; else "－"
const char* GetSpecialTroopName(int kind);         // 0-6; else ""
const char* GetAttackPolicyName(int index);        // 0-3; else ""
const char* GetTransportPolicyName(int index);     // 0-2; else ""
const char* GetTroopKindName(int kind);            // 0-3; else ""
const char* GetCityTechCategoryName(int category); // 0-4; else ""
const char* GetForceGoalName(int goal);            // 0-2; else ""
const char* GetHisakuKindName(int kind);           // 0-3; else ""
const char* GetSkillShortName(int skill);          // 0-19; else ""
const char* GetItemKindName(int kind);             // 0-22; else "－"
const char* GetItemEffectName(int kind);           // 0-6; else " "
const char* FormatItemEffect(int kind, int32_t amount);  // amount < 0: GetItemEffectName; else ring text; other kinds " "
const char* GetForeignerStateName(int state);      // 0-3; else ""
const char* GetSpecialAttackName(int attack);      // 0-7; else ""
const char* GetGradeName(int grade);               // 0-4; else ""
const char* GetPersonParamName(int parameter);     // 0-7; else ""
inline const char* GetPersonParamName(int parameter, const void* /*officer*/) { return GetPersonParamName(parameter); }
// With yesNo: 0 "なし", 1-6 "あり"; without: the seven steps 0-6; outside 0-6 "なし".
const char* GetChanceLevelName(int level, int yesNo);
const char* GetSexName(int sex);                   // 0-1; else ""
const char* GetPersonStatusName(int status);       // 0-5; else ""
const char* GetDeathCauseName(int cause);          // 0-1; else ""
const char* GetRatingGradeName(int grade);         // 0-3; else ""
const char* GetSalaryTrendName(int trend);         // 0 "感謝", 1 "", 2 "不満"; else "－"
const char* GetOfficerCommandName(int command);    // 0-14; 255 ""; else "－"
const char* GetVoiceToneName(int tone);            // generic voices 0-13; else ""
const char* GetVoiceTypeName(int voice);           // generic voices 0-13; else ""
const char* GetHealthName(int health);             // 0-2; else ""
const char* GetNegotiationKindName(int kind);      // 0-14; else "なし"
const char* GetRangeKindName(int kind);            // 0-3; else ""
const char* GetRangeShapeName(int shape);          // 0-1; else ""
const char* GetRiskLevelName(int level);           // 0-2; else ""
const char* GetTechniqueKindName(int kind);        // 0-4; else ""
const char* GetDamageKindName(int kind);           // 0-1; else ""
const char* GetItemPictureGroupName(int group);    // 0-1; else ""
const char* GetPortraitCategoryName(int category); // 0-17; else "－"
const char* GetScenarioTitle(int scenario);        // 0-9, in scenario order; else "－"
const char* GetMarkOrCrossText(int flag);          // "○" / "×"
const char* GetMarkOrBlankText(int flag);          // "○" / ""
const char* GetMarkText(int flag);                 // "○" / "×"
