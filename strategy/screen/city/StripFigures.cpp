/*
 * Turns city, facility and facility type records into the numbers, captions, picture ids and flags
 * that the city view's strips draw. Most functions look a record up by id, ask the rule queries
 * for raw values, then clamp or format them for display. No state is kept between calls, so a
 * strip has to ask again after the data changes. A missing record or an index outside a table
 * comes back as -1, false, 0 or an empty result. The two selection functions at the end work on
 * the caller's picture list instead, and one of them clears its marks.
 */
#include "strategy/screen/city/StripFigures.h"

#include <algorithm>
#include <cstdio>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"

namespace {

// The recruitment scale the player chose (word 66, bits 28-31): 1-3 pick parameters
// 281-283, anything else counts 100 percent.
constexpr FieldSpec kRecruitScale = Bits(66, 28, 31).Signed().Range(-8, 7).Name("recruitScale");
constexpr int32_t kParamRecruitScale1 = 281;
constexpr int32_t kParamFamePerLevel = 391;
constexpr int32_t kParamOfficeGainStep = 704;
constexpr int32_t kParamOfficeGainCap = 705;
constexpr int32_t kTechniquePointsShown = 99;

// Saturates instead of wrapping, so a 64-bit sum beyond the int32 range shows as the nearest
// limit.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

CDistrict* DistrictOf(CGameData& db, const CHouse& house) {
    return decision::FindDistrict(db, house.GetDistrictId());
}

// The force's base yield of a kind without an officer (technique value 12 t: gold
// 50 t + 50, food 60 t + 60, recruits 40 t + 40).
int64_t BaseYield(CGameData& db, const CHouse& house, int32_t kind) {
    const int64_t t = decision::ForceTechValue(db, house.GetForceId(), 12);
    switch (kind) {
        case kKindGold: return 50 * t + 50;
        case kKindFood: return 60 * t + 60;
        case kKindRecruit: {
            const int32_t scale = db.GetProgress(kRecruitScale);
            // Scales 1, 2 and 3 select parameters 281, 282 and 283. The field is signed, so
            // negative settings also fall back to 100.
            const int64_t p = scale >= 1 && scale <= 3 ? GetAdjustParamValue(kParamRecruitScale1 + scale - 1) : 100;
            // Multiplying before dividing keeps the fraction until the end: t = 3 at 150 percent
            // gives 160 * 150 / 100 = 240.
            return (40 * t + 40) * p / 100;
        }
        default: return 0;
    }
}

// Right-aligns the number in 8 columns so that values line up; a longer number widens the text and
// is not cut.
std::string Number8(int64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%8d", Clamp32(std::max<int64_t>(v, 0)));
    return text;
}

}  // namespace

// Each axis uses two straight lines that meet at width 1280 (x 24) and height 720 (y 30), so the
// panel does not jump where the formula changes. The products are formed in 64 bits and the
// division drops the fraction. Width 1600 gives (140800 - 97280) / 640 = 68. Below width 1024, x
// becomes negative.
VxPoint StripPanelOrigin(int32_t w, int32_t h) {
    const int64_t x = w <= 1280 ? (24 * int64_t{w} - 24576) / 256 : (88 * int64_t{w} - 97280) / 640;
    const int64_t y = h <= 720 ? (2 * int64_t{h} + 2880) / 144 : (72 * int64_t{h} - 37440) / 480;
    return {Clamp32(x), Clamp32(y)};
}

VxRect GetFacilityPanelRect(int32_t w, int32_t h) {
    const VxPoint p = StripPanelOrigin(w, h);
    return {p.x, p.y, kFacilityPanelWidth, kFacilityPanelHeight};
}

VxRect GetConstructionPanelRect(int32_t w, int32_t h) {
    const VxPoint p = StripPanelOrigin(w, h);
    return {p.x, p.y, kFacilityPanelWidth, kConstructionPanelHeight};
}

