/*
 * Finds which city technologies are gained or lost when the built facility levels of cities
 * change, carries out the effects and tells the player. A caller takes a snapshot of the levels
 * before the change and another after it; DiffCityTechs compares the two for each technology slot,
 * applies or removes effects at once and lists the changes. AnnounceCityTechChanges then speaks
 * the message, tints the map, marks the entities and opens a list. In a change, state 0 means
 * gained and 1 lost. The list states and the presentation callbacks are shared by the whole
 * program, and each announcement that reaches the list replaces the states of the one before.
 */
#include "rules/cities/CityTechChanges.h"

#include <algorithm>
#include <vector>

#include "data/GameData.h"
#include "frame/text/SjisTexts.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/OfficerLists.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "ui/ListSelection.h"

namespace {

// A technology entity is numbered city x 12 + slot. Entity 29 is slot 5 of city 2: 29 / 12 = 2 and
// 29 % 12 = 5.
constexpr int32_t kSlotsPerCity = 12;
constexpr int32_t kTechRoutes = 11;
constexpr int32_t kPlanHoldsBackTechs = 24;
constexpr int32_t kCityTechList = 193;
constexpr uint32_t kColourGained = 0x401E2939u;
constexpr uint32_t kColourLost = 0x40301810u;
constexpr int32_t kFanfareSound = 126;
constexpr int32_t kFanfarePicture = 9;
constexpr int32_t kFanfareChannel = 200;
constexpr int32_t kFanfareMs = 200;
constexpr int32_t kSpecialTechMessage = 5162;

// The callbacks may be empty. Each is tested before it is called, so without them a fanfare merely
// lacks its picture and its wait.
CityTechPresentation g_presentation;
// One state for each entity: -1 not in the last list, 0 gained, 1 lost, 2 gained but held back by
// secret plan 24. The array is filled by hand because zeros would read as gained everywhere.
std::array<int32_t, kCityTechSlots> g_listStates = [] {
    std::array<int32_t, kCityTechSlots> a{};
    a.fill(-1);
    return a;
}();

// A result other than null also proves that the id lies in the city range, which PreviewCityTechs
// relies on before it indexes its rows.
CCity* CityOrNull(CGameData& db, int32_t id) { return id >= 0 && id < kCityCount ? FindCity(db, id) : nullptr; }

// Null for an id out of range and for a record that is not valid; callers then treat the
// technology as not met and not announced.
const CCityTech* TechRecord(CGameData& db, int32_t tech) {
    if (tech < 0 || tech >= kCityTechCount) return nullptr;
    const CCityTech* t = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
    return t && t->IsValid() ? t : nullptr;
}

CCityTechEntity* Entity(CGameData& db, int32_t entity) {
    return entity >= 0 && entity < kCityTechSlots
               ? db.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(entity))
               : nullptr;
}

// The production type (action unit target) that a special technology allows, -1 for others.
int32_t EquipmentOfTech(int32_t tech) {
    // The pairs do not follow a single offset: 12 and 13 give 5 and 6, while 14 and 15 give 3 and
    // 4.
    switch (tech) {
        case 12: return 5;
        case 13: return 6;
        case 14: return 3;
        case 15: return 4;
        default: return -1;
    }
}
const char* EquipmentName(int32_t type) {
    switch (type) {
        case 3: return SJ("大盾");
        case 4: return SJ("虎鎧");
        case 5: return SJ("戦車");
        case 6: return SJ("連弩");
        default: return "";
    }
}

// Values are only ever lowered. With a capacity of 500, the values 700, 300 and -1 become 500, 300
// and -1. A negative capacity counts as 0, since writing a negative value would make the entry
// read as empty.
void ClampValues(CCity& city, const FieldSpec& field, int32_t capacity) {
    const int32_t cap = std::max(capacity, 0);
    for (int i = 0; i < field.count; ++i) {
        const int32_t v = city.Get(field, i);
        if (v < 0) continue;  // empty
        if (v > cap) city.Set(field, cap, i);
    }
}

