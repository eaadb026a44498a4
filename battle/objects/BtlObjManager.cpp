/*
 * Reads a battlefield's point table, checks it and turns it into the headquarters, forts and gates
 * of a battle. SetupBattle runs the chain: ReadPointTable checks the groups of points,
 * LoadPointFile scales the coordinates, and BuildObjects walks the same groups again to fill the
 * slots. City maps (codes from 50) load points but build no objects. The list of built objects
 * owns them; the slot arrays and the table from point to object only refer to them.
 * ApplyFieldDurabilities relies on sides, fort types and the main gate, so it must come after the
 * build.
 */
#include "battle/objects/BtlObjManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "battle/core/AlertBanners.h"
#include "battle/core/BattlePresentation.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/field/MapView.h"
#include "battle/setup/BattleSetup.h"
#include "battle/stats/BattleStatistics.h"
#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"

namespace battle {

namespace {

// Set and read through the two functions below; storing a manager here does not pass ownership.
CBtlObjManager* g_manager = nullptr;
BattleState g_idleScene;

// Indexed by (mapCode - 50) % 40, so the table repeats every 40 city maps.
constexpr int32_t kCityLayouts[40] = {2,  1,  2,  1,  0,  2,  1,  6,  5,  6,  5,  5,  4,  5,  3,  7,  8,  8,  11, 11,
                                      9,  10, 10, 11, 14, 15, 12, 13, 15, 14, 13, 13, 15, 15, 18, 18, 17, 17, 16, 19};

bool IsHeadquartersKind(int32_t k) { return k == 0 || k == 1 || (k >= 8 && k <= 11); }
bool IsFortKind(int32_t k) { return (k >= 2 && k <= 7) || (k >= 83 && k <= 94); }
bool IsGateKind(int32_t k) { return k >= 22 && k <= 33; }
// Both kind ranges fold to slot 0 or 1: kinds 8 and 10 give 0, kinds 9 and 11 give 1.
int32_t HeadquartersSlot(int32_t k) { return k <= 1 ? k : k <= 9 ? k - 8 : k - 10; }
// First kind of the fort family; the kind minus this is the marker slot. Kind 89 belongs to the
// family from 87 and gets slot 2. Families from 83 have four kinds, and their slot 3 is ignored by
// SetPointSlot.
int32_t FortFamilyFirst(int32_t k) { return k <= 4 ? 2 : k <= 7 ? 5 : k <= 86 ? 83 : k <= 90 ? 87 : 91; }
int32_t GateSlot(int32_t k) { return (k - 22) % 3; }

// Cells of an object's square must lie inside the grid.
bool SquareInside(const BattlePoint& p, int32_t size) {
    // The cell is the top-left one, so a square of 8 may start no later than kGridLast - 7, which
    // puts its last cell on kGridLast.
    return p.cellX >= kGridFirst && p.cellY >= kGridFirst && p.cellX <= kGridLast + 1 - size && p.cellY <= kGridLast + 1 - size;
}

// The per-terrain marker correction of fort points.
int32_t FortMarkerCorrection(int32_t kind, int32_t terrainIndex) {
    // Indexes above 29 act as 29, which gets no correction; neither does the -1 of an unknown map.
    // Index 7 counts only for kinds 5 to 7.
    const int32_t t = std::min(terrainIndex, 29);
    const bool common = (t >= 2 && t <= 5) || (t >= 10 && t <= 26) || t == 28;
    if (kind >= 5 && kind <= 7) return common || t == 7 ? 1 : 0;
    return common ? 1 : 0;
}

}  // namespace

CBtlObjManager* GetBtlObjManager() { return g_manager; }
void SetBtlObjManager(CBtlObjManager* manager) { g_manager = manager; }

int32_t GetTerrainNumber(int32_t mapCode) { return mapCode >= 0 && mapCode <= 49 ? GetBattlefieldLayout(mapCode) : 0; }

// Maps 45 to 49 continue after the ordinary terrains: layout number 1 gives index 27 there, but
// index 0 on a map below 45.
int32_t GetTerrainIndex(int32_t mapCode) {
    if (mapCode >= 0 && mapCode < 45) return GetTerrainNumber(mapCode) - 1;
    if (mapCode >= 45 && mapCode <= 49) return GetTerrainNumber(mapCode) + 26;
    return -1;
}

// 0 means that no table exists, and LoadPointFile then opens nothing. Map 50 takes entry 0 of the
// city layouts, which is 2, and so gets 1267; map 90 gets the same.
int32_t GetPointTableResourceId(int32_t mapCode) {
    if (mapCode >= 0 && mapCode < 45) return 1714 + GetTerrainNumber(mapCode);
    if (mapCode >= 45 && mapCode <= 49) return 598 + GetTerrainNumber(mapCode);
    if (mapCode >= 50) return 1265 + kCityLayouts[(mapCode - 50) % 40];
    return 0;
}

// The result is a gate slot, counted in the order the gates come in the point table. -1 matches no
// slot, so no gate becomes the main one.
int32_t GetMainGateIndex(int32_t terrainNumber) {
    switch (terrainNumber) {
        case 18: return 0;
        case 14: case 22: return 1;
        case 21: return 2;
        case 15: return 3;
        default: return -1;
    }
}

void AddFortHoldingTime(const CBtlObjManager& objects) {
    int32_t sides[6];
    // An empty slot reports -1, which keeps it apart from every fort that has a side.
    for (int i = 0; i < 6; ++i) sides[i] = objects.forts[i] ? objects.forts[i]->side : -1;
    AddFortHoldingTicks(sides);
}

Vec2 HeadquartersDirectionVector(int32_t d) {
    constexpr Vec2 kDirections[9] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {-5, 2}};
    // A direction outside 0 to 8 falls back to 0. Diagonals are not shortened: direction 1 gives
    // (32768, 32768), longer than the (32768, 0) of direction 0.
    const Vec2 v = kDirections[d >= 0 && d <= 8 ? d : 0];
    return {v.x * 32768, v.y * 32768};
}