const char* PostingOutputLabel(int32_t kind) {
    switch (kind) {
        case kKindGold: return "\x8b\xe0\x8e\xfb\x93\xfc";                    // 金収入
        case kKindFood: return "\x95\xba\x97\xc6\x8e\xfb\x93\xfc";            // 兵糧収入
        case kKindRecruit: return "\x95\xe5\x95\xba\x97\xca";                 // 募兵量
        case kKindFame: return "\x96\xbc\x90\xba\x8f\xe3\x8f\xb8\x97\xca";    // 名声上昇量
        default: return nullptr;
    }
}

PostingOutput ComputePostingOutput(CGameData& db, const CHouse& house, int32_t officer) {
    const int32_t kind = house.GetHouseKind();
    const CPerson* person = officer >= 0 ? decision::FindOfficer(db, officer) : nullptr;
    PostingOutput out;
    switch (kind) {
        case kKindGold:
        case kKindFood:
        case kKindRecruit: {
            // The facility's own production query needs an officer, so an empty post is valued
            // from the force's technique alone.
            const int64_t v = person ? house.GetProduction(kind, person, nullptr) : BaseYield(db, house, kind);
            out.value = Clamp32(std::max<int64_t>(v, 0));
            out.text = Number8(out.value);
            break;
        }
        case kKindFame: {
            if (!person) {
                out.text = "0";
                break;
            }
            out.value = std::max(house.GetProduction(3, person, nullptr), 0);
            // The level bonus goes into the text only. out.value stays the bare yield, so
            // comparing before and after ignores the bonus. Yield 12 at level 3 with a parameter
            // of 5 reads 12, the month sign, then +15.
            const int64_t bonus = int64_t{house.GetLevel()} * GetAdjustParamValue(kParamFamePerLevel);
            char text[48];
            std::snprintf(text, sizeof text, "%d/\x8c\x8e +%2d", out.value, Clamp32(bonus));  // "%d/月 +%2d"
            out.text = text;
            break;
        }
        case kKindStratagem: out.text = "\x81\x7c"; break;  // "－"
        default: out.text = Number8(0); break;
    }
    return out;
}

int32_t PostingAfterStyle(int32_t before, int32_t after) {
    if (after > before) return kStyleAfterMore;
    return after == before ? kStyleAfterEqual : kStyleAfterLess;
}

// The index is the stat number; stat 5 has no column and gives -1 like a number outside the table.
int32_t PostingValueColumn(int32_t relatedAbility) {
    static constexpr std::array<int32_t, 8> kColumns{15, 16, 17, 18, 56, -1, 23, 24};
    return relatedAbility >= 0 && relatedAbility < 8 ? kColumns[static_cast<std::size_t>(relatedAbility)] : -1;
}

std::array<int32_t, 2> PostingSkillColumns(CGameData& db, int32_t design) {
    std::array<int32_t, 2> out{-1, -1};
    const CHouseDesign* d =
        design >= 0 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design)) : nullptr;
    if (!d) return out;
    for (int s = 0; s < 2; ++s) {
        // Each skill keeps its own slot: with none in slot 0 and skill 4 in slot 1 the result is
        // -1, 120.
        const int32_t skill = d->Get(HouseDesignField::relatedSkills, s);
        if (!IsFieldNone(HouseDesignField::relatedSkills, skill)) out[static_cast<std::size_t>(s)] = 116 + skill;
    }
    return out;
}

// Each kind owns two consecutive messages, one per skill slot, so food uses 10550 and 10551. The
// message order puts food before gold, unlike the kind numbers.
int32_t PostingSkillEffectMessage(int32_t kind, int32_t slot) {
    int32_t base = -1;
    switch (kind) {
        case kKindFood: base = 10550; break;
        case kKindGold: base = 10552; break;
        case kKindRecruit: base = 10554; break;
        case kKindStratagem: base = 10556; break;
        case kKindFame: base = 10558; break;
        default: return -1;
    }
    return slot == 0 || slot == 1 ? base + slot : -1;
}