// A structure group exists when its battlefield field holds something other than that field's none
// value. The clamps below leave the defence values of an absent group alone.
bool GroupPresent(const CCity& city, bool b) {
    const FieldSpec& f = b ? CityField::battlefieldB : CityField::battlefieldA;
    return city.Get(f) != FieldNoneValue(f);
}

bool Announced(CGameData& db, const CityTechChange& e) {
    const CCityTech* t = TechRecord(db, CityTechOfEntity(db, e.entity));
    return t && t->Get(CityTechField::announce) != 0;
}

// Secret plan 24 holds back the technologies of the city's force.
bool HeldBack(CGameData& db, int32_t entity) {
    const CCity* city = CityOrNull(db, entity / kSlotsPerCity);
    const CForce* f = city ? FindForce(db, city->GetForceId()) : nullptr;
    return f && f->IsUnderHisaku(kPlanHoldsBackTechs);
}

// The ids are copied out before the first call, so fn may change cities and forces without
// disturbing the walk.
void ForEachCityOfForce(CGameData& db, int32_t force, auto&& fn) {
    std::array<int32_t, 40> ids{};
    const int32_t n = ListForceCityIds(db, force, ids);
    for (int32_t i = 0; i < n && i < 40; ++i) fn(ids[static_cast<std::size_t>(i)]);
}

void ForEachCityOfDistrict(CGameData& db, int32_t district, auto&& fn) {
    if (district < 0 || district >= 40) return;
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    if (!d) return;
    // Each listed city by its place in the cities (the row the callers fill);
    // a city whose record holds another id is left out.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < d->GetCityCount(); ++i)
        if (const CCity* c = d->GetCity(i))
            if (const int32_t id = CityIndex(db, *c); id >= 0) ids.push_back(id);
    for (int32_t id : ids) fn(id);
}

// Precondition: city is a valid row number, as it is not tested here.
std::span<const int32_t, kFacilityKinds> Row(const BuiltLevelRows& rows, int32_t city) {
    return rows[static_cast<std::size_t>(city)];
}

// The music volume is read before it is muted and given back only after the message and the frames
// have run, so the music stays silent during the fanfare.
void Fanfare(CGameData& db, const RuleRequest& request, int32_t advisor) {
    const int volume = GetBgmVolume();
    SetBgmVolume(0);
    PlaySound(kFanfareSound);
    if (g_presentation.showEffectPicture) g_presentation.showEffectPicture(kFanfarePicture);
    StopSoundChannel(kFanfareChannel, 0);
    ShowRuleRequestBySpeaker(db, request, advisor);
    if (g_presentation.runFrames) g_presentation.runFrames(kFanfareMs);
    SetBgmVolume(volume);
    if (g_presentation.removeEffectPicture) g_presentation.removeEffectPicture();
}

}  // namespace

// --- levels -------------------------------------------------------------------------------

int32_t CityTechRequirementsMet(CGameData& db, int32_t tech, std::span<const int32_t, kFacilityKinds> levels) {
    // Every requirement must be met by the summed level of its kind. If a technology asks for
    // level 6 of kind 2 and level 3 of kind 4, sums of 6 and 3 give 1, while 5 and 3 give 0.
    const CCityTech* t = TechRecord(db, tech);
    if (!t) return 0;
    for (int i = 0; i < CityTechField::requiredKinds.count; ++i) {
        const int32_t kind = t->Get(CityTechField::requiredKinds, i);
        // -1 marks an unused requirement. A valid technology with nothing but -1 is met by any
        // city, even one with no facilities.
        if (kind == -1) continue;
        // A kind outside the table has no level to compare, so the technology counts as not met
        // whatever is built.
        if (kind < 0 || kind >= kFacilityKinds) return 0;
        if (levels[static_cast<std::size_t>(kind)] < t->Get(CityTechField::requiredLevels, i)) return 0;
    }
    return 1;
}