// Replaces the output only on success and sets the reason only on refusal, so a caller may keep
// using its old points after a failure.
bool ReadPointTable(zngl::IInputStream& in, bool battleMap, std::vector<BattlePoint>& out, const char** why) {
    uint8_t head[12];
    if (in.Read(head, 0, 12) != 12) {
        *why = "shorter than its header";
        return false;
    }
    if (std::memcmp(head, "QMVB", 4) != 0 || std::memcmp(head + 4, "1002", 4) != 0) {
        *why = "bad magic or version";
        return false;
    }
    // Read as unsigned, so a negative count becomes a huge one. A count above the limit is no
    // refusal: it yields an empty table and success.
    const uint32_t count = static_cast<uint32_t>(LoadI32(head + 8));
    if (count > kMaxPoints) {
        out.clear();
        return true;
    }
    std::vector<uint8_t> bytes;
    // Each record takes 64 bytes, so three points need exactly 192 bytes after the header; shorter
    // or longer data is refused.
    if (!ReadAllBytes(in, bytes, static_cast<std::size_t>(count) * 64) || bytes.size() != count * 64u) {
        *why = "length does not match the count";
        return false;
    }
    std::vector<BattlePoint> points(count);
    for (uint32_t i = 0; i < count; ++i) std::memcpy(&points[i], bytes.data() + 64 * i, 64);
    // Walk the groups as the build does: every object must fit its slots and the grid.
    int32_t h = 0, f = 0, g = 0, c = 0;
    // One counter serves all three families, so the points of a group must not be mixed with those
    // of another. Kinds 2, 3, 4, 83, 84, 85, 86 close one fort after three points and a second
    // after four more. BuildObjects counts the same way; change both together.
    for (const BattlePoint& p : points) {
        if (p.kind < 0 || p.kind > 94) {
            *why = "point kind outside 0-94";
            return false;
        }
        // City maps build no objects, so only the kind range is checked for them.
        if (!battleMap) continue;
        if (IsHeadquartersKind(p.kind)) {
            if (h >= 2 || !SquareInside(p, 8)) {
                *why = h >= 2 ? "more than two headquarters" : "headquarters outside the grid";
                return false;
            }
            if (++c == 2) ++h, c = 0;
        } else if (IsFortKind(p.kind)) {
            if (f >= 6 || !SquareInside(p, 6)) {
                *why = f >= 6 ? "more than six forts" : "fort outside the grid";
                return false;
            }
            if (++c == (p.kind <= 7 ? 3 : 4)) ++f, c = 0;
        } else if (IsGateKind(p.kind)) {
            if (g >= 4 || !SquareInside(p, 2)) {
                *why = g >= 4 ? "more than four gates" : "gate outside the grid";
                return false;
            }
            if (++c == 3) ++g, c = 0;
        }
    }
    out.swap(points);
    return true;
}

