/*
 * Turns a fixed table of rows into recollection entries of one force. The whole list is reset
 * first, then the force's cities and officers are gathered from the game data and dealt out to the
 * rows by row number, so the same world gives the same entries.
 */
#include "tools/world/RecollectionFixture.h"

#include <cstring>
#include <vector>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "rules/officers/Recollection.h"

namespace {

// Region 0 (1), region 3 (3), twenty cities (7), officers joining and rising (8, 9), a
// rival's fall (10), the unification (12), a ruler's rank (13), a kingdom title (14) and
// the land made one (25).
constexpr std::array<RecollectionFixtureEntry, kRecollectionFixtureEntries> kRows{{
    {10, 0, true},
    {1, 3000, true},
    {8, 3004, false},
    {3, 3010, false},
    {9, 3020, true},
    {13, 3030, false},
    {7, 3040, true},
    {14, 3050, true},
    {12, 3060, true},
    {25, 3061, true},
}};

// Kinds 1, 3 and 7 of the table are left out; their entries get officer -1.
bool IsOfficerKind(int32_t kind) { return kind == 8 || kind == 9 || kind == 10 || kind == 13 || kind == 14 || kind == 12 || kind == 25; }

}  // namespace

const std::array<RecollectionFixtureEntry, kRecollectionFixtureEntries>& RecollectionFixtureRows() { return kRows; }

void MakeRecollectionFixture(CGameData& db, int32_t force) {
    CKaisouDataElement& list = db.GetKaisouDataElement();
    std::memset(list.Block().data(), 0, list.Block().size());
    for (uint32_t i = 0; i < static_cast<uint32_t>(kRecollectionSlots); ++i) {
        CKaisouData& e = *list.GetKaisouData(i);
        e.Set(RecollectionField::slot, static_cast<int32_t>(i));
        // After the clearing every kind would read 0, so the slots past the fixture's rows are set
        // to -1 here.
        e.Set(KaisouDataField::kaisouKind, -1);
    }
    std::vector<int32_t> cities, officers;
    CCityElement& cityList = db.GetCityElement();
    for (uint32_t c = 0; c < 40; ++c)
        if (cityList.GetCity(c)->GetForceId() == force) cities.push_back(static_cast<int32_t>(c));
    for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p) {
        const CPerson* person = db.GetPersonElement().GetPerson(p);
        if (person && person->IsValid() && person->GetForceId() == force) officers.push_back(static_cast<int32_t>(p));
    }
    const uint8_t* header = db.ScenarioHeader().data();
    const int32_t startYear = ReadField(header, ScenarioHeaderField::startYear);
    const int32_t startMonth = ReadField(header, ScenarioHeaderField::startMonthOffset);
    // Month m of the scenario lies in year floor((m + start month) / 12) + start year: the
    // first entry falls in year -1.
    const int32_t first = -12 * (startYear + 1) - startMonth;
    for (int i = 0; i < kRecollectionFixtureEntries; ++i) {
        const RecollectionFixtureEntry& row = kRows[static_cast<std::size_t>(i)];
        CKaisouData& e = *list.GetKaisouData(static_cast<uint32_t>(i));
        e.Set(KaisouDataField::kaisouKind, row.kind);
        e.Set(RecollectionField::month, first + row.monthsAfter);
        e.Set(RecollectionField::force, force);
        e.Set(RecollectionField::flag, row.flag ? 1 : 0);
        // Wraps round when there are fewer cities than rows: with three cities, rows 0, 3, 6 and 9
        // share the first. A force without cities gets -1.
        e.Set(RecollectionField::city, cities.empty() ? -1 : cities[static_cast<std::size_t>(i) % cities.size()]);
        // Picked by row number, not by a count of officer rows: with four officers, row 2 takes
        // the third and row 4 the first.
        e.Set(RecollectionField::officer,
              IsOfficerKind(row.kind) && !officers.empty() ? officers[static_cast<std::size_t>(i) % officers.size()] : -1);
        e.Set(RecollectionField::number, i + 1);
        // One word for each city held, indexed by city id; the others stay 0 from the clearing
        // above.
        for (int32_t c : cities) e.Set(RecollectionField::cityWords, 1, c);
    }
}