// The last argument of the sum restricts it to finished facilities. The row is zeroed first, so a
// missing city reads as one with nothing built.
void GetCityBuiltLevels(CGameData& db, int32_t cityId, std::span<int32_t, kFacilityKinds> out) {
    std::fill(out.begin(), out.end(), 0);
    const CCity* city = CityOrNull(db, cityId);
    if (!city) return;
    for (int k = 0; k < kFacilityKinds; ++k) out[static_cast<std::size_t>(k)] = CitySumFacilityLevels(db, *city, k, 1);
}

// Rows of cities the force does not hold stay zero, and nothing is left over from an earlier use
// of the table.
void SnapshotForceBuiltLevels(CGameData& db, int32_t force, BuiltLevelRows& out) {
    for (auto& row : out) row.fill(0);
    ForEachCityOfForce(db, force, [&](int32_t c) { GetCityBuiltLevels(db, c, out[static_cast<std::size_t>(c)]); });
}

void SnapshotDistrictBuiltLevels(CGameData& db, int32_t district, BuiltLevelRows& out) {
    for (auto& row : out) row.fill(0);
    ForEachCityOfDistrict(db, district,
                          [&](int32_t c) { GetCityBuiltLevels(db, c, out[static_cast<std::size_t>(c)]); });
}

// --- changes -------------------------------------------------------------------------------

int32_t DiffCityTechs(CGameData& db, int32_t cityId, std::span<const int32_t, kFacilityKinds> before,
                      std::span<const int32_t, kFacilityKinds> after, std::vector<CityTechChange>& out) {
    // The effects run inside this loop and work on the current records, so the facility change
    // must already be stored when this is called. A missing city yields no changes.
    const CCity* city = CityOrNull(db, cityId);
    if (!city) return 0;
    int32_t n = 0;
    for (int slot = 0; slot < kSlotsPerCity; ++slot) {
        const int32_t t = city->Get(CityField::cityTechs, slot);
        if (t < 0) continue;  // an empty slot has no technology to gain or lose
        // Levels alone decide here. Whether secret plan 24 holds the technology back is asked
        // later, when the list is built.
        const int32_t a = CityTechRequirementsMet(db, t, before);
        const int32_t b = CityTechRequirementsMet(db, t, after);
        if (a == b) continue;
        // The state follows from the old result: met before means lost now (1), otherwise gained
        // (0). A loss in slot 4 of city 3 is stored as entity 40 with state 1.
        out.push_back({cityId * kSlotsPerCity + slot, a ? 1 : 0});
        ++n;
        // The two effect functions take technology and city in opposite order; both are plain
        // integers, so the compiler would not notice a swap.
        if (a) RemoveCityTechEffect(db, t, cityId);
        else ApplyCityTechEffect(db, cityId, t);
    }
    return n;
}

void ApplyForceCityTechChanges(CGameData& db, int32_t force, const BuiltLevelRows& before,
                               const BuiltLevelRows& after, IForceMap* map) {
    std::vector<CityTechChange> entries;
    // The force's cities are those it holds now. One that was not in the earlier snapshot has a
    // zero row there, so technologies its levels satisfy show up as gained.
    ForEachCityOfForce(db, force, [&](int32_t c) { DiffCityTechs(db, c, Row(before, c), Row(after, c), entries); });
    AnnounceCityTechChanges(db, force, map, CityTechAnnounce::Force, entries);
}

void ApplyDistrictCityTechChanges(CGameData& db, int32_t district, const BuiltLevelRows& before,
                                  const BuiltLevelRows& after, IForceMap* map, int32_t upgrade) {
    if (district < 0 || district >= 40) return;
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    if (!d) return;
    std::vector<CityTechChange> entries;
    ForEachCityOfDistrict(db, district,
                          [&](int32_t c) { DiffCityTechs(db, c, Row(before, c), Row(after, c), entries); });
    const bool player = d->IsPlayerDistrict();
    CityTechAnnounce kind = player ? CityTechAnnounce::PlayerDistrict : CityTechAnnounce::Force;
    // An upgrade overrides the kind chosen above. The two upgrade kinds never mark the map, even
    // when one is passed in.
    if (upgrade) kind = player ? CityTechAnnounce::PlayerUpgrade : CityTechAnnounce::DistrictUpgrade;
    AnnounceCityTechChanges(db, d->GetForceId(), map, kind, entries);
}