// Leaves the types untouched when it fails, so the caller's starting values remain. A map's record
// is six 32-bit numbers: map 2 starts at byte 48. Values outside 0 to 9 become -1, which
// BuildObjects gives no type parameters.
bool ReadFortTypes(IBattleResources& resources, int32_t mapCode, std::array<int32_t, 6>& types) {
    if (mapCode >= 45) {
        types.fill(9);
        return true;
    }
    uint8_t b[24];
    auto s = mapCode >= 0 ? resources.OpenToRead(kFortTypeResource) : nullptr;
    if (!s || !s->Seek(static_cast<uint64_t>(mapCode) * 24) || s->Read(b, 0, 24) != 24) return false;
    for (int i = 0; i < 6; ++i) {
        const int32_t t = LoadI32(b + 4 * i);
        types[static_cast<std::size_t>(i)] = t >= 0 && t <= 9 ? t : -1;
    }
    return true;
}

CBtlObjManager::CBtlObjManager() = default;
CBtlObjManager::~CBtlObjManager() { ReleaseObjects(); }

BattleState& CBtlObjManager::IdleScene() { return g_idleScene; }
IBattlePresentation& CBtlObjManager::ProgramPresentation() { return GetBattlePresentation(); }
void CBtlObjManager::RaiseAlertBanner(int32_t kind) {
    if (context_.banners)
        context_.banners->RaiseAlertBanner(kind);
    else
        Presentation().RaiseAlertBanner(kind);
}
const MapView* CBtlObjManager::ProgramView() { return GetMapView(); }
CBtlGroundGrid* CBtlObjManager::ProgramGrid() { return GetGroundGrid(); }

