/*
 * Gives the walking townspeople a ground to stand on and facts about the facilities around them,
 * both read through the city view's map and the game data. The ground keeps one table of corner
 * offsets: SetCell fills it, and the position queries add it to the map's own projection, so
 * shaping a bridge never alters the map. Positions come back with the scroll and the arch added,
 * while depth stays that of the flat map. The facts turn house, city and force records into small
 * numbers, with a neutral answer when a record is absent.
 */
#include "strategy/screen/city/CityTown.h"

#include <algorithm>

#include "battle/field/MapView.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "strategy/screen/city/CityMapScene.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/CityViewRules.h"

namespace {

// Ids outside 0 to 479 give null, and callers hand that null straight on to FactsOf.
CHouse* TownHouse(CGameData& db, int32_t facility) {
    return facility >= 0 && facility < 480 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility)) : nullptr;
}

// The four corners' offsets ([x * 2 + y]) mixed by the point's place (fx, fy) in its cell
// (64-bit products, rounded half away from zero).
TownPoint MixArch(const std::array<TownPoint, 4>& o, int64_t fx, int64_t fy) {
    // The weights are whole cell units, so the sum is scaled by c * c and divided once at the end.
    // At the middle of a cell with one corner at -8 and the others at 0, the result is -2.
    constexpr int64_t c = kTownCellUnits;
    auto mix = [&](int64_t a, int64_t b, int64_t d, int64_t e) {
        const int64_t top = a * (c - fx) + b * fx, bottom = d * (c - fx) + e * fx;
        const int64_t v = top * (c - fy) + bottom * fy;
        const int64_t cc = c * c;
        // Integer division drops towards zero, so a negative value is negated, rounded and negated
        // back. That way -2.6 becomes -3, just as 2.6 becomes 3.
        return static_cast<int32_t>(v >= 0 ? (v + cc / 2) / cc : -((-v + cc / 2) / cc));
    };
    return {mix(o[0].x, o[2].x, o[1].x, o[3].x), mix(o[0].y, o[2].y, o[1].y, o[3].y)};
}

}  // namespace

// Corners run from 0 to 256 inclusive because 256 cells have 257 edges; anything outside reads the
// nearest edge corner.
int32_t CityTownGround::CellHeight(int32_t cx, int32_t cy) const {
    return view_.Terrain().Height(std::clamp(cx, 0, 256), std::clamp(cy, 0, 256));
}

TownPoint CityTownGround::Offset(int32_t cx, int32_t cy) const {
    if (offsets_.empty()) return {};
    // One column of 257 values per cx: corner (2, 3) is entry 2 * 257 + 3 = 517.
    return offsets_[static_cast<std::size_t>(std::clamp(cx, 0, 256)) * 257 + static_cast<std::size_t>(std::clamp(cy, 0, 256))];
}

TownPoint CityTownGround::CellScreen(int32_t cx, int32_t cy) const {
    const battle::Vec2 p = view_.GetProjectionEntry(std::clamp(cx, 0, 256), std::clamp(cy, 0, 256), 2, 1);
    const TownPoint o = Offset(cx, cy);
    return {p.x + o.x, p.y + o.y};
}

int32_t CityTownGround::CellDepth(int32_t cx, int32_t cy) const {
    return view_.GetProjectionEntry(std::clamp(cx, 0, 256), std::clamp(cy, 0, 256), 2, 1).y;
}

void CityTownGround::SetCell(int32_t cx, int32_t cy, TownPoint screen, int32_t depth) {
    (void)depth;  // the map's depth stays
    // Ignored rather than clamped as the reads are: clamping would bend an edge corner for a point
    // that lies outside the map.
    if (cx < 0 || cy < 0 || cx > 256 || cy > 256) return;
    if (offsets_.empty()) offsets_.assign(257 * 257, TownPoint{});
    // Makes every TownGroundCell filled before this change stale, since WorldToScreenInCell
    // compares this count.
    ++shapings_;
    const battle::Vec2 p = view_.GetProjectionEntry(cx, cy, 2, 1);
    // Measured from the map's own entry and not from the last offset, so shaping a corner twice
    // replaces the first shape instead of adding to it.
    offsets_[static_cast<std::size_t>(cx) * 257 + static_cast<std::size_t>(cy)] = {screen.x - p.x, screen.y - p.y};
}

TownPoint CityTownGround::WorldToScreen(TownPoint world, int32_t height, int32_t& depth) const {
    (void)height;  // the projection carries the ground's height
    const battle::Vec2 p = view_.PlaceBattleMapPointFixed({world.x, world.y});
    // Taken before the scroll and the arch are added, so neither moves a walker in the drawing
    // order; it never goes below 0.
    depth = std::max(0, p.y);
    TownPoint at{p.x + view_.scrollOffset.x, p.y + view_.scrollOffset.y};
    if (offsets_.empty()) return at;
    // The arch of the point's cell, the point held within the ground.
    const int32_t x = std::clamp(world.x, 0, 256 * kTownCellUnits - 1), y = std::clamp(world.y, 0, 256 * kTownCellUnits - 1);
    // The clamp above holds cx and cy to 255 at most, so the far corners cx + 1 and cy + 1 still
    // exist in the offset table.
    const int32_t cx = x / kTownCellUnits, cy = y / kTownCellUnits;
    const TownPoint arch = MixArch({Offset(cx, cy), Offset(cx, cy + 1), Offset(cx + 1, cy), Offset(cx + 1, cy + 1)},
                                   x % kTownCellUnits, y % kTownCellUnits);
    return {at.x + arch.x, at.y + arch.y};
}