void ApplyCityTechChangesOfCity(CGameData& db, int32_t city, CityTechAnnounce kind,
                                std::span<const int32_t, kFacilityKinds> before,
                                std::span<const int32_t, kFacilityKinds> after) {
    std::vector<CityTechChange> entries;
    DiffCityTechs(db, city, before, after, entries);
    // Without changes there is no message and the states of the previous list survive.
    if (entries.empty()) return;
    // No force is given, so kind should be one whose message does not name a force; Force and
    // PlayerDistrict do.
    AnnounceCityTechChanges(db, -1, nullptr, kind, entries);
    for (const CityTechChange& e : entries)
        if (e.state == 1) CancelCityTechOrders(db, city, CityTechOfEntity(db, e.entity));
}

// --- telling the player ------------------------------------------------------------------------

int32_t CityTechOfEntity(CGameData& db, int32_t entity) {
    // Undoes the city x 12 + slot numbering. A number out of range or a missing city gives -1, and
    // an empty slot gives its negative field value.
    if (entity < 0 || entity >= kCityTechSlots) return -1;
    const CCity* city = CityOrNull(db, entity / kSlotsPerCity);
    return city ? city->Get(CityField::cityTechs, entity % kSlotsPerCity) : -1;
}

// An entity out of range reads as -1, and the setter below ignores it.
int32_t CityTechListState(int32_t entity) {
    return entity >= 0 && entity < kCityTechSlots ? g_listStates[static_cast<std::size_t>(entity)] : -1;
}

void SetCityTechListState(int32_t entity, int32_t state) {
    if (entity >= 0 && entity < kCityTechSlots) g_listStates[static_cast<std::size_t>(entity)] = state;
}

void ClearCityTechListStates() { g_listStates.fill(-1); }

bool AnyAnnouncedCityTech(CGameData& db, std::span<const CityTechChange> entries) {
    return std::any_of(entries.begin(), entries.end(), [&](const CityTechChange& e) { return Announced(db, e); });
}

void MarkCityTechChangesOnMap(CGameData& db, IForceMap& map, std::span<const CityTechChange> entries,
                              CityTechAnnounce kind, bool announcedOnly) {
    std::array<uint32_t, kForceMapCities> colours{};
    colours.fill(kForceMapPlainColour);
    // Gains and losses are collected for each city first, because several entries can concern the
    // same city and it gets a single colour.
    std::array<bool, kForceMapCities> gained{}, lost{};
    for (const CityTechChange& e : entries) {
        if (e.entity < 0 || e.entity >= kCityTechSlots) continue;
        if (announcedOnly && !Announced(db, e)) continue;
        const auto c = static_cast<std::size_t>(e.entity / kSlotsPerCity);
        (e.state == 1 ? lost : gained)[c] = true;
    }
    for (std::size_t c = 0; c < colours.size(); ++c) {
        // A gain outweighs a loss: a city that has won one technology and lost another is shown in
        // the gained colour.
        if (gained[c]) colours[c] = kColourGained;
        else if (lost[c]) colours[c] = kColourLost;
    }
    PlaySound(kind == CityTechAnnounce::PlayerDistrict ? 19 : 18);
    map.ShowCityTints(colours, true);
}