// On failure the earlier points and their count stay as they were; callers that must not see them
// clear the count themselves.
bool CBtlObjManager::LoadPointFile(int32_t code, IBattleResources& resources) {
    const int32_t id = GetPointTableResourceId(code);
    auto stream = id ? resources.OpenToRead(id) : nullptr;
    if (!stream) {
        GetErrLog().Writef("battlefield points of map %d: resource %d missing\n", code, id);
        return false;
    }
    std::vector<BattlePoint> read;
    const char* why = "";
    if (!ReadPointTable(*stream, code < 50, read, &why)) {
        GetErrLog().Writef("battlefield points of map %d refused: %s\n", code, why);
        return false;
    }
    pointCount = static_cast<int32_t>(read.size());
    // Relies on the points array holding at least kMaxPoints entries, the limit ReadPointTable
    // accepts.
    std::copy(read.begin(), read.end(), points.begin());
    markerShown.fill(0);
    // A city map's points follow its layer, which is fitted to the display's height
    // when the display is narrower than 4:3 (then wider than the display).
    const MapView* view = View();
    // Kept in 64 bits so that the products below cannot overflow before the division.
    const int64_t screen = view && view->mapCode >= 50 && view->layerWidth > 0 ? view->layerWidth
                           : view && view->viewWidth > 0                       ? view->viewWidth
                                                                               : 1920;
    for (int32_t i = 0; i < pointCount; ++i) {
        BattlePoint& p = points[static_cast<std::size_t>(i)];
        if (code < 50) {
            // Both axes shrink by the same factor, 0.625, rounded toward zero: 3072 becomes 1920
            // and 100 becomes 62. The first set of coordinates keeps the table's scale.
            p.x1 = static_cast<int32_t>(static_cast<int64_t>(p.x0) * 1920 / 3072);
            p.y1 = static_cast<int32_t>(static_cast<int64_t>(p.y0) * 1680 / 2688);
            p.w1 = static_cast<int32_t>(static_cast<int64_t>(p.w0) * 1920 / 3072);
            p.h1 = static_cast<int32_t>(static_cast<int64_t>(p.h0) * 1680 / 2688);
        } else {
            // City points are overwritten in both sets. Heights use the width's factor too, which
            // keeps proportions: at a width of 1280, 960 becomes 640 on either axis.
            p.x1 = p.x0 = static_cast<int32_t>(p.x0 * screen / 1920);
            p.y1 = p.y0 = static_cast<int32_t>(p.y0 * screen / 1920);
            p.w1 = p.w0 = static_cast<int32_t>(p.w0 * screen / 1920);
            p.h1 = p.h0 = static_cast<int32_t>(p.h0 * screen / 1920);
        }
    }
    return true;
}

template <class T>
T* CBtlObjManager::Make() {
    // Null without an allocator or memory; the callers then leave the slot empty and go on.
    if (!allocator) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T), zngl::kGameTag);
    if (!block) return nullptr;
    T* object = new (block) T(this);
    // The order of this list is the order of the table, and both the frame update and the release
    // follow it.
    built.push_back(object);
    return object;
}

void CBtlObjManager::ReleaseObjects() {
    for (CBtlBaseObj* o : built) {
        // The objects were constructed in place in allocator memory, so the destructor is called
        // by hand before the block is given back.
        o->~CBtlBaseObj();
        if (allocator) allocator->Free(o);
    }
    built.clear();
    // These arrays would otherwise keep pointers to freed objects.
    objectOfPoint.fill(nullptr);
    headquarters.fill(nullptr);
    forts.fill(nullptr);
    gates.fill(nullptr);
    headquartersBySide.fill(nullptr);
}

void CBtlObjManager::SetupBattle(int32_t code, zngl::IMemoryAllocator* newAllocator, IBattleResources& resources) {
    // Must come before the allocator is replaced, since the old objects go back to the one that
    // supplied them.
    ReleaseObjects();
    displayVariant = 0;
    markerPriority = 32;
    cityMap = code > 49 ? 1 : 0;
    allocator = newAllocator;
    mapCode = code;
    // A table that cannot be read leaves no points of an earlier map behind.
    if (!LoadPointFile(code, resources)) pointCount = 0;
    BuildObjects(resources);
}