int32_t PostingListCommandPage(int32_t kind) {
    static constexpr int32_t kPages[8] = {1, 2, 3, 4, 5, 6, 10, 12};
    return kind >= 0 && kind < 8 ? kPages[kind] : 0;
}

std::span<const int32_t> PostingListFirstView(int32_t kind) {
    const ListPage* page = OfficerCommandPage(PostingListCommandPage(kind));
    // The span points into the page's own column table and copies nothing, so it is valid only as
    // long as that page.
    return page ? std::span<const int32_t>(page->columns, static_cast<std::size_t>(ListPageColumnCount(*page)))
                : std::span<const int32_t>{};
}

// Below base level 5, places under the current level get their own picture, places from there up
// to the base level get 3440, and the rest stay empty. Base level 4 at level 2 gives 3435, 3436,
// 3440, 3440, -1. Base level 5 shows 3439 in all five places whatever the level.
int32_t LevelStarImage(int32_t place, int32_t baseLevel, int32_t level) {
    if (place < 0 || place >= 5) return -1;
    if (baseLevel == 5) return 3439;
    if (place >= baseLevel) return -1;
    if (level < baseLevel && place >= level) return 3440;
    return 3435 + place;
}

bool ComputeForceFigures(CGameData& db, int32_t cityId, ForceFigures& out) {
    const CCity* city = decision::FindCity(db, cityId);
    const int32_t force = city ? city->GetForceId() : -1;
    // An unknown city arrives here as force -1. This return must stay ahead of the city->Get call
    // below, which relies on the city existing, and ahead of the first write to out.
    if (!decision::FindForce(db, force)) return false;
    out.fame = decision::ForceLevel(db, force);
    out.gold = NegotiationQuery::ForceGold(db, force);
    out.food = NegotiationQuery::ForceFood(db, force);
    out.troops = city->Get(CityField::troops);
    // Capped before the next two lines use it, so the shortening and the points still needed agree
    // with the number shown. Troops are the city's own, while these points are summed over the
    // force.
    out.techniquePoints = std::min(ForceSumInstituteLevels(db, force), kTechniquePointsShown);
    out.shortening = GetLevelForPoints(out.techniquePoints);
    out.toNextShortening = GetPointsToNextLevel(out.techniquePoints);
    out.officeLevels = SumFacilityLevelsKind4(db, force);
    out.planGain = ComputeScaledBonus(out.officeLevels);
    // The cap is how many office levels still raise the gain; without a step there is none.
    const int32_t step = GetAdjustParamValue(kParamOfficeGainStep);
    int32_t cap = GetAdjustParamValue(kParamOfficeGainCap);
    // A cap parameter of 0 counts as 1, which still yields 0 for a step above 1. A cap of 20 with
    // a step of 5 gives 4.
    if (cap == 0) cap = 1;
    out.officeCap = step > 0 ? cap / step : 0;
    return true;
}

std::string FormatCityTypeText(std::string_view text, int32_t kind, int32_t number) {
    return kind == 3 ? FillCityTypeNumber(text, number) : std::string(text);
}

int32_t CityTypePicture(int32_t kind) {
    static constexpr std::array<int32_t, 6> kPictures{166, 168, 169, 167, 165, 3220};
    return kind >= 0 && kind < 6 ? kPictures[static_cast<std::size_t>(kind)] : -1;
}

std::array<int32_t, kConstructionTypes> ListConstructionTypes(CGameData& db) {
    std::array<int32_t, kConstructionTypes> out{};
    for (int32_t kind = 0; kind < kConstructionTypes; ++kind) {
        const CHouseDesign* d = db.GetHouseDesignElement().GetByKindAndLevel(1, kind);
        // A missing type keeps its place as -1, so the index always equals the kind and later
        // types do not shift.
        out[static_cast<std::size_t>(kind)] = d ? d->GetId() : -1;
    }
    return out;
}