void AnnounceCityTechChanges(CGameData& db, int32_t force, IForceMap* map, CityTechAnnounce kind,
                             std::span<const CityTechChange> entries) {
    // Nobody to tell while the player only watches.
    if (entries.empty() || !GetPlayerForce(db)) return;
    // Advisor and ruler are those of the player, not of the force whose technologies changed; that
    // force appears only as a tag where the message names it.
    const int32_t advisor = GetForceAdvisorId(db, GetPlayerForceId(db));
    const int32_t ruler = GetPlayerRulerId(db);
    const bool announced = AnyAnnouncedCityTech(db, entries);
    auto request = [&](int32_t id, bool withForce) {
        RuleRequest r(id);
        r.Tag(RecordKind::Person, advisor, 0).Tag(RecordKind::Person, ruler, 1);
        if (withForce) r.Tag(RecordKind::Force, force, 0);
        return r;
    };
    // Without a map nothing is marked. The redraw comes last so that it takes in both the tints
    // and the reloaded owners.
    auto marks = [&](bool announcedOnly) {
        if (!map) return;
        MarkCityTechChangesOnMap(db, *map, entries, kind, announcedOnly);
        map->ReloadOwners(force);
        map->Redraw();
    };
    // City, City3, PlayerDistrict and PlayerUpgrade speak in every case; Force, City4 and
    // DistrictUpgrade speak only if at least one changed technology is flagged for announcement.
    // Afterwards every entry, flagged or not, is marked on its entity with the reverse coding: 1
    // for gained, 0 for lost.
    switch (kind) {
        case CityTechAnnounce::City: ShowRuleRequestBySpeaker(db, request(5152, false), advisor); break;
        case CityTechAnnounce::Force:
            if (announced) {
                ShowRuleRequestBySpeaker(db, request(5153, true), advisor);
                marks(true);
            }
            break;
        case CityTechAnnounce::PlayerDistrict:
            Fanfare(db, request(5154, true), advisor);
            marks(false);
            break;
        case CityTechAnnounce::City3: ShowRuleRequestBySpeaker(db, request(5155, false), advisor); break;
        case CityTechAnnounce::City4:
            if (announced) ShowRuleRequestBySpeaker(db, request(5156, false), advisor);
            break;
        case CityTechAnnounce::PlayerUpgrade: ShowRuleRequestBySpeaker(db, request(5157, false), advisor); break;
        case CityTechAnnounce::DistrictUpgrade:
            if (announced) ShowRuleRequestBySpeaker(db, request(5158, false), advisor);
            break;
    }
    // The marks the screens read, and the list of the changes.
    for (const CityTechChange& e : entries)
        if (CCityTechEntity* entity = Entity(db, e.entity)) entity->SetChange(e.state == 1 ? 0 : 1, 1);
    // These three kinds also leave unflagged technologies out of the list, matching the condition
    // on their messages.
    const bool onlyAnnounced = kind == CityTechAnnounce::Force || kind == CityTechAnnounce::City4 ||
                               kind == CityTechAnnounce::DistrictUpgrade;
    // Cleared before filling, so entities of an earlier announcement do not keep their state.
    g_listStates.fill(-1);
    std::vector<ListItem> items;
    for (const CityTechChange& e : entries) {
        if (e.entity < 0 || e.entity >= kCityTechSlots) continue;
        if (onlyAnnounced && !Announced(db, e)) continue;
        ListItem item;
        item.record = Entity(db, e.entity);
        items.push_back(item);
        // A gain is listed as 2 when secret plan 24 lies on the city's force: the levels suffice
        // but the technology is held back. A loss stays 1 in either case.
        g_listStates[static_cast<std::size_t>(e.entity)] = e.state == 0 && HeldBack(db, e.entity) ? 2 : e.state;
    }
    if (items.empty()) return;
    ListSelectionRequest list;
    list.items = items;
    list.code = kCityTechList;
    list.selectionMode = kSingleChoice;
    list.selectionLimit = 1;
    list.displayKind = kDisplayViewOnly;  // for reading only: nothing is chosen
    RunListSelection(list);
}

CityTechPresentation& GetCityTechPresentation() { return g_presentation; }

// Returns the previous set so that a caller can put it back later.
CityTechPresentation SetCityTechPresentation(const CityTechPresentation& presentation) {
    const CityTechPresentation old = g_presentation;
    g_presentation = presentation;
    return old;
}

// --- preview -------------------------------------------------------------------------------------