// Corrects marker coordinates in the loaded points themselves, so it should run once per load; a
// second run on the same points would shift them again.
void CBtlObjManager::BuildObjects(IBattleResources& resources) {
    if (cityMap) return;
    ReleaseObjects();
    // Chosen to be one more than the terrain index for maps 45 to 49 as well: layout number 1
    // gives 28 here and 27 there.
    const int32_t terrainNumber = mapCode >= 45 && mapCode <= 49 ? 27 + GetTerrainNumber(mapCode) : GetTerrainNumber(mapCode);
    const int32_t terrainIndex = GetTerrainIndex(mapCode);
    const int32_t mainGate = GetMainGateIndex(terrainNumber);
    int32_t h = 0, f = 0, g = 0, c = 0;
    for (int32_t i = 0; i < pointCount; ++i) {
        BattlePoint& p = points[static_cast<std::size_t>(i)];
        const int32_t k = p.kind;
        if (IsHeadquartersKind(k)) {
            if (h >= 2) continue;
            // The first point of a group creates the object and fixes its cell; the later ones
            // only add their markers. The group is counted even if creation fails, so the
            // following groups keep their slots.
            if (!headquarters[h]) {
                if (auto* hq = Make<CBtlObjHeadQuarters>()) {
                    hq->index = h;
                    hq->SetGeometry(p.cellX, p.cellY);
                    headquarters[h] = hq;
                }
            }
            if (headquarters[h]) {
                headquarters[h]->SetMarker(HeadquartersSlot(k), i);
                objectOfPoint[i] = headquarters[h];
            }
            if (++c == 2) ++h, c = 0;
        } else if (IsFortKind(k)) {
            if (f >= 6) continue;
            if (!forts[f]) {
                if (auto* fort = Make<CBtlObjFort>()) {
                    fort->index = f;
                    // Taken before the corrections below, so the fort receives the coordinates as
                    // loaded.
                    const int32_t marker[4] = {p.x0, p.y0, p.x1, p.y1};
                    fort->SetGeometry(p.cellX, p.cellY, marker);
                    forts[f] = fort;
                }
            }
            const int32_t slot = k - FortFamilyFirst(k);
            if (forts[f]) {
                forts[f]->SetPointSlot(slot, i);
                objectOfPoint[i] = forts[f];
            }
            // The last marker slot of the three-kind families is left out. Kinds from 83 are
            // looked up as kind 2, so the exception for terrain index 7 does not reach them. On a
            // corrected terrain kind 2 moves up 7 in all, and kind 4 only 6.
            if (slot != 2) p.y0 -= FortMarkerCorrection(k <= 7 ? k : 2, terrainIndex);
            if (k >= 2 && k <= 4) {
                p.y0 -= 6;
                p.y1 -= 2;
            }
            if (++c == (k <= 7 ? 3 : 4)) ++f, c = 0;
        } else if (IsGateKind(k)) {
            if (g >= 4) continue;
            if (!gates[g]) {
                if (auto* gate = Make<CBtlObjDoor>()) {
                    gate->index = g;
                    gate->SetGeometry(p.cellX, p.cellY);
                    // Kinds 22 to 24 and 28 to 30 get orientation 0; 25 to 27 and 31 to 33 get 2.
                    gate->orientation = (k <= 24 || (k >= 28 && k <= 30)) ? 0 : 2;
                    gate->mainGate = mainGate == g ? 1 : 0;
                    gates[g] = gate;
                }
            }
            if (gates[g]) {
                gates[g]->SetMarker(GateSlot(k), i);
                objectOfPoint[i] = gates[g];
            }
            if (++c == 3) ++g, c = 0;
        }
    }
    // Gates built count even when their last group is short of points.
    gateCount = static_cast<int32_t>(std::count_if(gates.begin(), gates.end(), [](auto* x) { return x != nullptr; }));

    // Sides of the headquarters: side 0 holds the one lower on the map picture.
    BattleState& scene = Scene();
    CBtlObjHeadQuarters* lower = headquarters[0];
    CBtlObjHeadQuarters* upper = headquarters[1];
    if (lower && upper) {
        const MapView* view = View();
        auto pictureY = [&](const CBtlObjHeadQuarters* hq) {
            // Without a view both heights are 0, and the first headquarters in the table keeps
            // side 0.
            return view ? view->PlaceBattleMapPoint(0, 0, hq->centreCell.x * 50, hq->centreCell.y * 50).y : 0;
        };
        // Picture heights grow downward, so the larger value is the lower one.
        if (pictureY(upper) > pictureY(lower)) std::swap(lower, upper);
    } else if (!lower) {
        // A lone headquarters in the second slot still becomes side 0.
        std::swap(lower, upper);
    }
    // Map 36 is the exception: the sides are exchanged after the choice by picture.
    if (mapCode == 36) std::swap(lower, upper);
    headquartersBySide = {lower, upper};
    headquartersDirection = {0, 0};
    if (auto s = resources.OpenToRead(kHeadquartersResource)) {
        uint8_t b[8];
        // Eight bytes per terrain, one direction for each side: terrain index 3 starts at byte 24.
        // If the record cannot be read, both directions stay 0.
        if (terrainIndex >= 0 && s->Seek(static_cast<uint64_t>(terrainIndex) * 8) && s->Read(b, 0, 8) == 8)
            for (int i = 0; i < 2; ++i) {
                const int32_t d = LoadI32(b + 4 * i);
                headquartersDirection[i] = d >= 0 && d <= 8 ? d : 0;
            }
    }
    for (int32_t s = 0; s < 2; ++s)
        if (CBtlObjHeadQuarters* hq = headquartersBySide[s]) {
            hq->SetSide(s);
            hq->BuildGuardPositions(HeadquartersDirectionVector(headquartersDirection[s]));
        }

    // Fort types (0 each when they cannot be read).
    std::array<int32_t, 6> types{};
    // The result is ignored on purpose of the zeros above: after a failed read every fort is built
    // as type 0.
    ReadFortTypes(resources, mapCode, types);
    for (int32_t i = 0; i < 6; ++i) {
        CBtlObjFort* fort = forts[i];
        if (!fort) continue;
        // The side must be set first, because the marker colour on the next line is derived from
        // it.
        fort->SetSide(scene.kind == 0 ? 1 : kNeutralSide);
        fort->ShowMarkers(fort->side == kNeutralSide ? 2 : scene.groupOfSlotKind[static_cast<std::size_t>(2 * fort->side)] / 2);
        // Every fort's ring uses the direction of side 1, whoever holds the fort.
        fort->BuildRing(headquartersDirection[1]);
        fort->fortType = types[static_cast<std::size_t>(i)];
        // Type 9 starts out broken and neutral: with durability 0, IsTargetable answers 0.
        if (fort->fortType == 9) {
            fort->durability = 0;
            fort->side = kNeutralSide;
        } else if (fort->fortType >= 0) {
            fort->ApplyTypeParameters();
        }
    }
    for (CBtlObjDoor* gate : gates)
        if (gate) gate->SetDefenderSide();
    RefreshGateAttackZones();
}

