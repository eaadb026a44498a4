/*
 * Writes single fields of packed records, testing first that the object has a record behind it;
 * without one nothing is written and the two adders return 0.
 */
#include "data/RecordAdders.h"

#include "data/Object.h"
#include "data/RuleTables.h"

namespace {
constexpr FieldSpec kAmount1 = Word(1).Max(10000000);
constexpr FieldSpec kPoints = Word(2).Max(9999);
}  // namespace

int32_t AddAmount1(CObject& object, int32_t delta) { return object.Record() ? object.Add(kAmount1, delta) : 0; }

// The stored sum stops at the ends of the range: 9,990 points plus 20 gives 9,999.
int32_t AddPoints(CObject& object, int32_t delta) { return object.Record() ? object.Add(kPoints, delta) : 0; }

void SetResultHouseDesign(CResult& result, int32_t design) {
    if (result.Record()) result.Set(ResultField::resultDesignId, design);
}

void SetResultOfficer(CResult& result, int32_t officer) {
    if (result.Record()) result.Set(ResultField::resultPersonId, officer);
}

void SetResultKind(CResult& result, int32_t kind) {
    if (result.Record()) result.Set(ResultField::resultState, kind);
}