TownPoint CityTownGround::WorldToScreenInCell(TownPoint world, int32_t height, int32_t& depth,
                                              TownGroundCell& cell) const {
    // Off the ground the map and the arch hold the point in different cells: read as it comes.
    constexpr int32_t kEnd = 256 * kTownCellUnits;
    if (world.x < 0 || world.y < 0 || world.x >= kEnd || world.y >= kEnd) return WorldToScreen(world, height, depth);
    const int32_t cx = world.x / kTownCellUnits, cy = world.y / kTownCellUnits;
    // The 1 added keeps 0 from being the key of a real cell: cell (0, 0) has key 1 and cell (255,
    // 255) has key 65536.
    const auto key = static_cast<uint32_t>(cx * 256 + cy + 1);
    // One number stands for both sources of change: growth of either count alters the sum and
    // forces the corners to be read again.
    const uint32_t version = shapings_ + view_.TablesVersion();
    if (cell.key != key || cell.version != version) {
        const battle::FixedCell f = view_.GetFixedCell(cx, cy);
        for (std::size_t i = 0; i < 4; ++i) {
            cell.place[i] = {f.corner[i].x, f.corner[i].y};
            // Corner i lies at (i / 2, i % 2), so 1 is the next cell in y and 2 the next in x, the
            // order MixArch expects.
            cell.arch[i] = Offset(cx + static_cast<int32_t>(i / 2), cy + static_cast<int32_t>(i % 2));
        }
        cell.split = f.split;
        cell.key = key;
        cell.version = version;
    }
    battle::FixedCell f;
    for (std::size_t i = 0; i < 4; ++i) f.corner[i] = {cell.place[i].x, cell.place[i].y};
    f.split = cell.split;
    const int32_t fx = world.x % kTownCellUnits, fy = world.y % kTownCellUnits;
    const battle::Vec2 p = battle::MapView::PlaceInFixedCell(f, fx, fy);
    depth = std::max(0, p.y);
    const TownPoint arch = MixArch(cell.arch, fx, fy);
    // The scroll is added fresh on each call and is not part of the kept cell, so scrolling the
    // map costs no new corner read.
    return {p.x + view_.scrollOffset.x + arch.x, p.y + view_.scrollOffset.y + arch.y};
}

int32_t TownStateClass(bool hasType, int32_t state, bool special, int32_t workMonths) {
    // Tested first, so a facility in use with work months left counts as 2 and not as 0 or 1.
    if (hasType && workMonths > 0) return 2;
    if (hasType && state == 1) return special ? 1 : 0;
    return 3;
}

int32_t CityTownWalkerCount(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    // Stays 0 when the city has no force, the force no ruler, or the ruler no rank record.
    int32_t rank = 0;
    if (const CForce* force = FindForce(db, c->GetForceId()))
        if (const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler))) {
            const int32_t r = ruler->Get(PersonField::courtRank);
            if (const CRank* record = r >= 0 ? db.GetRankElement().GetRank(static_cast<uint32_t>(r)) : nullptr)
                rank = record->Get(RankField::grade);
        }
    const int32_t b = c->Get(CityField::cityType) == 0 ? 2 : 0;
    const int32_t finished = CityCountFacilities(db, *c, 1);
    return TownWalkerCount(GetAdjustParamValue(438), GetAdjustParamValue(439), GetAdjustParamValue(440), rank, b,
                           finished);
}

int32_t CityTownFacts::Layout(int32_t city) const { return cityview::CityLayoutOf(city); }

bool CityTownFacts::IsPlayerCity(int32_t city) const {
    const CCity* c = FindCity(db_, city);
    const CForce* f = c ? FindForce(db_, c->GetForceId()) : nullptr;
    return f && f->Get(ForceField::isPlayer) != 0;
}

bool CityTownFacts::FacilityCell(int32_t facility, TownPoint& cell) const {
    const CityMapScene* scene = view_.Scene();
    if (!scene || facility < 0) return false;
    // The remainder drops the city from the id, so the answer holds for the city that view_ shows;
    // callers pass that city's own facilities.
    const int32_t point = view_.PointOfSlot(facility % cityview::kSlots);
    if (point < 0 || point >= scene->objects.pointCount) return false;
    const battle::BattlePoint& p = scene->objects.points[static_cast<std::size_t>(point)];
    cell = {p.cellX, p.cellY};
    return true;
}

int32_t CityTownFacts::FacilityType(int32_t facility) const {
    const CHouse* h = TownHouse(db_, facility);
    const cityview::FacilityFacts f = cityview::FactsOf(h);
    // A house without a type answers -1 as well, so an empty slot and an unknown id look the same
    // to the caller.
    return f.hasType && h ? h->Get(HouseField::designId) : -1;
}

int32_t CityTownFacts::FacilityKind(int32_t facility) const {
    return cityview::FactsOf(TownHouse(db_, facility)).kind;
}

int32_t CityTownFacts::StateClass(int32_t facility) const {
    const cityview::FacilityFacts f = cityview::FactsOf(TownHouse(db_, facility));
    return TownStateClass(f.hasType, f.state, f.topLevel, f.workMonths);
}