bool PreviewCityTechs(CGameData& db, std::span<const PlannedFacilityChange> changes,
                      std::span<int32_t, kCityTechSlots> out) {
    // The rows first gather only the planned differences; the levels built now are added in the
    // second loop. No record is changed and no effect is run.
    BuiltLevelRows rows{};
    std::array<bool, 40> touched{};
    for (const PlannedFacilityChange& c : changes) {
        const CCity* city = CityOrNull(db, c.city);
        const CHouseDesign* design =
            c.design >= 0 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(c.design)) : nullptr;
        // One change with an unknown city or design ends the preview. Nothing has been written to
        // out by then.
        if (!city || !design) return false;
        const int32_t kind = design->Get(HouseDesignField::houseKind);
        const int32_t level = design->Get(HouseDesignField::level);
        touched[static_cast<std::size_t>(c.city)] = true;
        // The city is already marked as touched, so its technologies are worked out even if this
        // design adds no counted level.
        if (kind < 0 || kind >= kFacilityKinds) continue;
        int32_t& v = rows[static_cast<std::size_t>(c.city)][static_cast<std::size_t>(kind)];
        // State 0 takes the design's level away, any other state adds it. With level 5 built,
        // removing a level 2 and adding a level 3 gives -2 + 3 = 1 here and 6 once the current
        // levels are added.
        v = c.state == 0 ? v - level : v + level;
    }
    for (int32_t c = 0; c < 40; ++c) {
        // Entries of cities without a planned change are not written, so the caller's values
        // remain there.
        if (!touched[static_cast<std::size_t>(c)]) continue;
        BuiltLevels current{};
        GetCityBuiltLevels(db, c, current);
        BuiltLevels& row = rows[static_cast<std::size_t>(c)];
        for (int k = 0; k < kFacilityKinds; ++k) row[static_cast<std::size_t>(k)] += current[static_cast<std::size_t>(k)];
        const CCity* city = CityOrNull(db, c);
        for (int slot = 0; slot < kSlotsPerCity; ++slot) {
            const int32_t t = city->Get(CityField::cityTechs, slot);
            out[static_cast<std::size_t>(c * kSlotsPerCity + slot)] = t >= 0 ? CityTechRequirementsMet(db, t, row) : 0;
        }
    }
    return true;
}

// --- effects ----------------------------------------------------------------------------------------

void RefreshAllForceRoutes(CGameData& db) {
    // Walks the whole force table and passes over entries with no force.
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f)
        if (CForce* force = FindForce(db, static_cast<int32_t>(f))) force->RefreshRouteDistances();
}

// Cuts gate and pass values down to what the city can hold now; values below the maximum are not
// raised. Both groups share the same maxima.
void ClampCityStructuresGatesPass(CGameData& db, int32_t cityId) {
    CCity* city = CityOrNull(db, cityId);
    if (!city) return;
    const int32_t gates = CityGateMaximum(db, *city);
    const int32_t pass = CityPassMaximum(db, *city);
    if (GroupPresent(*city, false)) {
        ClampValues(*city, CityField::gateDefenceA, gates);
        ClampValues(*city, CityField::passDefenceA, pass);
    }
    if (GroupPresent(*city, true)) {
        ClampValues(*city, CityField::gateDefenceB, gates);
        ClampValues(*city, CityField::passDefenceB, pass);
    }
}

// The counterpart for posts and keep. The effects below call both functions, as each covers only
// half of the structures.
void ClampCityStructuresKeepPosts(CGameData& db, int32_t cityId) {
    CCity* city = CityOrNull(db, cityId);
    if (!city) return;
    const int32_t posts = CityPostMaximum(db, *city);
    const int32_t keep = CityKeepMaximum(db, *city);
    if (GroupPresent(*city, false)) {
        ClampValues(*city, CityField::postDefenceA, posts);
        ClampValues(*city, CityField::keepDefenceA, keep);
    }
    if (GroupPresent(*city, true)) {
        ClampValues(*city, CityField::postDefenceB, posts);
        ClampValues(*city, CityField::keepDefenceB, keep);
    }
}

