/*
 * Stores the goal a force pursues and hands out kingdom titles. A goal is a mode (0 none, 1 a
 * target force, 2 a list of cities) with a force field and 40 city entries, and the setters empty
 * the part that belongs to the mode being left. ListTargetCities turns whichever mode is stored
 * into plain city ids, and MarkForceTargetCities builds its flags from that list. Titles are not
 * kept in a table of their own: a title is free when no living force carries it.
 */
#include "rules/forces/ForceGoals.h"

#include <algorithm>
#include <array>

#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "rules/core/SeededRandom.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/HistoricalCourse.h"

namespace {

// The force's preferred kingdom title (-1 none), byte 796 of the force record.
constexpr FieldSpec kPreferredKingdom = Byte(796).Signed();
constexpr int kTargetEntries = 40;

CForce* LiveForce(CGameData& db, int32_t id) {
    CForce* f = id >= 0 ? db.GetForceElement().Get(static_cast<uint32_t>(id)) : nullptr;
    return f && f->IsValid() ? f : nullptr;
}

void ClearTargetCities(CForce& f) {
    // -1 marks a free entry; AddForceTargetCity looks for this value when it places a city.
    for (int i = 0; i < kTargetEntries; ++i) f.SetState(ForceStateField::cityPerForce, -1, i);
}

}  // namespace

void SetForceTargetForce(CGameData& db, int32_t force, int32_t target) {
    CForce* f = LiveForce(db, force);
    if (!f) return;
    // A force already in mode 1 just gets its target replaced; the city entries are left as they
    // are.
    if (f->GetState(ForceStateField::goal) != 1) {
        ClearTargetCities(*f);
        f->SetState(ForceStateField::goal, 1);
    }
    f->SetState(ForceStateField::goalForce, target);
}

void AddForceTargetCity(CGameData& db, int32_t force, int32_t city) {
    CForce* f = LiveForce(db, force);
    if (!f || city < 0 || city >= 40) return;
    if (f->GetState(ForceStateField::goal) != 2) {
        f->SetState(ForceStateField::goal, 2);
        f->SetState(ForceStateField::goalForce, -1);
        ClearTargetCities(*f);
    }
    // The whole list is searched for the city before a free entry is used. With entries -1, 7 a
    // single combined pass would put a second 7 into the first entry.
    for (int i = 0; i < kTargetEntries; ++i)
        if (f->GetState(ForceStateField::cityPerForce, i) == city) return;
    for (int i = 0; i < kTargetEntries; ++i)
        if (f->GetState(ForceStateField::cityPerForce, i) == -1) {
            f->SetState(ForceStateField::cityPerForce, city, i);
            return;
        }
}

void EndForceTargets(CGameData& db, int32_t force, bool onlyWhenSet) {
    CForce* f = LiveForce(db, force);
    if (!f || (onlyWhenSet && f->GetState(ForceStateField::goal) == 0)) return;
    f->SetState(ForceStateField::goal, 0);
    f->SetState(ForceStateField::goalForce, -1);
    ClearTargetCities(*f);
}

bool IsKingdomTitleHeld(CGameData& db, int32_t title) {
    for (int32_t f = 0; f < 40; ++f) {
        CForce* force = LiveForce(db, f);
        if (force && force->Get(ForceField::kingdom) == title) return true;
    }
    return false;
}

std::vector<int32_t> ListFreeKingdomTitles(CGameData& db, int32_t first, int32_t last) {
    std::vector<int32_t> out;
    // The range is cut to 0-42: a call with -3 and 50 tests the titles 0 to 42.
    for (int32_t t = first < 0 ? 0 : first; t <= last && t <= 42; ++t)
        if (!IsKingdomTitleHeld(db, t)) out.push_back(t);
    return out;
}

int32_t GrantKingdomTitle(CGameData& db, int32_t force) {
    CForce* f = LiveForce(db, force);
    if (!f) return -1;
    int32_t title = -1;
    const int32_t preferred = f->Get(kPreferredKingdom);
    // The preferred title may be anywhere in 0-42, so it can lie outside the range 5-34 used for
    // the draw.
    if (preferred >= 0 && preferred <= 42 && !IsKingdomTitleHeld(db, preferred)) {
        title = preferred;
    } else {
        const std::vector<int32_t> free = ListFreeKingdomTitles(db, 5, 34);
        if (free.empty()) return -1;
        // A single free title is taken without a draw, so SeededRandom is called with an upper
        // bound of at least 1.
        title = free.size() == 1 ? free[0]
                                 : free[static_cast<std::size_t>(SeededRandom(db, static_cast<int32_t>(free.size()) - 1, 0, 0, 0, 0))];
    }
    f->SetKingdom(title);
    return title;
}

int32_t ListTargetCities(CGameData& db, int32_t force, std::span<int32_t, 40> ids) {
    const CForce* f = LiveForce(db, force);
    if (!f) return 0;
    // Lifted restraints are treated as mode 0 for this call; the stored goal is not changed.
    const int32_t mode = AreHistoricalRestraintsLifted(db, 0) ? 0 : f->GetState(ForceStateField::goal);
    const int32_t target = f->GetState(ForceStateField::goalForce);
    int32_t n = 0;
    if (mode == 0 || mode == 1) {
        for (int32_t c = 0; c < kTargetEntries; ++c) {
            const CCity* city = FindCity(db, c);
            if (!city) continue;
            // Mode 1 without a target force lists nothing, and a city without a district is
            // dropped before its force is asked for.
            if (mode == 0 || (!IsFieldNone(ForceStateField::goalForce, target) &&
                              city->Get(CityField::district) >= 0 && CityForceId(db, *city) == target))
                ids[static_cast<std::size_t>(n++)] = c;
        }
    } else if (mode == 2) {
        for (int32_t i = 0; i < ForceStateField::cityPerForce.count && n < kTargetEntries; ++i) {
            const int32_t c = f->GetState(ForceStateField::cityPerForce, i);
            // Repeats are looked for in the part of ids already written: the stored entries 5, -1,
            // 5, 12 give 5, 12 and a count of 2.
            if (c < 0 || c >= kTargetEntries || std::find(ids.begin(), ids.begin() + n, c) != ids.begin() + n) continue;
            ids[static_cast<std::size_t>(n++)] = c;
        }
    }
    return n;
}

int32_t MarkForceTargetCities(CGameData& db, int32_t force, std::span<uint8_t, 40> marks) {
    std::fill(marks.begin(), marks.end(), uint8_t{0});
    const CForce* f = LiveForce(db, force);
    if (!f) return 0;
    std::array<int32_t, kTargetEntries> ids{};
    const int32_t n = ListTargetCities(db, force, ids);
    for (int32_t i = 0; i < n; ++i) marks[static_cast<std::size_t>(ids[static_cast<std::size_t>(i)])] = 1;
    // The result can differ from what was marked: with stored mode 1 and the restraints lifted,
    // every city found is marked and 1 is still returned.
    return f->GetState(ForceStateField::goal);
}
