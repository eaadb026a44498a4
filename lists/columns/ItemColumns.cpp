/*
 * Defines four list column sets, for treasures, facility slots, facility kinds and kingdom titles,
 * as compile-time tables of captions and small reader functions. DescribeTable turns each table
 * into descriptors, which the span accessors and the range-checked lookups hand out; the view
 * lists and the text helpers at the end address columns by position. Most cells follow ids from
 * the row through the row's own database to an owner, city, design or skill, and give empty text
 * or -1 when the link leads nowhere. The negotiation columns and the building cost also depend on
 * the shared list references, which have to be set before those cells are read.
 */
#include "lists/columns/ItemColumns.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationValues.h"

namespace columns {
// The four specialisations turn an untyped row pointer into its record. They have to be declared
// before the tables below instantiate RowRecord for these types.
template <>
struct RowRecord<CItem> {
    static const CItem* From(const void* row) { return RecordOf<CItem>(row); }
};
template <>
struct RowRecord<CHouse> {
    static const CHouse* From(const void* row) { return RecordOf<CHouse>(row); }
};
template <>
struct RowRecord<CHouseDesign> {
    static const CHouseDesign* From(const void* row) { return RecordOf<CHouseDesign>(row); }
};
template <>
struct RowRecord<CKingdom> {
    static const CKingdom* From(const void* row) { return RecordOf<CKingdom>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;

// Keys are computed in 64 bits and pinned to the int32_t limits here, so an extreme field value
// lands at one end of the order instead of overflowing.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// A string_view need not end in a zero byte, so the length goes in as the precision of %.*s, which
// has to be an int.
const char* Copy(std::string_view t) { return CRingStringBuffer::Format("%.*s", static_cast<int>(t.size()), t.data()); }

// ============================================================================================
// Treasures
// ============================================================================================

using ItemRow = Column<CItem>;
CGameData& Db(const CItem& i) { return i.Db(); }
int32_t ItemId(const CItem& i) { return i.Get(ItemField::id); }

const CPerson* Owner(const CItem& i) { return FindPerson(Db(i), i.GetOwnerId()); }

// The side that owns the treasure: the owner's force, else his foreign tribe, else
// the force in the treasure's own field.
struct Side {
    // At most one of the two pointers is set, and both are null for a treasure without an owning
    // side. Callers test force first, then tribe.
    const CForce* force = nullptr;
    const CForeignerForce* tribe = nullptr;
};
const CForeignerForce* TribeForce(CGameData& db, int32_t id) {
    // Tribe ids run 0..5. The check precedes the cast to unsigned, and a record that exists but is
    // not valid counts as no tribe.
    if (id < 0 || id >= 6) return nullptr;
    const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}
Side OwningSide(const CItem& i) {
    // An owner who belongs to neither a force nor a tribe does not end the search: the treasure's
    // own force field is still tried, just as for a treasure without an owner.
    if (const CPerson* o = Owner(i)) {
        if (const CForce* f = FindForce(Db(i), o->GetForceId())) return {f, nullptr};
        if (const CForeignerForce* t = TribeForce(Db(i), o->GetForeignForceId())) return {nullptr, t};
    }
    return {FindForce(Db(i), i.Get(ItemField::ownerForceId)), nullptr};
}
const char* SideName(const CItem& i) {
    const Side s = OwningSide(i);
    if (s.force) return GetForceNameText(s.force);
    return s.tribe ? Copy(s.tribe->GetKingdomName(Db(i))) : "";
}
// The key is the bare id of whichever side was found, so it does not tell a force from a tribe.
// The column is therefore ordered by SideReading, not by this key.
int32_t SideKey(const CItem& i) {
    const Side s = OwningSide(i);
    return s.force ? s.force->GetId() : (s.tribe ? s.tribe->GetId() : -1);
}
OrderText SideReading(const CItem& i) {
    const Side s = OwningSide(i);
    if (s.force) {
        // A force is ordered by its ruler's reading, while a tribe uses the reading of its kingdom
        // title. If the ruler is not found the row counts as having no text, although SideName
        // still names the force.
        const CPerson* r = FindPerson(Db(i), s.force->Get(ForceField::ruler));
        return {Reading(r), r != nullptr};
    }
    if (s.tribe) return {s.tribe->GetKingdomReading(Db(i)), true};
    return {};
}

const CSkill* TaughtSkill(const CItem& i) {
    // Only skill ids 0..19 are looked up; any other value, -1 included, means the treasure teaches
    // nothing.
    const int32_t s = i.Get(ItemField::grantedSkill);
    return s >= 0 && s < 20 ? Db(i).GetSkillElement().GetSkill(static_cast<uint32_t>(s)) : nullptr;
}
const CCity* ItemCity(const CItem& i) { return FindCity(Db(i), i.Get(ItemField::cityId)); }
int32_t EffectKind(const CItem& i) { return i.Get(ItemField::effectKind); }
// The combined effect column folds both fields into one key, kind * 256 + 255 - amount. Kind 2
// with amount 10 gives 757 and with amount 20 gives 747, so ascending order puts larger amounts
// first within a kind. This holds for amounts 0..255; beyond that a row would slip into the range
// of a neighbouring kind. Kind -1 with amount 0 gives exactly -1.
int32_t EffectAmount(const CItem& i) { return i.Get(ItemField::effectValue); }

// --- the negotiation prospects, only inside the item sub-dialog -----------------------------------

const ItemNegotiationContext* Negotiation() {
    // The negotiation columns ask this first, so while the context is inactive they give empty
    // text and key -1 and do not read its leftover fields.
    const ItemNegotiationContext& n = GetListReferences().negotiation;
    return n.active ? &n : nullptr;
}
// The terms value of offering (or asking) the treasure; -1 when the partner is missing.
int32_t TermsValue(const CItem& i, const ItemNegotiationContext& n) {
    // Both forces have to exist, not just the partner, before the evaluation runs.
    if (!FindForce(Db(i), n.partnerForce) || !FindForce(Db(i), n.ownForce)) return -1;
    // One flag sets the two forces and the 2 or 1 passed with them, so they have to change
    // together. With own force 3 and partner 8, a set flag passes 2, 3, 8; a clear flag passes 1,
    // 8, 3.
    const int32_t receiving = n.towardsPartner ? n.ownForce : n.partnerForce;
    const int32_t giving = n.towardsPartner ? n.partnerForce : n.ownForce;
    // The stored terms do not go in by index: the order is 0, 2, then this treasure's id, then 1
    // and 3.
    return EvaluateNegotiationTerms(Db(i), 3, n.towardsPartner ? 2 : 1, receiving, giving, n.officer, n.terms[0],
                                    n.terms[2], ItemId(i), n.terms[1], n.terms[3], nullptr, nullptr, 0, nullptr);
}
int32_t PredictedImpression(const CItem& i) {
    const ItemNegotiationContext* n = Negotiation();
    if (!n) return -1;
    const int32_t terms = TermsValue(i, *n);
    // Terms worth nothing, and the -1 for a missing force, stop here, so the chance is computed
    // only for a positive value. The -1 returned becomes the dash in ImpressionText.
    if (terms <= 0) return -1;
    const NegotiationTerm item{3, ItemId(i)};
    const NegotiationTerm other{n->chanceA, n->chanceB};
    int32_t after = 0, chance = 0;
    ComputeNegotiationChance(Db(i), n->partnerForce, n->ownForce, n->officer, n->towardsPartner ? item : other,
                             n->towardsPartner ? other : item, &after, &chance, nullptr, nullptr);
    return n->towardsPartner ? chance : after;
}
const char* ImpressionText(const CItem& i) {
    const ItemNegotiationContext* n = Negotiation();
    if (!n) return "";
    // The left number is the present impression from the context, the right one the prediction. An
    // impression of 40 with a prediction of 55 reads 40→55; a prediction of -1 reads 40→－.
    const int32_t predicted = PredictedImpression(i);
    return predicted < 0 ? CRingStringBuffer::Format(SJ("%d→－"), n->impression)
                         : CRingStringBuffer::Format(SJ("%d→%d"), n->impression, predicted);
}
int32_t ProspectKey(const CItem& i) {
    const ItemNegotiationContext* n = Negotiation();
    return n ? TermsValue(i, *n) : -1;
}
const char* ProspectText(const CItem& i) {
    const ItemNegotiationContext* n = Negotiation();
    if (!n) return "";
    if (!FindForce(Db(i), n->partnerForce)) return SJ("－");
    // The || binds tighter than the ?:, so the second argument is 0 only when the flag points
    // towards the partner and yesNo is not set; every other combination passes 1.
    return GetChanceLevelName(GetValueBand(TermsValue(i, *n)), !n->towardsPartner || n->yesNo ? 1 : 0);
}

// Shortens the text columns of the treasure table. A column whose order compares text has to pass
// orderText as well, since the default is null.
constexpr ItemRow ItemText(const char* caption, int32_t width, bool ascendingFirst, const char* (*text)(const CItem&),
                           int32_t (*key)(const CItem&), ColumnOrderKind order = Key,
                           OrderText (*orderText)(const CItem&) = nullptr) {
    return {.caption = caption, .width = width, .ascendingFirst = ascendingFirst, .form = Cell::Text, .key = key,
            .text = text, .order = order, .orderText = orderText};
}

constexpr ItemRow kItemTable[] = {
    ItemText(SJ("名品"), 120, true, [](const CItem& i) { return GetRecordName(i); }, &ItemId),
    ItemText(SJ("読み"), 140, true, [](const CItem& i) { return FieldTextC(i, ItemField::reading); }, &ItemId, Text,
             [](const CItem& i) { return OrderText{FieldText(i, ItemField::reading), true}; }),
    ItemText(SJ("所有勢力"), 80, true, &SideName, &SideKey, TextEmptyLastBothWays, &SideReading),
    ItemText(SJ("所有武将"), 80, true, [](const CItem& i) { return Owner(i) ? FullName(Owner(i)) : ""; },
             [](const CItem& i) { return Owner(i) ? Owner(i)->GetId() : -1; }, TextEmptyLastBothWays,
             [](const CItem& i) { return OrderText{Reading(Owner(i)), Owner(i) != nullptr}; }),
    ValueColumn<CItem>(SJ("価値"), 40, Cell::Number, [](const CItem& i) { return i.Get(ItemField::value); }, Key),
    {.caption = SJ("種類"), .width = 40, .ascendingFirst = true, .form = Cell::Name,
     .value = [](const CItem& i) { return i.Get(ItemField::itemKind); }, .names = &GetItemKindName},
    {.caption = SJ("状態"), .width = 100, .ascendingFirst = true, .form = Cell::Number,
     .value = [](const CItem& i) { return i.Get(ItemField::state); }, .order = Value},
    ItemText(SJ("効果"), 90, true, [](const CItem& i) { return FormatItemEffect(EffectKind(i), EffectAmount(i)); },
             [](const CItem& i) { return Clamp32(int64_t{EffectKind(i)} * 256 + 255 - EffectAmount(i)); }, KeyNoneLast),
    ItemText(SJ("修得特技"), 80, true, [](const CItem& i) { return TaughtSkill(i) ? GetRecordName(*TaughtSkill(i)) : ""; },
             [](const CItem& i) { return TaughtSkill(i) ? TaughtSkill(i)->Get(SkillField::id) : -1; }, KeyNoneLast),
    {.caption = SJ("効果"), .width = 80, .form = Cell::Name, .value = &EffectKind, .names = &GetItemEffectName},
    {.caption = SJ("効果"), .width = 40, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = &EffectAmount},
    ItemText(SJ("所在都市"), 80, true, [](const CItem& i) { return ItemCity(i) ? GetRecordName(*ItemCity(i)) : ""; },
             [](const CItem& i) { return ItemCity(i) ? ItemCity(i)->GetId() : -1; }),
    {.caption = SJ("心証"), .width = 80, .cell = C, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &PredictedImpression, .text = &ImpressionText},
    {.caption = SJ("成功見込"), .width = 80, .cell = C, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &ProspectKey, .text = &ProspectText},
    ValueColumn<CItem>(SJ("VALID"), 50, Cell::MarkCross, [](const CItem& i) { return i.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CItem>(SJ("番号"), 40, Cell::Number, &ItemId, Value),
};
static_assert(std::size(kItemTable) == kItemColumnCount, "the treasure set has 16 columns");
constexpr auto kItemDescriptors = DescribeTable<CItem, kItemTable>();

// Column positions in display order, ended by -1. The order on screen is this one, not that of the
// table: kind, effect and skill come before value and reading.
constexpr int32_t kItemRewards[] = {0, 5, 7, 8, 4, 1, -1};
constexpr int32_t kItemInformation[] = {0, 1, 5, 7, 8, 4, 2, 3, -1};
constexpr int32_t kItemUserMade[] = {0, 1, 5, 7, 8, 4, 3, -1};
constexpr int32_t kItemAsked[] = {0, 12, 5, 7, 8, 4, 1, -1};
// Adds the success prospect, column 13, to the columns of kItemAsked. Columns 12 and 13 have
// content only while a negotiation context is active.
constexpr int32_t kItemOffered[] = {0, 13, 12, 5, 7, 8, 4, 1, -1};
constexpr ListPage kItemViewsRewards[] = {{kItemRewards, SJ("特徴")}};
constexpr ListPage kItemViewsInformation[] = {{kItemInformation, SJ("特徴")}};
constexpr ListPage kItemViewsUserMade[] = {{kItemUserMade, SJ("特徴")}};
constexpr ListPage kItemViewsAsked[] = {{kItemAsked, SJ("特徴")}};
constexpr ListPage kItemViewsOffered[] = {{kItemOffered, SJ("特徴")}};

// ============================================================================================
// Facility slots
// ============================================================================================

using HouseRow = Column<CHouse>;
int32_t Slot(const CHouse& h) { return h.Get(HouseField::slotIndex); }
const CCity* HouseCity(const CHouse& h) { return FindCity(h.Db(), h.GetCityId()); }
const CPerson* Worker(const CHouse& h) { return FindPerson(h.Db(), h.WorkerId()); }
const CHouseDesign* Design(const CHouse& h) { return h.GetDesign(); }
// The design is tested first because the kind is asked for only when the slot has one; a slot
// without a design yields -1, which is also its order number in the first column.
int32_t HouseClass(const CHouse& h) { return Design(h) ? h.GetHouseKind() : -1; }
const CCityType* CityTypeOf(const CHouse& h) {
    const CCity* c = HouseCity(h);
    // A missing city becomes type -1, so the one range check covers both a slot without a city and
    // a type outside 0..5.
    const int32_t t = c ? c->Get(CityField::cityType) : -1;
    return t >= 0 && t < 6 ? h.Db().GetCityTypeElement().GetCityType(static_cast<uint32_t>(t)) : nullptr;
}

// What one more level gives: yields for the first three classes, fixed texts for the
// next four, the public order restored for the patrol office.
const char* ExpansionEffect(const CHouse& h) {
    const CHouseDesign* design = Design(h);
    const CCity* city = HouseCity(h);
    if (!design || !city) return "";
    const int32_t type = design->Get(HouseDesignField::productKind);
    const int32_t cls = h.GetHouseKind();
    const CPerson* officer = Worker(h);
    if (cls >= 0 && cls <= 2) {
        static constexpr const char* kStaffed[] = {SJ("金収入%4d → %4d"), SJ("兵糧収入%4d → %4d"), SJ("募兵量%4d → %4d")};
        static constexpr const char* kBase[] = {SJ("金基本収入%4d → %4d"), SJ("兵糧基本収入%4d → %4d"),
                                                SJ("基本募兵量%4d → %4d")};
        if (officer) {
            // The increment is passed by address, and null in the first call stands for the
            // present level. A top-level facility passes 0 and any other passes 1. Negative
            // production is shown as 0.
            const int32_t up = h.IsTopLevel() ? 0 : 1;
            return CRingStringBuffer::Format(kStaffed[cls], std::max(h.GetProduction(type, officer, nullptr), 0),
                                             std::max(h.GetProduction(type, officer, &up), 0));
        }
        const int32_t kind = design->GetId();
        // Without a worker the next level is read from the design with the following id, so the
        // levels of one facility have to stay on consecutive ids. Design 12 is compared with 13,
        // but with itself at the top level, where both numbers match. If the following id is 40 or
        // has no record, the right-hand number is 0.
        const int32_t nextKind = h.IsTopLevel() ? kind : kind + 1;
        const CHouseDesign* next = nextKind >= 0 && nextKind < 40
                                       ? h.Db().GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(nextKind))
                                       : nullptr;
        return CRingStringBuffer::Format(kBase[cls], design->GetOutputInCity(type, city->GetId()),
                                         next ? next->GetOutputInCity(type, city->GetId()) : 0);
    }
    switch (cls) {
        case 3: return SJ("兵装製造量増加（衝車・投石を除く）");
        case 4: return SJ("引抜阻止効果上昇、秘策Ｐ上昇量増加");
        case 5: return SJ("技法研究費用軽減、技法研究期間短縮");
        case 6: return SJ("探索・登用成功率上昇");
        case 7: {
            const int32_t level = h.GetBaseLevel();
            // A patrol office without a worker is computed with war 0, so the text still shows
            // what the level alone restores.
            const int32_t war = officer ? officer->GetWar() : 0;
            return CRingStringBuffer::Format(SJ("治安回復量%3d → %3d、名声上昇"),
                                             ComputeSecurityRecovery(h.Db(), level, *city, war),
                                             ComputeSecurityRecovery(h.Db(), level + 1, *city, war));
        }
        default: return "";
    }
}

// Key and order differ on purpose in the first column: the key is the slot index, while the order
// number is the facility class. The expansion effect has a long text that is not comparable, so it
// is ordered by slot. Column 4 keeps the raw worker id as its key, even if no person is found and
// the cell is empty.
constexpr HouseRow kFacilityTable[] = {
    {.caption = SJ("施設"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &Slot,
     .text = [](const CHouse& h) {
         // Design ids run 0..39, so a larger one reads as vacant land just like an empty slot. A
         // slot that passes this test but still has no design gives empty text.
         if (h.IsEmpty() || h.Get(HouseField::designId) > 39) return SJ("空地");
         return Design(h) ? Copy(h.GetTypeName()) : "";
     },
     .order = Value, .orderNumber = &HouseClass},
    ValueColumn<CHouse>("Lv", 30, Cell::Number, [](const CHouse& h) { return h.GetBaseLevel(); }, Value),
    {.caption = SJ("所在"), .width = 40, .cell = C, .head = C, .form = Cell::Text,
     .key = [](const CHouse& h) { return HouseCity(h) ? HouseCity(h)->GetId() : -1; },
     .text = [](const CHouse& h) { return HouseCity(h) ? GetRecordName(*HouseCity(h)) : ""; }, .order = Value},
    // Larger city type ids first.
    {.caption = SJ("都市特徴"), .width = 80, .cell = C, .head = C, .form = Cell::Text,
     .key = [](const CHouse& h) { return HouseCity(h) ? HouseCity(h)->Get(CityField::cityType) : -1; },
     .text = [](const CHouse& h) { return CityTypeOf(h) ? Copy(CityTypeOf(h)->GetName()) : ""; },
     .order = ReversedNumber},
    {.caption = SJ("配属武将"), .width = 80, .form = Cell::Text, .key = [](const CHouse& h) { return h.WorkerId(); },
     .text = [](const CHouse& h) { return Worker(h) ? FullName(Worker(h)) : ""; }, .order = Value},
    ValueColumn<CHouse>(SJ("費用"), 50, Cell::Number, [](const CHouse& h) { return h.GetUpgradeCost(); }, Value),
    {.caption = SJ("増築効果"), .width = 340, .form = Cell::Text, .key = &Slot, .text = &ExpansionEffect, .order = Value},
    ValueColumn<CHouse>(SJ("番号"), 50, Cell::Number, &Slot, Value),
};
static_assert(std::size(kFacilityTable) == kFacilityColumnCount, "the facility set has 8 columns");
constexpr auto kFacilityDescriptors = DescribeTable<CHouse, kFacilityTable>();
constexpr int32_t kFacilityFeatures[] = {0, 1, 5, 2, 3, 4, 6, -1};
constexpr ListPage kFacilityViews[] = {{kFacilityFeatures, SJ("特徴")}};

// ============================================================================================
// Facility kinds (the construction window)
// ============================================================================================

using KindRow = Column<CHouseDesign>;
int32_t KindId(const CHouseDesign& d) { return d.Get(HouseDesignField::id); }
int32_t Skill(const CHouseDesign& d, int i) { return d.Get(HouseDesignField::relatedSkills, i); }
OrderText KindReading(const CHouseDesign& d) { return {FieldText(d, HouseDesignField::reading), true}; }
int32_t PlainCost(const CHouseDesign& d) { return d.Get(HouseDesignField::cost); }
// The cost depends on the force set in the shared list references. Text and key of column 3 both
// call this function, so the number shown and the sort key agree as long as that force stays the
// same.
int32_t BuildCost(const CHouseDesign& d) {
    return d.GetBuildCost(FindForce(d.Db(), GetListReferences().listBuildForce));
}
// Taking the cost function as a template argument makes each instance a plain function without
// captures, which a table row can store as its text pointer. Costs of 0 or less show a dash.
template <int32_t (*Cost)(const CHouseDesign&)>
const char* CostText(const CHouseDesign& d) { return Cost(d) > 0 ? FormatNumber(Cost(d)) : SJ("－"); }
// Packs two skill ids into one number, the first in the low five bits, which suffices for ids up
// to 31. Skills 3 and 4 give 3 | 4 << 5 = 131; a single skill gives its bare id, and no skill
// gives 0. The second skill thus outweighs the first in the order.
int32_t SkillKey(const CHouseDesign& d) {
    const int32_t s1 = Skill(d, 0), s2 = Skill(d, 1);
    int32_t key = 0;
    if (s1 != -1) key = s1;
    if (s2 != -1) key |= s1 != -1 ? s2 << 5 : s2;
    return key;
}
const char* SkillNames(const CHouseDesign& d) {
    const int32_t s1 = Skill(d, 0), s2 = Skill(d, 1);
    if (s1 != -1 && s2 != -1)
        return CRingStringBuffer::Format("%s%s%s", GetSkillShortName(s1), SJ("･"), GetSkillShortName(s2));
    return s1 != -1 ? GetSkillShortName(s1) : (s2 != -1 ? GetSkillShortName(s2) : "");
}
// Later readings (larger values) first ascending; descending is the exact reverse.
constexpr KindRow KindName(const char* caption, const char* (*text)(const CHouseDesign&)) {
    return {.caption = caption, .width = 120, .form = Cell::Text, .key = &KindId, .text = text,
            .order = ReversedTextMissingFirst, .orderText = &KindReading};
}
constexpr KindRow LaterFirst(const char* caption, int32_t width, Align align, const char* (*text)(const CHouseDesign&),
                             int32_t (*number)(const CHouseDesign&)) {
    return {.caption = caption, .width = width, .cell = align, .head = align, .form = Cell::Text, .key = number,
            .text = text, .order = ReversedNumber};
}

// Columns 2 and 3 share a caption but not a number: 2 is the cost stored in the design, 3 the cost
// for the building force. Column 5 is a placeholder whose cells are empty and whose rows all
// compare equal. Columns 7, 8 and 9 also share a caption and show both skills, the first and the
// second.
constexpr KindRow kFacilityKindTable[] = {
    KindName(SJ("施設種類"), [](const CHouseDesign& d) { return GetRecordName(d); }),
    KindName(SJ("読み"), [](const CHouseDesign& d) { return FieldTextC(d, HouseDesignField::reading); }),
    {.caption = SJ("費用"), .width = 40, .cell = R, .head = R, .form = Cell::Text, .key = &PlainCost,
     .text = &CostText<&PlainCost>, .order = Value},
    {.caption = SJ("費用"), .width = 40, .cell = R, .head = R, .form = Cell::Text, .key = &BuildCost,
     .text = &CostText<&BuildCost>},
    LaterFirst(SJ("生産量"), 60, R,
               [](const CHouseDesign& d) {
                   // Zero or negative output leaves the cell empty, but the key keeps the stored
                   // number, so such rows still have a defined order.
                   const int32_t n = d.Get(HouseDesignField::baseOutput);
                   return n > 0 ? FormatNumber(n) : "";
               },
               [](const CHouseDesign& d) { return d.Get(HouseDesignField::baseOutput); }),
    {.caption = SJ("必要技法"), .width = 100, .form = Cell::Empty, .key = [](const CHouseDesign&) { return -1; },
     .order = AllEqual},
    LaterFirst(SJ("関連能力"), 60, L,
               [](const CHouseDesign& d) {
                   const int32_t a = d.Get(HouseDesignField::relatedAbility);
                   return a == -1 ? "" : GetPersonParamName(a);
               },
               [](const CHouseDesign& d) { return d.Get(HouseDesignField::relatedAbility); }),
    LaterFirst(SJ("関連特技"), 120, L, &SkillNames, &SkillKey),
    LaterFirst(SJ("関連特技"), 120, L, [](const CHouseDesign& d) { return Skill(d, 0) == -1 ? "" : GetSkillShortName(Skill(d, 0)); },
               [](const CHouseDesign& d) { return Skill(d, 0); }),
    LaterFirst(SJ("関連特技"), 120, L, [](const CHouseDesign& d) { return Skill(d, 1) == -1 ? "" : GetSkillShortName(Skill(d, 1)); },
               [](const CHouseDesign& d) { return Skill(d, 1); }),
    LaterFirst(SJ("説明"), 340, L, [](const CHouseDesign& d) { return FieldTextC(d, HouseDesignField::description); },
               &KindId),
    ValueColumn<CHouseDesign>(SJ("VALID"), 50, Cell::MarkCross, [](const CHouseDesign& d) { return d.IsValid() ? 1 : 0; },
                              Mark, C),
    ValueColumn<CHouseDesign>(SJ("番号"), 40, Cell::Number, &KindId, Value),
};
static_assert(std::size(kFacilityKindTable) == kFacilityKindColumnCount, "the facility-kind set has 13 columns");
constexpr auto kFacilityKindDescriptors = DescribeTable<CHouseDesign, kFacilityKindTable>();

// ============================================================================================
// Kingdom titles
// ============================================================================================

using TitleRow = Column<CKingdom>;
int32_t TitleId(const CKingdom& k) { return k.Get(KingdomField::id); }

// Name, description and number use the title id as key; only the reading column compares text. The
// description is ordered by reversed id, since comparing long texts would tell the player little.
constexpr TitleRow kKingdomTitleTable[] = {
    {.caption = SJ("国号"), .width = 40, .ascendingFirst = true, .form = Cell::Text, .key = &TitleId,
     .text = [](const CKingdom& k) { return GetRecordName(k); }},
    {.caption = SJ("読み"), .width = 40, .ascendingFirst = true, .form = Cell::Text, .key = &TitleId,
     .text = [](const CKingdom& k) { return FieldTextC(k, KingdomField::reading); }, .order = Text,
     .orderText = [](const CKingdom& k) { return OrderText{FieldText(k, KingdomField::reading), true}; }},
    // Larger values first, negative values last.
    {.caption = SJ("説明"), .width = 600, .form = Cell::Text, .key = &TitleId,
     .text = [](const CKingdom& k) { return FieldTextC(k, KingdomField::description); }, .order = ReversedNumber},
    ValueColumn<CKingdom>(SJ("血縁番号"), 80, Cell::Number, [](const CKingdom& k) { return k.Get(KingdomField::bloodlineNumber); },
                          ReversedNumber),
    ValueColumn<CKingdom>(SJ("VALID"), 50, Cell::MarkCross, [](const CKingdom& k) { return k.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CKingdom>(SJ("番号"), 40, Cell::Number, &TitleId, Value),
};
static_assert(std::size(kKingdomTitleTable) == kKingdomTitleColumnCount, "the kingdom-title set has 6 columns");
constexpr auto kKingdomTitleDescriptors = DescribeTable<CKingdom, kKingdomTitleTable>();
constexpr int32_t kTitleFeatures[] = {0, 1, 2, -1};
constexpr ListPage kKingdomTitleViews[] = {{kTitleFeatures, SJ("特徴")}};

// The descriptor array is bound at compile time, and Count has to be the size of that same array
// because it is the only bound checked. The pointer refers to a static table, so callers may keep
// it.
template <const auto& Descriptors, int32_t Count>
const ColumnDescriptor* Lookup(int32_t column) {
    return column >= 0 && column < Count ? &Descriptors[static_cast<std::size_t>(column)] : nullptr;
}

}  // namespace

std::span<const ColumnDescriptor> ItemListColumns() { return kItemDescriptors; }
std::span<const ColumnDescriptor> FacilityListColumns() { return kFacilityDescriptors; }
std::span<const ColumnDescriptor> FacilityKindListColumns() { return kFacilityKindDescriptors; }
std::span<const ColumnDescriptor> KingdomTitleListColumns() { return kKingdomTitleDescriptors; }
const ColumnDescriptor* GetItemColumn(int32_t c) { return Lookup<kItemDescriptors, kItemColumnCount>(c); }
const ColumnDescriptor* GetFacilityColumn(int32_t c) { return Lookup<kFacilityDescriptors, kFacilityColumnCount>(c); }
const ColumnDescriptor* GetFacilityKindColumn(int32_t c) {
    return Lookup<kFacilityKindDescriptors, kFacilityKindColumnCount>(c);
}
const ColumnDescriptor* GetKingdomTitleColumn(int32_t c) {
    return Lookup<kKingdomTitleDescriptors, kKingdomTitleColumnCount>(c);
}

ListPageTable ItemViewsRewards() { return kItemViewsRewards; }
ListPageTable ItemViewsInformation() { return kItemViewsInformation; }
ListPageTable ItemViewsUserMade() { return kItemViewsUserMade; }
// Selection shares the pages of the user-made list, so a change to kItemUserMade shows in both.
ListPageTable ItemViewsSelection() { return kItemViewsUserMade; }
ListPageTable ItemViewsAsked() { return kItemViewsAsked; }
ListPageTable ItemViewsOffered() { return kItemViewsOffered; }
ListPageTable FacilityViews() { return kFacilityViews; }
ListPageTable KingdomTitleViews() { return kKingdomTitleViews; }

// These helpers reuse the list's own cell functions, so other screens show the same wording as the
// list. Their numbers are positions in the tables above and have to follow any reordering; the
// compiler does not notice a wrong one.
const char* GetItemReadingText(const CItem* i) { return ColumnText(GetItemColumn(1), i); }
const char* GetItemOwnerNameText(const CItem* i) { return ColumnText(GetItemColumn(3), i); }
const char* GetItemValueText(const CItem* i) { return ColumnText(GetItemColumn(4), i); }
const char* GetItemKindText(const CItem* i) { return ColumnText(GetItemColumn(5), i); }
const char* GetItemEffectText(const CItem* i) { return ColumnText(GetItemColumn(7), i); }
const char* GetItemSkillText(const CItem* i) { return ColumnText(GetItemColumn(8), i); }
// Returns the key of column 4, the stored worker id, and not a checked person; look the id up
// before using it.
int32_t GetFacilityOfficerId(const CHouse* h) { return ColumnKey(GetFacilityColumn(4), h); }
const char* GetFacilityKindReadingText(const CHouseDesign* d) { return ColumnText(GetFacilityKindColumn(1), d); }