// Technology 11 refreshes the routes of all forces. Technologies 28 and 29 act on neighbours
// instead of the city itself, whose structures may now exceed their maxima. Other technologies
// need no stored value adjusted when gained.
void ApplyCityTechEffect(CGameData& db, int32_t cityId, int32_t tech) {
    if (tech == kTechRoutes) {
        RefreshAllForceRoutes(db);
        return;
    }
    if (tech != 28 && tech != 29) return;
    const CCity* city = CityOrNull(db, cityId);
    const CForce* own = city ? FindForce(db, city->GetForceId()) : nullptr;
    if (!own) return;
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const CCity* n = CityOrNull(db, city->Get(CityField::neighbours, i));
        if (!n) continue;
        const CForce* holder = FindForce(db, n->GetForceId());
        // Neighbours without a holding force, or held by one the city's force may not target, keep
        // their values.
        if (!holder || !own->CanTargetForce(holder->GetId())) continue;
        ClampCityStructuresGatesPass(db, n->GetId());
        ClampCityStructuresKeepPosts(db, n->GetId());
    }
}

// Losing 16 or 17 can leave the city's own structures above their maxima, so they are cut here.
// Losing 28 or 29 does nothing: what was cut from the neighbours is not given back.
void RemoveCityTechEffect(CGameData& db, int32_t tech, int32_t cityId) {
    if (tech == kTechRoutes) {
        RefreshAllForceRoutes(db);
    } else if (tech == 16 || tech == 17) {
        ClampCityStructuresGatesPass(db, cityId);
        ClampCityStructuresKeepPosts(db, cityId);
    }
}

void CancelCityTechOrders(CGameData& db, int32_t cityId, int32_t tech) {
    const int32_t type = EquipmentOfTech(tech);
    // Only technologies 12 to 15 allow a type of equipment; for the rest there is nothing to
    // cancel.
    if (type < 0) return;
    // Every production unit of that equipment in the game, wherever it is.
    bool any = false;
    CActionUnitElement& units = db.GetActionUnitElement();
    // The walk goes by slot number and fetches each unit afresh, so disbanding one does not upset
    // the rest. The slot number is also the id DisbandActionUnit takes.
    for (uint32_t i = 0; i < CActionUnitElement::kCapacity; ++i) {
        const CActionUnit* unit = units.GetActionUnit(i);
        if (!unit || !unit->InUse() || unit->GetCommand() != kCommandMakeWeapons) continue;
        if (unit->Get(ActionUnitField::target) != type) continue;
        DisbandActionUnit(db, static_cast<int32_t>(i), 1);
        any = true;
    }
    const CCity* city = CityOrNull(db, cityId);
    // The units are disbanded by now. From here on the conditions decide only whether a message
    // follows: something was cancelled, and the city lies in a ruler's district.
    if (!any || !city) return;
    const int32_t d = city->Get(CityField::district);
    const CDistrict* district = d >= 0 && d < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
    if (!district || !district->IsRulerDistrict()) return;
    RuleRequest r(kSpecialTechMessage);
    r.Tag(RecordKind::City, cityId, 0).Tag(RecordKind::CityTech, tech, 0).Text(0, EquipmentName(type));
    ShowRuleRequest(db, r);
}

void ReapplyForceCityTechs(CGameData& db, int32_t force) {
    ForEachCityOfForce(db, force, [&](int32_t c) {
        const CCity* city = CityOrNull(db, c);
        // Ends the work on this city only; the walk goes on with the next one.
        if (!city) return;
        for (int slot = 0; slot < kSlotsPerCity; ++slot) {
            const int32_t t = city->Get(CityField::cityTechs, slot);
            // Asks whether the city can use the technology, not just whether its levels suffice as
            // DiffCityTechs does. Clamping again changes nothing further, so repeating this does
            // not lower structures twice.
            if (t >= 0 && t < kCityTechCount && CityCanUseTech(db, *city, t)) ApplyCityTechEffect(db, c, t);
        }
    });
}