void CBtlObjManager::TeardownBattle() {
    ReleaseObjects();
    markerShown.fill(0);
    mapCode = -1;
    pointCount = 0;
    gateCount = 0;
}

void CBtlObjManager::UpdateObjects() {
    for (CBtlBaseObj* o : built) o->Update();
}

void CBtlObjManager::PrepareCityImages(IBattleResources& resources) {
    mapCode = 54;
    cityMap = 1;
    LoadPointFile(54, resources);
    // The entries just loaded stay in the array, but loops bounded by the count see none of them.
    pointCount = 0;
}

// Unlike SetupBattle it builds no objects, and it reports whether the points could be loaded.
bool CBtlObjManager::SetupCityView(int32_t code, zngl::IMemoryAllocator* newAllocator, IBattleResources& resources) {
    ReleaseObjects();
    displayVariant = 1;
    markerPriority = 32;
    cityMap = code >= 50 ? 1 : 0;
    allocator = newAllocator;
    mapCode = code;
    normalColour = code >= 50 && code <= 52 ? 0x403A3D3Cu : 0x40404040u;
    const bool ok = LoadPointFile(code, resources);
    if (!ok) pointCount = 0;
    markerShown.fill(0);
    return ok;
}

void CBtlObjManager::TeardownCityView() {
    // Needs the allocator, so it must precede the line that clears it.
    ReleaseObjects();
    markerShown.fill(0);
    mapCode = -1;
    pointCount = 0;
    allocator = nullptr;
    normalColour = 0x40404040u;
}

