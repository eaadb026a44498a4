// Small clamped writers on packed records that dialogs, command actions and
// month-end steps share: each reads the field, changes it and stores the
// result kept within the field's range; other bits of the word stay.
#pragma once

#include <cstdint>

class CObject;
class CResult;

// Word 1 (a district's money) + delta, kept within 0..10,000,000; the stored value.
int32_t AddAmount1(CObject& object, int32_t delta);
// Word 2 (a force's points) + delta, kept within 0..9,999; the stored value.
int32_t AddPoints(CObject& object, int32_t delta);
// Facility design id (word 0 bits 17-23): -1 none (127), at most 39, at least 0.
void SetResultHouseDesign(CResult& result, int32_t design);
// Officer id (word 1 bits 0-11): -1 none (4095), at most 1499, at least 0.
void SetResultOfficer(CResult& result, int32_t officer);
// Result kind (word 1 bits 12-16): -1 none (31), at most 15, at least 0.
void SetResultKind(CResult& result, int32_t kind);