bool IsConstructionTypeEnabled(CGameData& db, const CHouse& slot, int32_t design) {
    const CHouseDesign* d =
        design >= 0 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design)) : nullptr;
    const CDistrict* district = DistrictOf(db, slot);
    if (!d || !district) return false;
    const bool ownKind = !slot.IsEmpty() && d->Get(HouseDesignField::houseKind) == slot.GetHouseKind();
    // The slot's own kind is decided by its building state alone, without looking at the
    // district's gold; other kinds need gold at least equal to the cost for the slot's force.
    if (ownKind) return !(slot.IsUnbuilt() || IsHouseActive(slot));
    return district->Get(DistrictField::gold) >= d->GetBuildCost(slot.GetForce());
}

// Relies on the levels of one kind having consecutive ids. Ids end at 39, and the kind and level
// comparison stops the last level of one kind from running into the first of the next.
bool HasNextLevel(CGameData& db, const CHouse& slot) {
    const CHouseDesign* d = slot.GetDesign();
    if (!d || slot.IsTopLevel()) return false;
    const int32_t next = slot.Get(HouseField::designId) + 1;
    const CHouseDesign* n = next < 40 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(next)) : nullptr;
    return n && n->Get(HouseDesignField::houseKind) == d->Get(HouseDesignField::houseKind) &&
           n->Get(HouseDesignField::level) == d->Get(HouseDesignField::level) + 1;
}

StateButtons ComputeStateButtons(CGameData& db, const CHouse& slot) {
    StateButtons out;
    if (!slot.IsEmpty() && slot.GetDesign() && IsHouseActive(slot)) {
        out.upgradeRunning = slot.Get(HouseField::upgradeTurns) >= 1;
        out.upgradeShown = slot.GetUpgradeCost() >= 0 && HasNextLevel(db, slot);
        // A running upgrade enables the button without asking the upgrade check, because the
        // button then serves to stop it. This flag is set independently of upgradeShown.
        out.upgradeEnabled = out.upgradeRunning || CheckHouseUpgrade(db, slot.Get(HouseField::slotIndex), nullptr) == 1;
    }
    // Does not depend on the type record, so construction can be cancelled even when the slot's
    // type is not found.
    out.cancelShown = !slot.IsEmpty() && slot.Get(HouseField::buildState) == 0;
    return out;
}

int32_t FacilityKindIcon(int32_t kind) {
    // The picture ids are not continuous: 208 is skipped between kinds 4 and 5.
    static constexpr std::array<int32_t, 8> kIcons{203, 204, 205, 206, 207, 209, 210, 211};
    return kind >= 0 && kind < 8 ? kIcons[static_cast<std::size_t>(kind)] : -1;
}

// The first mark wins and the marks are left as they are. With 7 chosen before and nothing marked,
// the result is 7 with a signal; with -1 before and nothing marked, there is no signal.
PostingChoice ReadPostingSelection(std::span<const ListItem> items, std::span<const int32_t> ids, int32_t previous) {
    int32_t chosen = -1;
    const std::size_t n = std::min(items.size(), ids.size());
    for (std::size_t i = 0; i < n; ++i)
        if (items[i].selected) {
            chosen = ids[i];
            break;
        }
    if (chosen == previous) return {previous, false};
    return {chosen == -1 ? previous : chosen, true};
}

int32_t TakeConstructionSelection(std::span<ListItem> items, std::span<const int32_t> designs) {
    int32_t chosen = -1;
    const std::size_t n = std::min(items.size(), designs.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!items[i].selected) continue;
        if (items[i].enabled && items[i].record && designs[i] >= 0) chosen = designs[i];
        // Cleared even when the item was refused, so a click on a disabled type does not linger.
        // With items 1 and 4 marked and 4 disabled, the type of item 1 is returned and both marks
        // go.
        items[i].selected = 0;
    }
    return chosen;
}