// Forgets only the map and its points; the allocator and colour stay, unlike in TeardownCityView.
void CBtlObjManager::ReleaseCityImages() {
    mapCode = -1;
    pointCount = 0;
}

// Counts types 0 to 5 only, the ones that share one field value in ApplyFieldDurabilities. The
// 64-bit sum is clamped to the return type instead of wrapping.
int32_t CBtlObjManager::SumFortDurability() const {
    int64_t sum = 0;
    for (const CBtlObjFort* f : forts)
        if (f && f->fortType >= 0 && f->fortType <= 5) sum += f->durability;
    return Clamp64(sum, INT32_MIN, INT32_MAX);
}

// Field values 0 to 2 go to ordinary gates in slot order, 3 to the main gate, those from 4 on to
// forts of types 6 to 8, and 9 to every fort of types 0 to 5. With the main gate in slot 1, gates
// 0, 2 and 3 take values 0, 1 and 2. Without a main gate, a fourth gate takes value 3. Other fort
// types are left alone.
void CBtlObjManager::ApplyFieldDurabilities(const BattleSetup& setup, bool practice) {
    int32_t next = 0;
    for (CBtlObjDoor* gate : gates) {
        if (!gate) continue;
        if (practice)
            gate->durability = 200;
        else if (gate->mainGate)
            gate->durability = setup.fieldValue[3];
        else
            gate->durability = setup.fieldValue[std::min(next++, kBattleFieldValues - 1)];
        // Both values start equal, so the new durability does not look like a change from the old
        // one.
        gate->previousDurability = gate->durability;
    }
    int32_t small = 4;
    for (CBtlObjFort* fort : forts) {
        if (!fort) continue;
        if (fort->fortType >= 0 && fort->fortType <= 5) {
            fort->durability = practice ? 100 : setup.fieldValue[9];
            // The side indexes the flags, so forts held by neither side 0 nor 1 must be kept out.
            if (fort->side >= 0 && fort->side <= 1 && (setup.sideFlags[fort->side] & kSideFlagNeighbourSupport))
                fort->abilityFlags[11] = 1;
        } else if (fort->fortType >= 6 && fort->fortType <= 8) {
            fort->durability = practice ? 50 : setup.fieldValue[std::min(small++, kBattleFieldValues - 1)];
        }
    }
}

// Like the two queries below, it leaves the outputs untouched when it returns false, so callers
// must check the result first.
bool CBtlObjManager::HeadquartersCell(int32_t side, int32_t& x, int32_t& y) const {
    if (side < 0 || side > 1 || !headquartersBySide[side]) return false;
    x = headquartersBySide[side]->cell.x;
    y = headquartersBySide[side]->cell.y;
    return true;
}

bool CBtlObjManager::FortState(int32_t i, int32_t& x, int32_t& y, int32_t& side, int32_t& durability) const {
    if (i < 0 || i >= 6 || !forts[i]) return false;
    x = forts[i]->cell.x, y = forts[i]->cell.y, side = forts[i]->side, durability = forts[i]->durability;
    return true;
}

bool CBtlObjManager::GateState(int32_t i, int32_t& x, int32_t& y, int32_t& durability) const {
    if (i < 0 || i >= 4 || !gates[i]) return false;
    x = gates[i]->cell.x, y = gates[i]->cell.y, durability = gates[i]->durability;
    return true;
}

bool CBtlObjManager::IsGatePassable(int32_t gate, int32_t side) const {
    // An empty or invalid slot counts as not passable for either side.
    if (gate < 0 || gate >= 4 || !gates[gate]) return false;
    // The namespace is needed: inside the class the plain name finds this member, not the free
    // function that tests side and durability.
    return battle::IsGatePassable(*gates[gate], side);
}

}  // namespace battle
