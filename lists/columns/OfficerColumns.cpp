/*
 * Defines the 238 officer columns, how they are captioned, drawn and sorted, and the text and key
 * functions that other code calls for a single officer. Getters feed the rows of kOfficerTable;
 * Applied wraps the rows that carry a row rule, DescribeTable turns the result into descriptors,
 * and columns 38 and 69 then receive sort orders of their own. That assembly happens at compile
 * time, while the getters run per row and read the list references and the list context holder as
 * they stand at that moment. Many public functions render through OfficerCell with a fixed column
 * number, so the order of the table is part of their contract.
 */
#include "lists/columns/OfficerColumns.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/EditPersonData.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "frame/text/ValueTables.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/forces/Distances.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerListValues.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/Recruitment.h"
#include "ui/ListContextHolder.h"

namespace columns {
// Tells the column templates how a raw row pointer becomes a CPerson. It must be declared before
// the table and RuledColumn use those templates, since a specialisation after the first implicit
// instantiation is not allowed.
template <>
struct RowRecord<CPerson> {
    static const CPerson* From(const void* row) { return RecordOf<CPerson>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CPerson>;

// --- shared look-ups ---------------------------------------------------------------------

CGameData& Db(const CPerson& p) { return p.Db(); }
int32_t Id(const CPerson& p) { return p.GetId(); }
// Fetched on each call and not cached, so a getter sees the words that are current when the cell
// is drawn or sorted.
const ListReferences& Words() { return GetListReferences(); }

// The range test keeps -1 and ids past the last officer away from FindPerson, so the getters can
// pass a raw id field and need to test just the result.
const CPerson* Officer(CGameData& db, int32_t id) { return id >= 0 && id < kPersonCount ? FindPerson(db, id) : nullptr; }
const CPerson* Officer(const CPerson& p, int32_t id) { return Officer(Db(p), id); }
const CForce* Force(const CPerson& p) { return FindForce(Db(p), p.GetForceId()); }
// An invalid record is treated like a missing one. ForceGroup, ForceKey and ForceText therefore
// agree on which officers count as members of a foreign force.
const CForeignerForce* ForeignForce(const CPerson& p) {
    const int32_t id = p.GetForeignForceId();
    CForeignerForce* f = id >= 0 ? Db(p).GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id)) : nullptr;
    return f && f->IsValid() ? f : nullptr;
}
// The sign test has to come before the cast, because -1 as uint32_t would be 4294967295.
const CHeika* TroopKind(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetHeikaElement().GetHeika(static_cast<uint32_t>(id)) : nullptr;
}
const CTactics* Tactic(const CPerson& p) {
    const int32_t id = p.Get(PersonField::tactic);
    return id >= 0 ? Db(p).GetTacticsElement().GetTactics(static_cast<uint32_t>(id)) : nullptr;
}
const CRank* Rank(const CPerson& p) {
    // A field marked none means no rank at all. The stored number is then checked against 0 to 81
    // before it is used as an index.
    if (p.IsNone(PersonField::courtRank)) return nullptr;
    const int32_t id = p.Get(PersonField::courtRank);
    return id >= 0 && id < 82 ? Db(p).GetRankElement().GetRank(static_cast<uint32_t>(id)) : nullptr;
}
// Accepts 0 to 59, the same sixty plans that columns 177 to 236 spell out one by one.
const CHisaku* Plan(CGameData& db, int32_t id) {
    return id >= 0 && id < 60 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)) : nullptr;
}
// His own troop unit: the unit record of his id while it names him as its leader.
const CButai* Unit(const CPerson& p) {
    const CButai* u = Db(p).GetButaiElement().GetButai(static_cast<uint32_t>(Id(p)));
    // The null for a record with another leader is what empties the unit columns: UnitTroops and
    // UnitKindKey both turn it into -1.
    return u && u->Get(ButaiField::leaderId) == Id(p) ? u : nullptr;
}
const CHeika* UnitTroopKind(const CPerson& p) {
    const CButai* u = Unit(p);
    return u ? TroopKind(Db(p), u->Get(ButaiField::heikaId)) : nullptr;
}

// A field of n bits read as a signed value (the record keeps some signed values in
// unsigned fields).
constexpr int32_t SignExtend(int32_t v, int bits) {
    // With 4 bits top is 8: a stored 15 is not below 8 and becomes 15 - 16 = -1, while a stored 7
    // stays 7. The mask in between drops bits above the field.
    const int32_t top = 1 << (bits - 1);
    v &= (1 << bits) - 1;
    return v >= top ? v - (1 << bits) : v;
}

bool HidesUnrevealed(const CPerson& p) {
    // Both halves must hold. A list that does not hide officers skips the revealed test
    // altogether, and a revealed officer passes in a hiding list too.
    return GetListContextHolder().HidesUnrevealedOfficers() && !IsPersonRevealed(Id(p));
}

const char* Name(const CPerson* p) { return p ? FullName(p) : kEmptyText; }
// The flag tells a missing officer from one whose reading is merely empty; the orders that put
// missing rows last depend on it.
OrderText ReadingOf(const CPerson* p) { return {Reading(p), p != nullptr}; }

// A troop kind's name: kind 9 shows the two private glyphs.
const char* TroopKindNameText(const CHeika* h) {
    if (!h) return kEmptyText;
    if (h->Get(HeikaField::id) == 9) return "\xF0\xB1\xF0\xB2";
    return FieldTextC(*h, HeikaField::name);
}
int32_t TroopClass(const CHeika* h) {
    // A missing troop kind and a negative lineage both end in -1, so the 系統 columns have a single
    // none value to deal with.
    const int32_t c = h ? h->Get(HeikaField::lineage) : -1;
    return c >= 0 ? c : -1;
}

const char* Dash() { return SJ("－"); }

// --- personal columns --------------------------------------------------------------------

const char* Courtesy(const CPerson& p) { return FieldTextC(p, PersonField::courtesyName); }
bool HasCourtesy(const CPerson& p) { return !FieldText(p, PersonField::courtesyName).empty(); }
// Found is true even when the reading is empty, so officers without a courtesy name sort as empty
// texts and not as missing rows.
OrderText CourtesyReading(const CPerson& p) { return {FieldText(p, PersonField::courtesyNameReading), true}; }
OrderText OwnReading(const CPerson& p) { return {Reading(&p), true}; }
const char* SurnameAndCourtesy(const CPerson& p) {
    // Without a courtesy name the full name stands in, so the cell does not end up with a bare
    // surname.
    if (!HasCourtesy(p)) return FullName(&p);
    const std::string_view family = FieldText(p, PersonField::familyName);
    const std::string_view courtesy = FieldText(p, PersonField::courtesyName);
    // The views are copied into strings because %s needs a terminating zero, which a string_view
    // does not promise. The temporaries live until Format has returned.
    return CRingStringBuffer::Format("%s%s", std::string(family).c_str(), std::string(courtesy).c_str());
}
int32_t Sex(const CPerson& p) { return p.Get(PersonField::sex); }
// A year read as "later first": the larger year first, negative years last.
template <const FieldSpec& F>
int32_t LaterFirst(const CPerson& p) {
    // Subtracting from 1024 turns the order round: the year 200 gives 824 and 190 gives 834, so
    // the later year has the smaller number. Negative years skip the subtraction and stay -1, the
    // none value.
    const int32_t y = p.Get(F);
    return y < 0 ? -1 : 1024 - y;
}
int32_t DeathCause(const CPerson& p) { return p.Get(PersonField::deathCause); }
int32_t Voice(const CPerson& p) {
    // Numbers 0 to 44 are voices; anything else becomes -1, and the 口調 and 音声 cells are then
    // empty.
    const int32_t v = p.Get(PersonField::voice);
    return v >= 0 && v <= 44 ? v : -1;
}
// Voice is tested first so that GetVoiceToneIndex receives nothing outside 0 to 44.
int32_t ToneKey(const CPerson& p) { return Voice(p) < 0 ? -1 : GetVoiceToneIndex(Voice(p)); }
// Four bits hold -8 to 7, so a stored 15 reads as -1. The 義理 cell shows this value plus 1, while
// sorting and GetPersonDutyKey use it unshifted.
int32_t Duty(const CPerson& p) { return SignExtend(p.Get(PersonField::honour), 4); }
int32_t Age65(const CPerson& p) {
    // Lifespan mode 2 withholds the age, and an age below 1 counts as none too; column 65 draws
    // both as a dash.
    if (Db(p).GetProgress(ProgressField::lifespanMode) == 2) return -1;
    const int32_t age = GetPersonAgeKey(Db(p), &p);
    return age >= 1 ? age : -1;
}
// The other age column, 112, does not look at the lifespan mode. It writes its dash itself,
// because its sort key is the plain age and not a folded -1.
const char* Age112Text(const CPerson& p) {
    const int32_t age = GetPersonAgeKey(Db(p), &p);
    return age > 0 ? NumberText(age) : Dash();
}
// Inclusive at both ends. AffinityOfficer relies on this test before it subtracts
// kFirstCreatedPerson.
int32_t IsMadeOfficerId(const CPerson& p) { return Id(p) >= kFirstCreatedPerson && Id(p) <= kLastFilePerson ? 1 : 0; }
int32_t EditValid(const CPerson& p) {
    // Edit data is looked up for ids below 1300; from 1300 on the answer is 0 without a look-up.
    const CEditPerson* e = Id(p) < 1300 ? GetEditPerson(Id(p)) : nullptr;
    return e && e->IsValid() ? 1 : 0;
}
bool EditFlagged(const CPerson& p) {
    const CEditPerson* e = Id(p) < 1300 ? GetEditPerson(Id(p)) : nullptr;
    // An entry without a record counts as not edited, and that test has to stand before Get reads
    // the flag.
    return e && e->Record() && e->Get(EditPersonField::edited) != 0;
}

// --- abilities, skills and battle values ---------------------------------------------------

template <int K>
int32_t Ability(const CPerson& p) { return PersonAbility(Db(p), p, K); }
// Serves columns 19 to 22. Unlike Ability, which feeds 15 to 18, it takes no database, just the
// record.
template <int K>
int32_t RawAbility(const CPerson& p) { return PersonRawAbility(p, K); }
// While an envoy is being chosen, column 18 sorts by the negotiation ability. WithKey replaces the
// key alone, so the number in the cell remains ability 3 and the sorted list need not look ordered
// by it.
int32_t PoliticsKey(const CPerson& p) {
    return Words().listEnvoyChoiceActive ? NegotiationQuery::NegotiationAbility(Db(p), Id(p)) : PersonAbility(Db(p), p, 3);
}
int32_t TroopKindKey(const CPerson& p) {
    // The stored number is a key once its record has been found; otherwise -1, so key and name
    // agree on what is missing.
    const CHeika* h = TroopKind(Db(p), p.Get(PersonField::troopType));
    return h ? p.Get(PersonField::troopType) : -1;
}
int32_t TacticKey(const CPerson& p) {
    const CTactics* t = Tactic(p);
    return t ? t->Get(TacticsField::id) : -1;
}
int32_t TacticCost(const CPerson& p) {
    const CTactics* t = Tactic(p);
    // Integer division by 10, as in the tactic set: a stored 95 counts as 9. Unlike there, the
    // divided value is also the sort key, so 95 and 90 are equal here.
    return t ? t->Get(TacticsField::commandCost) / 10 : -1;
}
// Three bits hold -4 to 3, so a stored 7 reads as -1. The 勇猛 cell adds 1 for display; the key
// stays unshifted.
int32_t Bravery(const CPerson& p) { return SignExtend(p.Get(PersonField::bravery), 3); }
int32_t AbilitySum(const CPerson& p) {
    int32_t s = 0;
    for (int k = 0; k < kAbilityKinds; ++k) s += PersonAbility(Db(p), p, k);
    return s;
}
int32_t AbilityMax(const CPerson& p) {
    // Seeded with ability 0 and not with a constant, so the result is one of the officer's own
    // values; the loop can then begin at 1.
    int32_t m = PersonAbility(Db(p), p, 0);
    for (int k = 1; k < kAbilityKinds; ++k) m = std::max(m, PersonAbility(Db(p), p, k));
    return m;
}
int32_t Strategist(const CPerson& p) {
    // A ruler does not count even with skill 18, and neither does an officer who is not serving.
    // The threshold looks at base intelligence and includes 90.
    return p.HasSkill(18) && !p.IsRuler() && p.IsServing() && p.GetBaseIntelligence() >= 90 ? 1 : 0;
}
// Skill K; the reserve skills 20-29 are held by nobody.
template <int K>
int32_t SkillKey(const CPerson& p) {
    const bool hides = GetListContextHolder().HidesUnrevealedOfficers();
    // This test stands before the reserve-skill answer, so an unrevealed officer has -1, an empty
    // cell, in the reserve columns as well and his row stays uniform.
    if (hides && !IsPersonRevealed(Id(p))) return -1;
    if constexpr (K >= 20) return 0;
    // A list that hides nobody asks HasSkill; a hiding list, for a revealed officer, asks
    // GetSkill. Both answers are reduced to 0 or 1 so that the keys compare alike.
    if (!hides) return p.HasSkill(K) ? 1 : 0;
    return p.GetSkill(K) != 0 ? 1 : 0;
}

// --- status, posts and allegiance --------------------------------------------------------

bool DrawsNoSalary(const CPerson& p) {
    // Officers out of service draw none. Among those in service the ruler and officers with a
    // kinship value above 1 to the ruler are exempt; if no force is found, that exemption cannot
    // apply.
    if (!p.IsServing()) return true;
    const CForce* f = Force(p);
    if (f && (p.IsRuler() || GetOfficerKinship(Db(p), Id(p), f->Get(ForceField::ruler), 0) > 1)) return true;
    return false;
}
// An exempt officer has -1, which the 俸禄 column draws as a dash and sorts last; a stipend of 0
// remains an ordinary number.
int32_t Salary(const CPerson& p) { return DrawsNoSalary(p) ? -1 : p.Get(PersonField::stipend); }
int32_t RankKey(const CPerson& p) {
    const CRank* r = Rank(p);
    return r ? r->Get(RankField::id) : -1;
}
const char* RankName(const CPerson& p) {
    const CRank* r = Rank(p);
    return r ? FieldTextC(*r, RankField::name) : kEmptyText;
}
const char* StatusText(const CPerson& p) {
    if (p.IsServing()) {
        // The first title that fits is shown, so a ruler who is also governor reads 君主. The titles
        // are looked at for serving officers alone.
        if (p.IsRuler()) return SJ("君主");
        if (p.IsViceroy()) return SJ("都督");
        if (p.IsGovernor()) return SJ("太守");
    }
    // Reached by officers out of service and by serving ones without a title. Codes 0, 1, 5 and 6
    // give a dash, an unknown code an empty text.
    switch (p.GetStatus()) {
        case 0:
        case 1:
        case 5:
        case 6: return Dash();
        case 2: return SJ("在野");
        case 3: return SJ("一般");
        case 4: return SJ("捕虜");
        default: return kEmptyText;
    }
}
// The eight flags of the status order, the first deciding.
int32_t StatusOrder(const CPerson& p) {
    // Each flag is one binary digit, the first worth 128 and the last 1. A serving viceroy has 64
    // + 16 = 80, a serving governor 32 + 16 = 48 and a prisoner with no other flag 8, so an
    // earlier flag outweighs the later ones together.
    const bool flags[] = {p.IsRuler(), p.IsViceroy(), p.IsGovernor(), p.IsServing(),
                          p.IsPrisoner(), p.IsFree(), p.IsUndiscovered(), p.IsNotYetAppeared()};
    int32_t mask = 0;
    for (bool f : flags) mask = mask * 2 + (f ? 1 : 0);
    return mask;
}
int32_t Loyalty(const CPerson& p) { return GetPersonLoyaltyKey(Db(p), &p); }
int32_t Service(const CPerson& p) { return PersonYearsOfService(Db(p), p); }
const CDistrict* DistrictOf(const CPerson& p) {
    if (p.IsNone(PersonField::district)) return nullptr;
    return FindDistrict(Db(p), p.Get(PersonField::district));
}
const CPerson* ViceroyOf(const CPerson& p) {
    const CDistrict* d = DistrictOf(p);
    // The 軍団 cell shows the viceroy's name while its key is the district id. A district without a
    // valid viceroy therefore has a key but an empty text.
    return d ? Officer(p, d->Get(DistrictField::viceroy)) : nullptr;
}
// A place code that lies in one of the place ranges.
bool IsPlace(int32_t code) {
    const PlaceKind k = ClassifyPlaceCode(code);
    return k != PlaceKind::Nowhere && k != PlaceKind::Other;
}
int32_t LocationKey(const CPerson& p) {
    const int32_t code = p.Get(PersonField::location);
    // Codes outside the place ranges become -1. LocationCity and CityOf use the same test, so a
    // row without a key has no city either.
    return IsPlace(code) ? code : -1;
}
const char* LocationCity(const CPerson& p) {
    if (LocationKey(p) < 0) return kEmptyText;
    const CCity* c = FindCity(Db(p), p.GetCityId());
    return c ? GetRecordName(*c) : kEmptyText;
}
const CHouse* House(const CPerson& p) {
    if (p.IsNone(PersonField::house)) return nullptr;
    const int32_t id = p.Get(PersonField::house);
    // Ids run from 0 to 479. A slot that exists but is empty is treated as no facility, which
    // keeps HouseKey, HouseName and HouseOrder in step.
    const CHouse* h = id >= 0 && id < 480 ? Db(p).GetHouseElement().GetHouse(static_cast<uint32_t>(id)) : nullptr;
    return h && !h->IsEmpty() ? h : nullptr;
}
int32_t HouseKey(const CPerson& p) { return House(p) ? p.Get(PersonField::house) : -1; }
const char* HouseName(const CPerson& p) {
    const CHouse* h = House(p);
    if (!h) return kEmptyText;
    const std::string_view t = h->GetTypeName();
    return CRingStringBuffer::Format("%s", std::string(t).c_str());
}
// Facilities by the kind byte of their record (word 0 bits 10-17), none last.
int32_t HouseOrder(const CPerson& p) {
    const CHouse* h = House(p);
    // The sort number groups officers by kind of facility, whereas HouseKey tells the single
    // facilities apart.
    return h ? h->Get(HouseField::designId) : -1;
}
const CForce* RefusedForce(const CPerson& p) {
    if (p.IsNone(PersonField::refusedForce)) return nullptr;
    return FindForce(Db(p), p.Get(PersonField::refusedForce));
}
OrderText RulerReadingOf(const CForce* f) {
    if (!f) return {};
    // Found depends on the force alone: a force whose ruler cannot be looked up still sorts as
    // present.
    return {Reading(Officer(f->Db(), f->Get(ForceField::ruler))), true};
}
int32_t Injury(const CPerson& p) { return p.Get(PersonField::injury); }
const char* InjuryText(const CPerson& p) { return Injury(p) != 0 ? GetHealthName(Injury(p)) : kEmptyText; }
int32_t Grade(const CPerson& p) { return p.Get(PersonField::grade); }
int32_t Treasures(const CPerson& p) { return CountOfficerTreasures(&p); }
int32_t CommandTroops(const CPerson& p) {
    const int32_t t = PersonMaxTroops(Db(p), p);
    // A negative count passes through so that the cell shows its dash. With the cap active, 8000
    // troops under a parameter of 5000 give 5000; a negative parameter is raised to 0 first, so
    // the cap cannot yield a negative count.
    if (t < 0 || !Words().listTroopCapActive) return t;
    return std::min(t, std::max(GetAdjustParamValue(490), 0));
}
// 0 an officer of a force, 1 of a foreign force, 2 neither.
int32_t ForceGroup(const CPerson& p) { return Force(p) ? 0 : ForeignForce(p) ? 1 : 2; }
int32_t ForceKey(const CPerson& p) {
    // The number alone does not say which kind of force it names; ForceGroup has to be compared
    // before it.
    if (Force(p)) return p.GetForceId();
    return ForeignForce(p) ? p.GetForeignForceId() : -1;
}
const char* ForceText(const CPerson& p) {
    if (const CForce* f = Force(p)) return GetForceNameText(f);
    if (const CForeignerForce* f = ForeignForce(p)) {
        const std::string_view k = f->GetKingdomName(Db(p));
        return CRingStringBuffer::Format("%s", std::string(k).c_str());
    }
    return kEmptyText;
}
std::string_view ForceReading(const CPerson& p) {
    // Follows the same precedence as ForceText, own force before foreign force. If the two
    // differed, a row would sort under a name it does not show.
    if (const CForce* f = Force(p)) return RulerReadingOf(f).text;
    if (const CForeignerForce* f = ForeignForce(p)) return f->GetKingdomReading(Db(p));
    return {};
}
int32_t IsInArmy(const CPerson& p) {
    const int32_t code = p.Get(PersonField::location);
    // Both ends of the army range belong to it.
    return code >= PlaceCode::kArmy && code <= PlaceCode::kArmyLast ? 1 : 0;
}
int32_t KingdomKey(const CPerson& p) {
    const CForce* f = Force(p);
    if (!f) return -1;
    const int32_t k = f->Get(ForceField::kingdom);
    const CKingdom* kingdom = k >= 0 && k < static_cast<int32_t>(CKingdomElement::kCapacity)
                                  ? Db(p).GetKingdomElement().GetKingdom(static_cast<uint32_t>(k))
                                  : nullptr;
    // A kingdom without a name counts as none. The 国名 column still shows the force's army name in
    // that case, but sorts the row among those without a key.
    return kingdom && !FieldText(*kingdom, KingdomField::name).empty() ? k : -1;
}
const CCity* CityOf(const CPerson& p) { return LocationKey(p) < 0 ? nullptr : FindCity(Db(p), p.GetCityId()); }
int32_t Trend(const CPerson& p) { return GetStipendSatisfaction(Db(p), p, nullptr); }
int32_t Raise(const CPerson& p) {
    int32_t expected = -1;
    ComputeDeservedStipend(Db(p), p, &expected, -1, 0);
    // A negative expectation means there is nothing to compare, and the cell is left empty.
    // Otherwise 120 expected against a stipend of 100 gives 20, and against 150 it gives 0, not
    // -30.
    if (expected < 0) return -1;
    return std::max(expected - p.Get(PersonField::stipend), 0);
}
int32_t RankGrade(const CPerson& p) {
    const CRank* r = Rank(p);
    // No rank yields 0 as the sort number. RankGradeText tests the rank itself, so the cell is
    // empty instead of showing that 0.
    return r ? r->Get(RankField::grade) : 0;
}
const char* RankGradeText(const CPerson& p) { return Rank(p) ? NumberText(RankGrade(p)) : kEmptyText; }
const CPerson* Ruler(const CPerson& p) { return Force(p) ? Officer(p, p.GetRulerId()) : nullptr; }

// --- family and personal relations -------------------------------------------------------

int32_t Compatibility(const CPerson& p) { return SignExtend(p.Get(PersonField::compatibility), 9); }
template <const FieldSpec& F, int I = 0>
const CPerson* Related(const CPerson& p) {
    if (p.IsNone(F, I)) return nullptr;
    return Officer(p, p.Get(F, I));
}
template <const FieldSpec& F, int I = 0>
int32_t RelatedKey(const CPerson& p) {
    const CPerson* r = Related<F, I>(p);
    return r ? r->GetId() : -1;
}
template <const FieldSpec& F, int I = 0>
const char* RelatedName(const CPerson& p) { return Name(Related<F, I>(p)); }
template <const FieldSpec& F, int I = 0>
OrderText RelatedReading(const CPerson& p) { return ReadingOf(Related<F, I>(p)); }
// A parent shows only when found and outside 1410-1499.
template <const FieldSpec& F>
const CPerson* Parent(const CPerson& p) {
    const CPerson* r = Related<F>(p);
    // Both limits are excluded: ids 1409 and 1500 show, 1410 and 1499 do not.
    return r && (r->GetId() < 1410 || r->GetId() > 1499) ? r : nullptr;
}
template <const FieldSpec& F>
int32_t ParentKey(const CPerson& p) { return Parent<F>(p) ? Parent<F>(p)->GetId() : -1; }
template <const FieldSpec& F>
const char* ParentName(const CPerson& p) { return Name(Parent<F>(p)); }
template <const FieldSpec& F>
int32_t CountOf(const CPerson& p) {
    int32_t n = 0;
    // F.count is the field's number of slots. A slot counts when it is not marked none, without a
    // look-up of its officer, so the count does not depend on whether a name can be shown.
    for (int i = 0; i < F.count; ++i) n += p.IsNone(F, i) ? 0 : 1;
    return n;
}
int32_t SpouseSum(const CPerson& p) {
    // A missing spouse adds -1: a single spouse with id 10 gives 10 - 1 - 1 = 8, and none at all
    // gives -3. The order of column 38 goes by count and reading; this sum is just carried along
    // as its number.
    return RelatedKey<PersonField::spouses, 0>(p) + RelatedKey<PersonField::spouses, 1>(p) +
           RelatedKey<PersonField::spouses, 2>(p);
}
const char* AllSpouses(const CPerson& p) {
    const char* out = kEmptyText;
    for (int i = 0; i < 3; ++i) {
        // A slot without an officer is skipped, not treated as the end, so a gap before a filled
        // slot does not cut the list short.
        const CPerson* s = p.IsNone(PersonField::spouses, i) ? nullptr : Officer(p, p.Get(PersonField::spouses, i));
        if (!s) continue;
        const char* name = FullName(s);
        // An empty out means no name has been added yet, which avoids leading spaces. Later names
        // are appended to the text so far with two spaces between.
        out = *out ? CRingStringBuffer::Format("%s  %s", out, name) : name;
    }
    return out;
}
const CPerson* SwornHead(const CPerson& p) {
    if (p.IsNone(PersonField::swornGroup)) return nullptr;
    // The group field holds an officer id, that of the head. HeadsGroup therefore only has to
    // compare it with the officer's own id.
    return Officer(p, p.Get(PersonField::swornGroup));
}
int32_t HeadsGroup(const CPerson& p) {
    return !p.IsNone(PersonField::swornGroup) && p.Get(PersonField::swornGroup) == Id(p) ? 1 : 0;
}
int32_t InGroup(const CPerson& p) { return p.IsNone(PersonField::swornGroup) ? 0 : 1; }
int32_t HasSpouse(const CPerson& p) { return CountOf<PersonField::spouses>(p) > 0 ? 1 : 0; }
const CPerson* SwornBrother(const CPerson& p) { return Officer(p, GetSwornBrotherId(p)); }
const CPerson* AffinityOfficer(const CPerson& p) {
    if (!IsMadeOfficerId(p)) return nullptr;
    // Made officers are stored from 0, so the first created id maps to index 0. The test above
    // keeps lower ids from wrapping round in the unsigned cast.
    const CMakePerson* m = Db(p).GetMakePersonElement().GetMakePerson(static_cast<uint32_t>(Id(p) - kFirstCreatedPerson));
    return m ? Officer(p, m->GetAffinityOfficerId()) : nullptr;
}

// --- commands, units, secret plans and dialog words --------------------------------------

OfficerCommandInfo CommandOf(const CPerson& p) {
    // Filled afresh on every call. Callers that need several parts keep one copy, so the checks
    // and the reads that follow refer to the same command.
    OfficerCommandInfo info;
    GetOfficerCommandInfo(Db(p), Id(p), &info);
    return info;
}
int32_t CommandKey(const CPerson& p) {
    const int32_t c = CommandOf(p).command;
    // Numbers above 14 are folded to -1, so GetOfficerCommandName receives -1 or a value from 0 to
    // 14.
    return c >= 0 && c <= 14 ? c : -1;
}
int32_t TargetKey(const CPerson& p) {
    const OfficerCommandInfo c = CommandOf(p);
    if (c.command < 0 || c.targetKind < 0 || c.targetKind > 5) return -1;
    // A command without a target uses the officer's own id, which stays apart from the coded
    // targets as long as ids lie below 65535.
    if (c.target == -1) return Id(p);
    // Targets are grouped by kind and then by number: force 3 gives 1 * 65535 + 3 = 65538, city 5
    // gives 2 * 65535 + 5 = 131075. The sum is taken in 64 bits and capped, since a large target
    // could overflow int32_t.
    return static_cast<int32_t>(std::min<int64_t>((c.targetKind + 1) * int64_t{65535} + c.target, INT32_MAX));
}
const char* TargetText(const CPerson& p) {
    const OfficerCommandInfo c = CommandOf(p);
    CGameData& db = Db(p);
    // Has to come before the switch, which looks at the target kind alone and would otherwise name
    // a target for an officer without a command.
    if (c.command < 0) return Dash();
    switch (c.targetKind) {
        case 0: {
            // Target codes from 40 up name a foreign force and are translated first; lower codes
            // are used as force ids directly.
            if (c.target >= 40) {
                const int32_t tribe = TargetCodeToForeigner(c.target);
                CForeignerForce* f = tribe >= 0 ? db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe))
                                                : nullptr;
                if (!f) return Dash();
                return CRingStringBuffer::Format("%s", std::string(f->GetKingdomName(db)).c_str());
            }
            const CForce* f = FindForce(db, c.target);
            return f ? GetForceNameText(f) : Dash();
        }
        case 1: {
            const CCity* city = FindCity(db, c.target);
            return city ? GetRecordName(*city) : Dash();
        }
        case 2: {
            const CPerson* o = Officer(db, c.target);
            return o ? FullName(o) : Dash();
        }
        case 3: {
            const char* t = GetSpecialTroopName(c.target);
            return *t ? t : Dash();
        }
        case 4: {
            const CHisaku* h = Plan(db, c.target);
            return h ? FieldTextC(*h, HisakuField::name) : Dash();
        }
        case 5: {
            const CTechnology* t = c.target >= 0 ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(c.target))
                                                 : nullptr;
            if (!t) return Dash();
            const char* name = FieldTextC(*t, TechnologyField::name);
            // The level belongs to the officer's force, so without one just the name is shown.
            const CForce* f = Force(p);
            if (!f) return CRingStringBuffer::Format("%s", name);
            // Index 34 is the last stored level; higher techniques count as 0. The text adds 1, so
            // a stored 0 reads Lv1 and a stored 2 reads Lv3.
            const int32_t level = c.target <= 34 ? f->Get(ForceField::techLevels, c.target) : 0;
            return CRingStringBuffer::Format("%sLv%d", name, level + 1);
        }
        default: return Dash();
    }
}
int32_t Turns(const CPerson& p) {
    const int32_t t = CommandOf(p).turns;
    // The endless marker must not appear as a number, so it is folded with negative values into
    // -1, which the 期間 column draws as a dash.
    return t == kEndlessTurns || t < 0 ? -1 : t;
}
int32_t SummonTurns(const CPerson& p) {
    const int32_t target = Words().listSummonTargetCity;
    // Needs both ends of the march: the target city from the list words and a city for the
    // officer. Without either the cell is empty.
    if (!FindCity(Db(p), target) || !CityOf(p)) return -1;
    const int32_t t = MarchTurnsBetweenCities(Db(p), p.GetCityId(), target);
    return t >= 0 ? t : -1;
}
int32_t Leads(const CPerson& p) {
    // Three answers: 1 for the leader, 0 for a member of an army, -1 for an officer in none. The
    // -1 empties the cell. An ordinary army is looked for before a foreign one.
    if (const CGunzei* g = p.GetGunzei()) return g->Get(GunzeiField::leaderId) == Id(p) ? 1 : 0;
    if (const CForeignerGunzei* g = p.GetForeignGunzei()) return g->Get(ForeignerGunzeiField::leaderId) == Id(p) ? 1 : 0;
    return -1;
}
int32_t ArmyKey(const CPerson& p) {
    if (const CGunzei* g = p.GetGunzei()) return g->GetIndex();
    if (const CForeignerGunzei* g = p.GetForeignGunzei()) return g->GetIndex();
    return -1;
}
const char* ArmyText(const CPerson& p) {
    // An army goes by its leader's name, while ArmyKey uses its index. Members of one army share
    // both, and two armies stay apart even if their leaders had the same name.
    if (const CGunzei* g = p.GetGunzei()) return Name(Officer(p, g->Get(GunzeiField::leaderId)));
    if (const CForeignerGunzei* g = p.GetForeignGunzei()) return Name(Officer(p, g->Get(ForeignerGunzeiField::leaderId)));
    return kEmptyText;
}
int32_t UnitTroops(const CPerson& p) {
    const CButai* u = Unit(p);
    return u ? u->Get(ButaiField::troops) : -1;
}
int32_t UnitKindKey(const CPerson& p) {
    const CHeika* h = UnitTroopKind(p);
    return h ? h->Get(HeikaField::id) : -1;
}
int32_t Marked(const CPerson& p) { return IsOfficerMarked(Id(p)); }

// The recruitment chance 0-100 while a recruiter is in scope.
int32_t RecruitChance(const CPerson& p) {
    const ListReferences& w = Words();
    // No valid recruiter gives -1, which GetRecruitBandText shows as a dash and not as 0%.
    if (!Officer(p, w.listRecruiter)) return -1;
    const CHouseDesign* design =
        w.listRecruitHouseDesign >= 0 ? Db(p).GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(w.listRecruitHouseDesign))
                                      : nullptr;
    int32_t score = 0;
    // A null design is passed when the list words name none. The score starts at 0 and is clamped
    // afterwards, so the result lies in 0 to 100 and cannot be mistaken for the -1 above.
    EvaluateRecruitChance(Db(p), w.listRecruiter, Id(p), &score, design, 0);
    return std::clamp(score, 0, 100);
}
const char* RecruitBand(const CPerson& p) { return GetRecruitBandText(RecruitChance(p)); }

// The prisoner negotiation: whether its context names existing forces and envoy.
bool TalksValid(CGameData& db, const PrisonerTalksContext& t) {
    // The active flag is tested first, so the ids of an inactive context are not looked up.
    return t.active && FindForce(db, t.forceA) && FindForce(db, t.forceB) && Officer(db, t.envoy);
}
// The success value of offering the row officer (item kind 4); -1 outside the talks.
int32_t TalksSuccess(const CPerson& p) {
    const PrisonerTalksContext& t = Words().prisonerTalks;
    if (!TalksValid(Db(p), t)) return -1;
    // The officer himself is the term offered, kind 4 with his id. The context's terms 0 to 4 fill
    // the places around it.
    return EvaluateNegotiationTerms(Db(p), 4, t.terms[0], t.forceA, t.forceB, t.envoy, t.terms[1], t.terms[2], Id(p),
                                    t.terms[3], t.terms[4], nullptr, nullptr, 0, nullptr);
}
int32_t TalksImpression(const CPerson& p) {
    const PrisonerTalksContext& t = Words().prisonerTalks;
    const int32_t success = TalksSuccess(p);
    // Without a success value there is no point in predicting the impression; -1 selects the dash
    // form of the text.
    if (success == -1 || success == 0) return -1;
    int32_t first = 0;
    int32_t second = 0;
    ComputeNegotiationChance(Db(p), t.forceA, t.forceB, t.envoy, NegotiationTerm{4, Id(p)},
                             NegotiationTerm{t.terms[5], t.terms[6]}, &first, &second, nullptr, nullptr);
    // The calculation yields one value for each direction of the talks; the flag picks the one to
    // show.
    return t.direction ? second : first;
}
const char* TalksImpressionText(const CPerson& p) {
    const PrisonerTalksContext& t = Words().prisonerTalks;
    // Inactive talks leave the cell empty, whereas active talks without a prediction still show
    // the current relation, as in 40→－.
    if (!t.active) return kEmptyText;
    const int32_t key = TalksImpression(p);
    if (key == -1) return CRingStringBuffer::Format(SJ("%d→－"), t.relation);
    return CRingStringBuffer::Format(SJ("%d→%d"), t.relation, key);
}
const char* TalksChanceText(const CPerson& p) {
    const PrisonerTalksContext& t = Words().prisonerTalks;
    if (!t.active) return kEmptyText;
    if (!TalksValid(Db(p), t)) return Dash();
    // The last argument is 0 just when direction is set and yesNo is clear. Invalid talks have
    // already returned a dash, so no band is formed for them.
    return GetChanceLevelName(GetValueBand(TalksSuccess(p)), !t.direction || t.yesNo ? 1 : 0);
}

int32_t CaptureStamp(const CPerson& p) { return p.Get(PersonField::statusMonth); }
const char* CapturedText(const CPerson& p) {
    const int32_t stamp = CaptureStamp(p);
    if (stamp < 0) return kEmptyText;
    // Months since the stamp: a counter of 30 and a stamp of 26 give 4. The column sorts by the
    // stamp itself, so a longer captivity has the smaller key although it shows the larger number.
    return NumberText(Db(p).GetProgress(ProgressField::monthCounter) - stamp);
}
int32_t PlanCount(const CPerson& p) { return CountOf<PersonField::hisaku>(p); }
template <int S>
const CHisaku* PlanInSlot(const CPerson& p) {
    // S is the slot in the officer's plan field, not a plan number; the slot's content is the plan
    // id that Plan checks against 0 to 59.
    return p.IsNone(PersonField::hisaku, S) ? nullptr : Plan(Db(p), p.Get(PersonField::hisaku, S));
}
template <int S>
int32_t PlanKey(const CPerson& p) {
    const CHisaku* h = PlanInSlot<S>(p);
    return h ? h->Get(HisakuField::id) : -1;
}
template <int S>
const char* PlanName(const CPerson& p) {
    const CHisaku* h = PlanInSlot<S>(p);
    return h ? FieldTextC(*h, HisakuField::name) : kEmptyText;
}
template <int S>
OrderText PlanReading(const CPerson& p) {
    const CHisaku* h = PlanInSlot<S>(p);
    // An empty slot returns a default OrderText and not one marked found, so it can be told from a
    // plan with an empty reading.
    return h ? OrderText{FieldText(*h, HisakuField::reading), true} : OrderText{};
}
bool InSortieBlock(const ListSortieBlock& b, int32_t id) {
    // A block that is not present is ignored, whatever its officer list still holds.
    return b.present && std::find(b.officers.begin(), b.officers.end(), id) != b.officers.end();
}
int32_t InSortie(const CPerson& p) {
    const auto& m = Words().listSortieMembers;
    return InSortieBlock(m[0], Id(p)) || InSortieBlock(m[1], Id(p)) ? 1 : 0;
}
int32_t IsStaff(const CPerson& p) {
    const auto& m = Words().listSortieMembers;
    // The first block that is present decides. If block 0 is present, the staff officer of block 1
    // is not considered, unlike in InSortie, which searches both.
    const ListSortieBlock& b = m[0].present ? m[0] : m[1];
    return b.present && b.staff >= 0 && b.staff == Id(p) ? 1 : 0;
}
int32_t StaffGrade(const CPerson& p) {
    const int32_t g = p.GetIntelligenceGrade();
    // Grade 0 becomes -1 so that officers without an effect sort as none; the text is empty for
    // them as well.
    return g == 0 ? -1 : g;
}
const char* StaffGradeText(const CPerson& p) {
    const int32_t g = p.GetIntelligenceGrade();
    return g >= 1 ? CRingStringBuffer::Format("%s%d", SJ("統率 +"), g) : kEmptyText;
}
const char* ConsumablePlans(const CPerson& p) {
    const char* out = kEmptyText;
    for (int slot = 0; slot < 5; ++slot) {
        const int32_t plan = p.Get(PersonField::hisaku, slot);
        // Has to run before the name is read: the next statement dereferences the result of Plan,
        // which is null for ids outside 0 to 59.
        if (!IsConsumablePlan(Db(p), plan)) continue;
        const char* name = FieldTextC(*Plan(Db(p), plan), HisakuField::name);
        const int32_t cost = GetHisakuCost(Db(p), p, plan);
        // %3d pads the cost to three places, so a cost of 12 appears as ( 12). Later plans are
        // appended after two spaces.
        out = *out ? CRingStringBuffer::Format("%s  %s(%3d)", out, name, cost) : CRingStringBuffer::Format("%s(%3d)", name, cost);
    }
    return out;
}
int32_t ConsumableKey(const CPerson& p) { return GetConsumablePlanValue(Db(p), p); }
int32_t ArmyRole(const CPerson& p) {
    const CGunzei* g = p.GetGunzei();
    // Three bits read as signed: a stored 7 becomes -1, the same value as for an officer without
    // an army.
    return g ? SignExtend(g->Get(GunzeiField::routeStepA), 3) : -1;
}
const char* ArmyRoleText(const CPerson& p) {
    const int32_t r = ArmyRole(p);
    // An officer without an army and a negative role both give an empty text. Of the rest, 2 and 3
    // are 援軍, and 0 and 1 are 主軍.
    if (!p.GetGunzei() || r < 0) return kEmptyText;
    return r == 2 || r == 3 ? SJ("援軍") : SJ("主軍");
}
// Plan K: 0 not held, 2 usable at will (user-made list, ruler, skill 18), 1 otherwise.
template <int K>
int32_t PlanState(const CPerson& p) {
    if (!p.KnowsHisaku(K)) return 0;
    // Knowing the plan is the precondition for either mark, even for a ruler or in the user-made
    // list. The values rise from not held through held to usable at will, so they serve as the
    // sort key directly.
    return GetListContextHolder().IsMadeOfficerList() || p.IsRulerOrHasSkill18() ? 2 : 1;
}
template <int K>
const char* PlanStateText(const CPerson& p) {
    switch (PlanState<K>(p)) {
        case 2: return SJ("○");
        case 1: return "\xF0\xB3";
        default: return kEmptyText;
    }
}

// --- the rules of a row and the row helpers --------------------------------------------------

// Which of the two row rules a column applies; BothBlank shows the empty text under either.
enum class Rule : uint8_t { None, Dash, Hide, Both, BothBlank };

// A column row and its rule travel together up to Applied, which works the rule into the row; the
// finished descriptors no longer carry it.
struct OfficerRow {
    Row c;
    Rule rule = Rule::None;
};

// Sets what every row kind shares. The builders below take the result by value, add form, getters
// and order, and pass on the rest unchanged.
constexpr Row Caption(const char* caption, int32_t width, Align cell, Align head, bool first) {
    Row c;
    c.caption = caption;
    c.width = width;
    c.cell = cell;
    c.head = head;
    c.ascendingFirst = first;
    return c;
}
// A number cell.
constexpr OfficerRow Num(Row c, int32_t (*value)(const CPerson&), ColumnOrderKind order, NoKey none = NoKey::Show,
                         Rule rule = Rule::None) {
    c.form = Cell::Number;
    // A number cell has one getter for both text and key. WithKey is needed when the two should
    // differ.
    c.value = value;
    c.order = order;
    c.noKey = none;
    return {c, rule};
}
// A composed or referenced text with its key.
constexpr OfficerRow Txt(Row c, const char* (*text)(const CPerson&), int32_t (*key)(const CPerson&),
                         ColumnOrderKind order, OrderText (*orderText)(const CPerson&) = nullptr,
                         Rule rule = Rule::None, NoKey none = NoKey::Show) {
    c.form = Cell::Text;
    c.text = text;
    // Text and key are separate functions here, so they have to agree on what is missing: a key of
    // -1 beside a non-empty text would sort the row as none.
    c.key = key;
    c.order = order;
    c.orderText = orderText;
    c.noKey = none;
    return {c, rule};
}
// An enumeration name of the value.
constexpr OfficerRow Enum(Row c, int32_t (*value)(const CPerson&), const char* (*names)(int), ColumnOrderKind order,
                          Rule rule = Rule::None, NoKey none = NoKey::Show) {
    c.form = Cell::Name;
    c.value = value;
    // The value doubles as the sort key, so rows sort by number and not by the name shown.
    c.names = names;
    c.order = order;
    c.noKey = none;
    return {c, rule};
}
// ○/× (cross) or ○/empty of the value.
constexpr OfficerRow MarkRow(Row c, int32_t (*value)(const CPerson&), bool cross, ColumnOrderKind order,
                          NoKey none = NoKey::Show, Rule rule = Rule::None) {
    // The cross form writes × for 0, the blank form leaves the cell empty; the getters have to
    // return 0 or 1, or -1 where a none text is meant.
    c.form = cross ? Cell::MarkCross : Cell::MarkBlank;
    c.value = value;
    c.order = order;
    c.noKey = none;
    return {c, rule};
}
// Gives a column a sort number of its own beside the shown value and the key, as 身分 does: it shows
// a title but sorts by the flags of StatusOrder.
constexpr OfficerRow WithOrderNumber(OfficerRow r, int32_t (*number)(const CPerson&)) {
    r.c.orderNumber = number;
    return r;
}
// Replaces the key and leaves the shown value. 勇猛, for example, shows the value plus 1 and is
// keyed by the value itself.
constexpr OfficerRow WithKey(OfficerRow r, int32_t (*key)(const CPerson&)) {
    r.c.key = key;
    return r;
}

// Named rows used more than once.
constexpr Row Lf(const char* caption, int32_t width) { return Caption(caption, width, L, L, true); }  // names
// The last argument is ascendingFirst: name columns made with Lf pass true, while Rt, Ct and Lt
// pass false.
constexpr Row Rt(const char* caption, int32_t width) { return Caption(caption, width, R, R, false); }
constexpr Row Ct(const char* caption, int32_t width) { return Caption(caption, width, Align::C, Align::C, false); }
constexpr Row Lt(const char* caption, int32_t width) { return Caption(caption, width, L, L, false); }

// Whichever part of the name the text shows, the row sorts by the reading of the whole name. The
// columns for surname, given name and their readings therefore share one order.
constexpr OfficerRow NameRow(const char* caption, int32_t width, const char* (*text)(const CPerson&)) {
    return Txt(Lf(caption, width), text, &Id, TextEmptyLastBothWays, &OwnReading);
}
// Sorts by the courtesy name's reading even where the text falls back to the full or given name.
constexpr OfficerRow CourtesyRow(Row c, const char* (*text)(const CPerson&)) {
    return Txt(c, text, &Id, Text, &CourtesyReading);
}
// Text, key and reading are taken from the same field and slot, so the three cannot drift apart.
// An empty slot has key -1 and an empty cell.
template <const FieldSpec& F0, int I>
constexpr OfficerRow RelatedRow(const char* caption, int32_t width) {
    return Txt(Lf(caption, width), &RelatedName<F0, I>, &RelatedKey<F0, I>, TextNoneLast, &RelatedReading<F0, I>,
               Rule::None, NoKey::Empty);
}
// Rule::Both gives these columns a dash for officers hidden in lists and an empty cell for
// unrevealed ones.
template <int K>
constexpr OfficerRow AbilityRow(const char* caption) {
    return Num(Rt(caption, 40), &Ability<K>, KeyNoneLast, NoKey::Show, Rule::Both);
}
template <int K>
constexpr OfficerRow RawAbilityRow(const char* caption) {
    return Num(Rt(caption, 40), &RawAbility<K>, KeyNoneLast, NoKey::Show, Rule::Both);
}
// Just the dash rule is set, because SkillKey itself returns -1 for unrevealed officers and
// NoKey::Empty leaves that cell empty.
template <int K>
constexpr OfficerRow SkillRow(const char* caption) {
    Row c = Ct(caption, 40);
    c.form = Cell::MarkBlank;
    c.key = &SkillKey<K>;
    c.noKey = NoKey::Empty;
    c.order = KeyNoneLast;
    return {c, Rule::Dash};
}
// The state from 0 to 2 is the key, so the two kinds of mark and the empty cell form three groups
// when sorted.
template <int K>
constexpr OfficerRow PlanRow(const char* caption) {
    return Txt(Ct(caption, 40), &PlanStateText<K>, &PlanState<K>, Key, nullptr, Rule::Dash);
}
// An empty slot stays last in both directions, so turning the order round does not bring the
// officers without a plan to the top.
template <int S>
constexpr OfficerRow PlanSlotRow(const char* caption) {
    return Txt(Lf(caption, 80), &PlanName<S>, &PlanKey<S>, TextEmptyLastBothWays, &PlanReading<S>, Rule::None,
               NoKey::Empty);
}
template <int Tribe>
int32_t TribeBit(const CPerson& p) { return p.HasTribeFlag(Tribe) ? 1 : 0; }
// The member function is a template argument, so each test becomes a plain function of the
// signature the table stores.
template <bool (CPerson::*Test)() const>
int32_t Flag(const CPerson& p) { return (p.*Test)() ? 1 : 0; }
constexpr OfficerRow FlagRow(const char* caption, int32_t width, int32_t (*value)(const CPerson&), bool first = false) {
    Row c = Ct(caption, width);
    c.ascendingFirst = first;
    // Passing true selects the cross form, so a flag that does not hold is written out as × and
    // not left empty.
    return MarkRow(c, value, true, ColumnOrderKind::Mark);
}

const char* NameOf(const CPerson& p) { return FullName(&p); }
const char* ReadingText(const CPerson& p) { return FieldTextC(p, PersonField::nameReading); }
const char* FamilyName(const CPerson& p) { return FieldTextC(p, PersonField::familyName); }
const char* GivenName(const CPerson& p) { return FieldTextC(p, PersonField::givenName); }

// Caption of plan numbers without a name, such as 25 to 29. They keep their columns so that plan K
// remains column 177 + K.
constexpr const char* kBlank = " ";

// The table's rows in column order.
constexpr OfficerRow kOfficerTable[] = {
    // 0-9: names
    NameRow(SJ("武将"), 80, &NameOf),
    NameRow(SJ("読み"), 120, &ReadingText),
    NameRow(SJ("姓"), 40, &FamilyName),
    NameRow(SJ("名"), 40, &GivenName),
    CourtesyRow(Lf(SJ("字"), 40), &Courtesy),
    CourtesyRow(Lf(SJ("字"), 80), &SurnameAndCourtesy),
    CourtesyRow(Lf(SJ("字"), 40), [](const CPerson& p) { return HasCourtesy(p) ? Courtesy(p) : GivenName(p); }),
    NameRow(SJ("姓読み"), 120, &ReadingText),
    NameRow(SJ("名読み"), 120, &ReadingText),
    CourtesyRow(Lf(SJ("字読み"), 60), [](const CPerson& p) { return FieldTextC(p, PersonField::courtesyNameReading); }),
    // 10-14: sex, years, death
    Enum(Ct(SJ("性別"), 40), &Sex, &GetSexName, KeyNoneLast, Rule::Hide),
    WithOrderNumber(Num(Rt(SJ("登場年"), 60), [](const CPerson& p) { return p.Get(PersonField::appearanceYear); }, Key),
                    &LaterFirst<PersonField::appearanceYear>),
    WithOrderNumber(Num(Rt(SJ("生年"), 40), [](const CPerson& p) { return p.Get(PersonField::birthYear); }, Key),
                    &LaterFirst<PersonField::birthYear>),
    WithOrderNumber(Num(Rt(SJ("没年"), 40), [](const CPerson& p) { return p.Get(PersonField::deathYear); }, Key),
                    &LaterFirst<PersonField::deathYear>),
    Txt(Lt(SJ("死因"), 60), [](const CPerson& p) { return DeathCause(p) == 1 ? kEmptyText : GetDeathCauseName(DeathCause(p)); },
        &DeathCause, Key),
    // 15-22: abilities as they act and as stored
    AbilityRow<0>(SJ("統率")),
    AbilityRow<1>(SJ("武力")),
    AbilityRow<2>(SJ("知力")),
    WithKey(AbilityRow<3>(SJ("政治")), &PoliticsKey),
    RawAbilityRow<0>(SJ("統率")),
    RawAbilityRow<1>(SJ("武力")),
    RawAbilityRow<2>(SJ("知力")),
    RawAbilityRow<3>(SJ("政治")),
    // 23-27: troop kind, tactic, bravery, salary
    Txt(Lf(SJ("兵科"), 40), [](const CPerson& p) { return TroopKindNameText(TroopKind(Db(p), p.Get(PersonField::troopType))); },
        &TroopKindKey, KeyNoneLast, nullptr, Rule::Both, NoKey::Empty),
    Txt(Lf(SJ("戦法"), 100), [](const CPerson& p) { return Tactic(p) ? FieldTextC(*Tactic(p), TacticsField::name) : kEmptyText; },
        &TacticKey, KeyNoneLast, nullptr, Rule::Both, NoKey::Empty),
    Txt(Lt(SJ("説明"), 480),
        [](const CPerson& p) { return Tactic(p) ? FieldTextC(*Tactic(p), TacticsField::description) : kEmptyText; },
        &TacticKey, KeyNoneLast, nullptr, Rule::BothBlank, NoKey::Empty),
    WithKey(Num(Rt(SJ("勇猛"), 40), [](const CPerson& p) { return Bravery(p) + 1; }, Value), &Bravery),
    Num(Rt(SJ("俸禄"), 40), &Salary, KeyNoneLast, NoKey::Dash),
    // 28-30
    Txt(Lf(SJ("官爵"), 80), &RankName, &RankKey, Key),
    WithOrderNumber(Txt(Lt(SJ("身分"), 40), &StatusText, [](const CPerson& p) { return p.GetStatus(); }, Number),
                    &StatusOrder),
    Num(Rt(SJ("相性"), 40), &Compatibility, Value),
    // 31-51: relations
    RelatedRow<PersonField::bloodline, 0>(SJ("血縁"), 80),
    Txt(Lf(SJ("父親"), 80), &ParentName<PersonField::father>, &ParentKey<PersonField::father>, KeyNoneLast, nullptr,
        Rule::Hide, NoKey::Empty),
    Txt(Lf(SJ("母親"), 80), &ParentName<PersonField::mother>, &ParentKey<PersonField::mother>, KeyNoneLast, nullptr,
        Rule::Hide, NoKey::Empty),
    Num(Rt(SJ("配偶"), 40), &CountOf<PersonField::spouses>, Key),
    RelatedRow<PersonField::spouses, 0>(SJ("配偶者"), 100),
    RelatedRow<PersonField::spouses, 1>(SJ("配偶者"), 100),
    RelatedRow<PersonField::spouses, 2>(SJ("配偶者"), 100),
    Txt(Caption(SJ("配偶者"), 280, Align::C, Align::C, true), &AllSpouses, &SpouseSum, Key),  // order of its own
    Txt(Lf(SJ("義兄"), 80), [](const CPerson& p) { return Name(SwornHead(p)); },
        [](const CPerson& p) { return SwornHead(p) ? SwornHead(p)->GetId() : -1; }, TextEmptyLastBothWays,
        [](const CPerson& p) { return ReadingOf(SwornHead(p)); }, Rule::None, NoKey::Empty),
    Num(Rt(SJ("親愛"), 40), &CountOf<PersonField::liked>, Key),
    RelatedRow<PersonField::liked, 0>(SJ("親愛武将"), 80),
    RelatedRow<PersonField::liked, 1>(SJ("親愛武将"), 80),
    RelatedRow<PersonField::liked, 2>(SJ("親愛武将"), 80),
    RelatedRow<PersonField::liked, 3>(SJ("親愛武将"), 80),
    RelatedRow<PersonField::liked, 4>(SJ("親愛武将"), 80),
    Num(Rt(SJ("嫌悪"), 40), &CountOf<PersonField::disliked>, Key),
    RelatedRow<PersonField::disliked, 0>(SJ("嫌悪武将"), 80),
    RelatedRow<PersonField::disliked, 1>(SJ("嫌悪武将"), 80),
    RelatedRow<PersonField::disliked, 2>(SJ("嫌悪武将"), 80),
    RelatedRow<PersonField::disliked, 3>(SJ("嫌悪武将"), 80),
    RelatedRow<PersonField::disliked, 4>(SJ("嫌悪武将"), 80),
    // 52-57: voice, flag, duty, loyalty, service
    Txt(Lt(SJ("口調"), 60), [](const CPerson& p) { return Voice(p) < 0 ? kEmptyText : GetVoiceToneName(ToneKey(p)); }, &ToneKey, Key),
    Txt(Lt(SJ("音声"), 60), [](const CPerson& p) { return Voice(p) < 0 ? kEmptyText : GetVoiceTypeName(Voice(p)); }, &Voice, Key),
    Txt(Rt(SJ("旗"), 30), [](const CPerson&) { return kEmptyText; }, [](const CPerson&) { return -1; }, AllEqual),
    WithKey(Num(Rt(SJ("義理"), 40), [](const CPerson& p) { return Duty(p) + 1; }, Key), &Duty),
    Num(Rt(SJ("忠誠"), 40), &Loyalty, KeyNoneLast, NoKey::Dash),
    Num(Rt(SJ("仕官"), 40), &Service, KeyNoneLast, NoKey::Dash),
    // 58-64: corps, place, facility, acted, refused force, injury, rating
    Txt(Lf(SJ("軍団"), 80), [](const CPerson& p) { return Name(ViceroyOf(p)); },
        [](const CPerson& p) { return DistrictOf(p) ? p.Get(PersonField::district) : -1; }, TextEmptyLastBothWays,
        [](const CPerson& p) { return ReadingOf(ViceroyOf(p)); }),
    Txt(Rt(SJ("所在"), 100), &LocationCity, &LocationKey, Key),
    WithOrderNumber(Txt(Lt(SJ("施設"), 60), &HouseName, &HouseKey, KeyNoneLast), &HouseOrder),
    FlagRow(SJ("行動済"), 40, [](const CPerson& p) { return p.Get(PersonField::hasActed); }),
    Txt(Lt(SJ("仕官拒否勢力"), 120), [](const CPerson& p) { return GetForceNameText(RefusedForce(p)); },
        [](const CPerson& p) { return RefusedForce(p) ? p.Get(PersonField::refusedForce) : -1; }, TextNoneLast,
        [](const CPerson& p) { return RulerReadingOf(RefusedForce(p)); }),
    Txt(Ct(SJ("傷病"), 40), &InjuryText, &Injury, Number),
    Enum(Ct(SJ("格付"), 40), &Grade, &GetRatingGradeName, Key),
    // 65-68
    Num(Rt(SJ("年齢"), 40), &Age65, KeyNoneLast, NoKey::Dash),
    Num(Rt(SJ("名品"), 40), &Treasures, Key),
    Num(Rt(SJ("指揮兵力"), 80), &CommandTroops, KeyNoneLast, NoKey::Dash),
    WithOrderNumber(Txt(Lt(SJ("列伝"), 200), [](const CPerson& p) { return GetPersonBiography(&p); }, &Id, Number), &Id),
    // 69: force, with an order of its own
    Txt(Lf(SJ("勢力"), 80), &ForceText, &ForceKey, GroupThenText),
    // 70-79: status marks
    FlagRow("USER", 40, [](const CPerson& p) { return p.IsInPlayerForce() ? 1 : 0; }),
    FlagRow(SJ("君主"), 40, &Flag<&CPerson::IsRuler>, true),
    FlagRow(SJ("軍団長"), 60, &Flag<&CPerson::IsViceroy>),
    FlagRow(SJ("太守"), 40, &Flag<&CPerson::IsGovernor>),
    FlagRow(SJ("現役"), 40, &Flag<&CPerson::IsServing>),
    FlagRow(SJ("在野"), 40, &Flag<&CPerson::IsFree>),
    FlagRow(SJ("未登場"), 60, &Flag<&CPerson::IsNotYetAppeared>),
    FlagRow(SJ("未発見"), 60, &Flag<&CPerson::IsUndiscovered>),
    FlagRow(SJ("捕虜"), 40, &Flag<&CPerson::IsPrisoner>),
    FlagRow(SJ("死亡"), 40, &Flag<&CPerson::IsDead>),
    // 80-87
    Num(Rt(SJ("４能力"), 60), &AbilitySum, Key),
    Num(Rt(SJ("最高能力"), 80), &AbilityMax, Key),
    MarkRow(Ct(SJ("病死"), 40), [](const CPerson& p) { return DeathCause(p) == 0 ? 1 : 0; }, true, Key),
    MarkRow(Ct(SJ("男性"), 40), [](const CPerson& p) { return Sex(p) == 0 ? 1 : 0; }, true, Key),
    MarkRow(Ct(SJ("女性"), 40), [](const CPerson& p) { return Sex(p) == 1 ? 1 : 0; }, true, Key),
    Txt(Rt(SJ("見込"), 70), &RecruitBand, &RecruitChance, KeyNoneLast),
    Num(Rt(SJ("顔"), 40), [](const CPerson& p) { return p.Get(PersonField::face); }, Value),
    MarkRow(Rt(SJ("軍師"), 40), &Strategist, true, Key),
    // 88-94
    MarkRow(Rt(SJ("長兄"), 40), &HeadsGroup, true, Key),
    MarkRow(Rt(SJ("義兄弟"), 40), &InGroup, true, Key),
    MarkRow(Rt(SJ("配偶者"), 40), &HasSpouse, true, Key),
    MarkRow(Rt(SJ("勢力"), 40), [](const CPerson& p) { return p.GetForceId() != -1 ? 1 : 0; }, true, Key),
    MarkRow(Rt(SJ("異民族"), 40), [](const CPerson& p) { return IsPersonHiddenInLists(&p); }, true, Key),
    MarkRow(Rt(SJ("出陣"), 40), &IsInArmy, true, Key),
    MarkRow(Rt(SJ("一般"), 40), [](const CPerson& p) { return IsPersonHiddenInLists(&p); }, true, Key),
    // 95-101
    Txt(Lt(SJ("官爵"), 80), &RankName, &RankKey, KeyNoneLast),
    Txt(Lf(SJ("国名"), 100), [](const CPerson& p) { return Force(p) ? GetForceArmyName(Force(p)) : kEmptyText; },
        &KingdomKey, KeyNoneLast),
    Txt(Lf(SJ("所属"), 40), [](const CPerson& p) { return CityOf(p) ? GetRecordName(*CityOf(p)) : kEmptyText; },
        [](const CPerson& p) { return CityOf(p) ? CityOf(p)->GetId() : -1; }, KeyNoneLast),
    Enum(Lf(SJ("待遇"), 40), &Trend, &GetSalaryTrendName, KeyNoneLast),
    Txt(Lf(SJ("命令"), 80), [](const CPerson& p) { return GetOfficerCommandName(CommandKey(p)); }, &CommandKey, KeyNoneLast),
    Txt(Lt(SJ("目標"), 120), &TargetText, &TargetKey, KeyNoneLast),
    Num(Rt(SJ("期間"), 40), &Turns, KeyNoneLast, NoKey::Dash),
    // 102-108
    MarkRow(Ct(SJ("新武将"), 60), &IsMadeOfficerId, false, Key),
    Num(Rt(SJ("実行期間"), 80), &SummonTurns, Key, NoKey::Empty),
    Num(Rt(SJ("加増俸禄"), 80), &Raise, Key, NoKey::Empty),
    MarkRow(Ct(SJ("総大将"), 60), &Leads, false, Key, NoKey::Empty),
    Txt(Lt(SJ("軍勢"), 80), &ArmyText, &ArmyKey, Key),
    Num(Rt(SJ("兵力"), 50), &UnitTroops, Key, NoKey::Empty),
    Txt(Lt(SJ("兵科"), 40), [](const CPerson& p) { return TroopKindNameText(UnitTroopKind(p)); }, &UnitKindKey, Key),
    // 109-115
    Txt(Lt(SJ("義兄弟"), 80), [](const CPerson& p) { return Name(SwornBrother(p)); },
        [](const CPerson& p) { return SwornBrother(p) ? SwornBrother(p)->GetId() : -1; }, KeyNoneLast),
    Txt(Lt(SJ("相性武将"), 80), [](const CPerson& p) { return Name(AffinityOfficer(p)); },
        [](const CPerson& p) { return AffinityOfficer(p) ? AffinityOfficer(p)->GetId() : -1; }, KeyNoneLast),
    MarkRow(Ct(SJ("派遣済"), 60), &Marked, false, Key),
    Txt(Rt(SJ("年齢"), 40), &Age112Text, [](const CPerson& p) { return GetPersonAgeKey(Db(p), &p); }, Key),
    CourtesyRow(Lf(SJ("字"), 80), [](const CPerson& p) { return HasCourtesy(p) ? Courtesy(p) : FullName(&p); }),
    Txt(Rt(SJ("位階"), 40), &RankGradeText, &RankGrade, Key),
    MarkRow(Ct(SJ("編集"), 40), &EditValid, false, Key),
    // 116-145: skills 0-29
    SkillRow<0>(SJ("商才")), SkillRow<1>(SJ("耕作")), SkillRow<2>(SJ("名士")), SkillRow<3>(SJ("兵心")),
    SkillRow<4>(SJ("練兵")), SkillRow<5>(SJ("収集")), SkillRow<6>(SJ("人脈")), SkillRow<7>(SJ("監視")),
    SkillRow<8>(SJ("補修")), SkillRow<9>(SJ("弁舌")), SkillRow<10>(SJ("豪傑")), SkillRow<11>(SJ("一騎")),
    SkillRow<12>(SJ("神速")), SkillRow<13>(SJ("水練")), SkillRow<14>(SJ("遠射")), SkillRow<15>(SJ("攻城")),
    SkillRow<16>(SJ("兵器")), SkillRow<17>(SJ("冷静")), SkillRow<18>(SJ("軍師")), SkillRow<19>(SJ("鬼謀")),
    SkillRow<20>(SJ("予備")), SkillRow<21>(SJ("予備")), SkillRow<22>(SJ("予備")), SkillRow<23>(SJ("予備")),
    SkillRow<24>(SJ("予備")), SkillRow<25>(SJ("予備")), SkillRow<26>(SJ("予備")), SkillRow<27>(SJ("予備")),
    SkillRow<28>(SJ("予備")), SkillRow<29>(SJ("予備")),
    // 146-156
    Txt(Caption(SJ("心証"), 80, Align::C, Align::C, true), &TalksImpressionText, &TalksImpression, Key),
    Txt(Caption(SJ("成功見込"), 80, Align::C, Align::C, true), &TalksChanceText, &TalksSuccess, Key),
    FlagRow("VALID", 50, [](const CPerson& p) { return p.IsValid() ? 1 : 0; }),
    Num(Rt(SJ("素忠誠"), 60), [](const CPerson& p) { return p.Get(PersonField::loyalty); }, KeyNoneLast),
    Num(Rt(SJ("番号"), 40), &Id, Value),
    Txt(Rt(SJ("采配"), 40), [](const CPerson& p) { return Tactic(p) ? NumberText(TacticCost(p)) : kEmptyText; },
        &TacticCost, KeyNoneLast, nullptr, Rule::Both),
    Txt(Rt(SJ("被捕縛"), 60), &CapturedText, &CaptureStamp, Key),
    Txt(Lf(SJ("君主"), 80), [](const CPerson& p) { return Name(Ruler(p)); },
        [](const CPerson& p) { return Ruler(p) ? Ruler(p)->GetId() : -1; }, TextEmptyLastBothWays, &OwnReading),
    MarkRow(Ct(SJ("選択済"), 60), &Marked, false, Key),
    Txt(Lf(SJ("所属勢力"), 80),
        [](const CPerson& p) {
            // The kingdom name arrives as a view and is copied to a terminated string before %s
            // reads it.
            const CForeignerForce* f = ForeignForce(p);
            return f ? CRingStringBuffer::Format("%s", std::string(f->GetKingdomName(Db(p))).c_str()) : kEmptyText;
        },
        [](const CPerson& p) { return ForeignForce(p) ? p.GetForeignForceId() : -1; }, TextEmptyLastBothWays,
        [](const CPerson& p) {
            const CForeignerForce* f = ForeignForce(p);
            // Sorts by the kingdom's reading. Officers outside the foreign forces return a default
            // OrderText and so count as missing.
            return f ? OrderText{f->GetKingdomReading(Db(p)), true} : OrderText{};
        }),
    Num(Rt(SJ("秘策数"), 60), &PlanCount, Key),
    // 157-161: plan slots
    PlanSlotRow<0>(SJ("秘策１")), PlanSlotRow<1>(SJ("秘策２")), PlanSlotRow<2>(SJ("秘策３")),
    PlanSlotRow<3>(SJ("秘策４")), PlanSlotRow<4>(SJ("秘策５")),
    // 162-167: the foreign-tribe bits
    FlagRow(SJ("山賊"), 40, &TribeBit<0>), FlagRow(SJ("南蛮"), 40, &TribeBit<1>), FlagRow(SJ("烏丸"), 40, &TribeBit<2>),
    FlagRow(SJ("匈奴"), 40, &TribeBit<3>), FlagRow(SJ("山越"), 40, &TribeBit<4>), FlagRow(SJ("□羌"), 40, &TribeBit<5>),
    // 168-176
    Txt(Lf(SJ("系統"), 40),
        [](const CPerson& p) { return GetTroopKindName(TroopClass(TroopKind(Db(p), p.Get(PersonField::troopType)))); },
        [](const CPerson& p) { return TroopClass(TroopKind(Db(p), p.Get(PersonField::troopType))); }, Key, nullptr,
        Rule::Both, NoKey::Empty),
    Txt(Lf(SJ("系統"), 40), [](const CPerson& p) { return GetTroopKindName(TroopClass(UnitTroopKind(p))); },
        [](const CPerson& p) { return TroopClass(UnitTroopKind(p)); }, Key, nullptr, Rule::None, NoKey::Empty),
    MarkRow(Ct(SJ("出陣"), 40), &InSortie, false, KeyNoneLast),
    MarkRow(Ct(SJ("参軍"), 40), &IsStaff, false, KeyNoneLast),
    Txt(Ct(SJ("参軍効果"), 80), &StaffGradeText, &StaffGrade, KeyNoneLast),
    Txt(Lt(SJ("秘策(消費)"), 430), &ConsumablePlans, &ConsumableKey, KeyNoneLast),
    Num(Caption(SJ("兵力"), 50, R, Align::C, false), &UnitTroops, Key, NoKey::Empty),
    Txt(Lt(SJ("立場"), 40), &ArmyRoleText, &ArmyRole, Key),
    Txt(Lt(SJ("系統"), 40),
        [](const CPerson& p) { return GetTroopKindName(TroopClass(TroopKind(Db(p), p.Get(PersonField::troopType)))); },
        [](const CPerson& p) { return TroopClass(TroopKind(Db(p), p.Get(PersonField::troopType))); }, Key, nullptr,
        Rule::Dash, NoKey::Empty),
    // 177-236: plans 0-59
    PlanRow<0>(SJ("求賢")), PlanRow<1>(SJ("離間")), PlanRow<2>(SJ("収奪")), PlanRow<3>(SJ("用衆")),
    PlanRow<4>(SJ("縮地")), PlanRow<5>(SJ("占糧")), PlanRow<6>(SJ("絶道")), PlanRow<7>(SJ("折衝")),
    PlanRow<8>(SJ("封印")), PlanRow<9>(SJ("求財")), PlanRow<10>(SJ("無策")), PlanRow<11>(SJ("遠望")),
    PlanRow<12>(SJ("伏兵")), PlanRow<13>(SJ("空城")), PlanRow<14>(SJ("援兵")), PlanRow<15>(SJ("帰陣")),
    PlanRow<16>(SJ("禁出")), PlanRow<17>(SJ("鼓舞")), PlanRow<18>(SJ("連環")), PlanRow<19>(SJ("禁帰")),
    PlanRow<20>(SJ("毒泉")), PlanRow<21>(SJ("名工")), PlanRow<22>(SJ("烏合")), PlanRow<23>(SJ("忘技")),
    PlanRow<24>(SJ("封都")), PlanRow<25>(kBlank), PlanRow<26>(kBlank), PlanRow<27>(kBlank),
    PlanRow<28>(kBlank), PlanRow<29>(kBlank), PlanRow<30>(SJ("偽報")), PlanRow<31>(SJ("穴攻")),
    PlanRow<32>(SJ("采配")), PlanRow<33>(SJ("治癒")), PlanRow<34>(SJ("捕縛")), PlanRow<35>(kBlank),
    PlanRow<36>(kBlank), PlanRow<37>(kBlank), PlanRow<38>(kBlank), PlanRow<39>(kBlank),
    PlanRow<40>(SJ("求賢")), PlanRow<41>(SJ("離間")), PlanRow<42>(SJ("収奪")), PlanRow<43>(SJ("用衆")),
    PlanRow<44>(SJ("縮地")), PlanRow<45>(SJ("占糧")), PlanRow<46>(SJ("絶道")), PlanRow<47>(SJ("折衝")),
    PlanRow<48>(SJ("封印")), PlanRow<49>(SJ("求財")), PlanRow<50>(SJ("毒泉")), PlanRow<51>(SJ("名工")),
    PlanRow<52>(SJ("烏合")), PlanRow<53>(SJ("忘技")), PlanRow<54>(SJ("封都")), PlanRow<55>(kBlank),
    PlanRow<56>(kBlank), PlanRow<57>(kBlank), PlanRow<58>(kBlank), PlanRow<59>(kBlank),
    // 237: the edited flag, flagged rows last
    WithKey(MarkRow(Ct(SJ("編集"), 40), [](const CPerson& p) { return EditFlagged(p) ? 1 : 0; }, false, Key),
            [](const CPerson& p) { return EditFlagged(p) ? -1 : 0; }),
};
// A row's index is its column number. The special orders of columns 38 and 69 and the numbers
// passed to OfficerCell depend on it, so an inserted row requires changes there too; this check
// catches a wrong total but not two rows that have changed places.
static_assert(std::size(kOfficerTable) == kOfficerColumnCount, "the officer set has 238 columns");

// --- the row rules applied to a column -------------------------------------------------------

template <std::size_t I>
struct RuledColumn {
    // Reads the row from the table by index, so the static functions below need no state and their
    // addresses can be stored in the descriptor.
    static constexpr const OfficerRow& O() { return kOfficerTable[I]; }
    // BothBlank counts for both rules; it differs from Both in the text alone, not in when a rule
    // applies.
    static constexpr bool kDash = O().rule == Rule::Dash || O().rule == Rule::Both || O().rule == Rule::BothBlank;
    static constexpr bool kHide = O().rule == Rule::Hide || O().rule == Rule::Both || O().rule == Rule::BothBlank;
    // 0 no rule holds, 1 the dash rule, 2 the hiding rule (the dash rule is tested first).
    static int Which(const CPerson& p) {
        // An officer to whom both rules apply gets the dash, since the hiding rule is not reached.
        if (kDash && IsPersonHiddenInLists(&p)) return 1;
        if (kHide && HidesUnrevealed(p)) return 2;
        return 0;
    }
    // A row under a rule sorts as none and not by its real value; otherwise its place in the
    // sorted list would give away what the cell withholds.
    static int32_t Key(const CPerson& p) { return Which(p) ? -1 : KeyOf(O().c, p); }
    static const char* Text(const CPerson& p) {
        switch (Which(p)) {
            // Under Both the dash rule writes a dash; a BothBlank column, here the long tactic
            // description, stays empty.
            case 1: return O().rule == Rule::BothBlank ? kEmptyText : Dash();
            case 2: return kEmptyText;
            // With no rule in force the original row draws itself, including its own none text.
            default: return CellTextOf(O().c, &p);
        }
    }
    // Calls the row's function without a null test, so Applied installs it just for rows that have
    // one.
    static int32_t OrderNumber(const CPerson& p) { return Which(p) ? -1 : O().c.orderNumber(p); }
};

template <std::size_t I>
constexpr Row Applied() {
    constexpr const OfficerRow& o = kOfficerTable[I];
    // Rows without a rule pass through untouched and avoid the extra tests on every cell.
    if constexpr (o.rule == Rule::None) {
        return o.c;
    } else {
        Row c = o.c;
        // The wrapped column becomes a plain text cell whatever its form was, because Text has
        // already drawn number, name or mark.
        c.form = Cell::Text;
        c.noKey = NoKey::Show;  // the rules and the column's own none text are the text's business
        // Cleared so that the wrapped Key is the one source of the sort key and the raw value
        // cannot be reached past the rule.
        c.value = nullptr;
        c.key = &RuledColumn<I>::Key;
        c.text = &RuledColumn<I>::Text;
        // orderText is not wrapped. The rows that carry a rule sort by key and have none, so a
        // ruled column with a text order would need the same treatment added here.
        if (o.c.orderNumber) c.orderNumber = &RuledColumn<I>::OrderNumber;
        return c;
    }
}
template <std::size_t... I>
constexpr std::array<Row, sizeof...(I)> ApplyAll(std::index_sequence<I...>) {
    // Expands to Applied<0>, Applied<1> and so on in table order, so column numbers are the same
    // before and after the rules are applied.
    return {{Applied<I>()...}};
}
// A named constant with static storage, because DescribeTable takes the table as a template
// argument.
constexpr std::array<Row, kOfficerColumnCount> kAppliedTable = ApplyAll(std::make_index_sequence<kOfficerColumnCount>{});

// --- the two orders of their own -------------------------------------------------------------

const CPerson* RowOfficer(const void* row) { return RowRecord<CPerson>::From(row); }
// Gives -1, 0 or 1: for 3 and 5 it is 0 - 1 = -1. Unlike a plain subtraction it cannot overflow.
int Cmp(int32_t a, int32_t b) { return (a > b) - (a < b); }

// Spouse count (column 38): the count, then spouse 1's reading (column 35's order).
ColumnSortValue SpouseValue(const void* row) {
    ColumnSortValue v;
    const CPerson* p = RowOfficer(row);
    if (!p) {
        // A row without an officer is marked missing and keeps the other fields at their defaults.
        v.missing = true;
        return v;
    }
    // The group is the number of filled slots and is compared first; the reading of spouse 1
    // decides between equal counts.
    v.group = CountOf<PersonField::spouses>(*p);
    const OrderText t = RelatedReading<PersonField::spouses, 0>(*p);
    v.number = SpouseSum(*p);
    v.text = t.text.data();
    v.length = static_cast<uint32_t>(t.text.size());
    // Follows slot 0 alone: a row whose first slot yields no officer counts as missing for the
    // text comparison even if a later slot is filled.
    v.missing = !t.found;
    return v;
}
// Ascending: more spouses first, equal counts by spouse 1.
int SpouseAscending(const ColumnSortValue& a, const ColumnSortValue& b) {
    // The arguments are swapped on purpose: for counts 2 and 1 this is Cmp(1, 2) = -1, so the row
    // with 2 comes first.
    if (a.group != b.group) return Cmp(b.group, a.group);
    return column_order::TextAscending(a, b);
}
// Descending: fewer (but at least one) spouses first, none last; equal counts by spouse 1
// descending; two rows without a spouse are equal.
int SpouseDescending(const ColumnSortValue& a, const ColumnSortValue& b) {
    if (a.group != b.group) {
        // Zero is taken out before the counts are compared, or it would lead as the smallest.
        // Counts 3, 0, 1 and 2 end up as 1, 2, 3, 0.
        if (a.group == 0) return 1;
        if (b.group == 0) return -1;
        return Cmp(a.group, b.group);
    }
    // The counts are equal at this point, so one zero means both are; there is no reading to
    // compare.
    if (a.group == 0) return 0;
    return column_order::TextDescending(a, b);
}
constexpr ColumnValueOrder kSpouseOrder{&SpouseAscending, &SpouseDescending};

// Force (column 69): officers of a force, then of a foreign force, then neither, by the
// ruler's or the kingdom's reading; descending puts the foreign forces first, readings
// descending, and the officers of neither still last.
ColumnSortValue ForceValue(const void* row) {
    ColumnSortValue v;
    const CPerson* p = RowOfficer(row);
    if (!p) {
        // A row without an officer joins the last group, the same one as officers of no force.
        v.group = 2;
        v.missing = true;
        return v;
    }
    // Group, number and reading all test the own force before the foreign one, so the three
    // describe the same force.
    v.group = ForceGroup(*p);
    v.number = ForceKey(*p);
    const std::string_view t = ForceReading(*p);
    v.text = t.data();
    v.length = static_cast<uint32_t>(t.size());
    return v;
}
int ForceAscending(const ColumnSortValue& a, const ColumnSortValue& b) { return column_order::GroupAscending(a, b); }
int ForceDescending(const ColumnSortValue& a, const ColumnSortValue& b) {
    if (a.group != b.group) {
        // Group 2 is handled first so that it stays at the end in this direction too.
        if (a.group == 2) return 1;
        if (b.group == 2) return -1;
        // Swapped arguments put group 1 before group 0: for a in 1 and b in 0 this is Cmp(0, 1) =
        // -1.
        return Cmp(b.group, a.group);
    }
    return column_order::EmptyLastDescending(a, b);
}
constexpr ColumnValueOrder kForceOrder{&ForceAscending, &ForceDescending};

// Adapts a value function and an order to the comparison of two list items. The values are built
// anew for each comparison, so V should stay cheap and must give the same answer throughout a
// sort.
template <ColumnSortValue (*V)(const void*), const ColumnValueOrder& O>
struct OwnOrder {
    static int Ascending(const ListItem& a, const ListItem& b) { return O.ascending(V(a.record), V(b.record)); }
    static int Descending(const ListItem& a, const ListItem& b) { return O.descending(V(a.record), V(b.record)); }
};

template <ColumnSortValue (*V)(const void*), const ColumnValueOrder& O>
constexpr void SetOwnOrder(ColumnDescriptor& d) {
    // The four fields belong together: the value with its order, and the ready comparisons built
    // from the same pair. Changing some of them alone would let the two ways of sorting disagree.
    d.sortValue = V;
    d.valueOrder = &O;
    d.ascending = &OwnOrder<V, O>::Ascending;
    d.descending = &OwnOrder<V, O>::Descending;
}

// The descriptors are changed in a local copy while the constant is being built, so the finished
// table is read-only and needs no set-up at run time.
constexpr auto kOfficerDescriptors = [] {
    auto d = DescribeTable<CPerson, kAppliedTable>();
    SetOwnOrder<&SpouseValue, kSpouseOrder>(d[38]);
    SetOwnOrder<&ForceValue, kForceOrder>(d[69]);
    return d;
}();
// The described table has one entry more than there are columns, so its size must not be used as
// the column count.
static_assert(kOfficerDescriptors.size() == kOfficerColumnCount + 1);

// Does no range check, so callers pass fixed numbers from 0 to 237. The text includes the row
// rules, which is how it differs from calling the getter directly.
const char* OfficerCell(int32_t column, const CPerson* p) { return ColumnText(&kOfficerDescriptors[static_cast<std::size_t>(column)], p); }

}  // namespace

// The span covers the whole array, including the entry after the last column.
std::span<const ColumnDescriptor> OfficerListColumns() { return kOfficerDescriptors; }

const ColumnDescriptor* GetOfficerColumn(int32_t column) {
    // Bounded by kOfficerColumnCount and not by the array size, so the extra last entry is not
    // handed out as a column; 238 gives null.
    return column >= 0 && column < kOfficerColumnCount ? &kOfficerDescriptors[static_cast<std::size_t>(column)] : nullptr;
}

// --- the public texts and keys ---------------------------------------------------------------

const char* GetRecruitBandText(int32_t chance) {
    // Has to come before the next test, which would otherwise show a missing chance as 0%.
    if (chance == -1) return SJ("－");
    if (chance <= 0) return "0%";
    if (chance < 10) return SJ("10%未満");
    // Entry 0 stands for chances from 10 to 19, since lower ones have already returned.
    static const char* const kDecades[] = {SJ("10%以上"), SJ("20%以上"), SJ("30%以上"), SJ("40%以上"),
                                           SJ("50%以上"), SJ("60%以上"), SJ("70%以上"), SJ("80%以上"),
                                           SJ("90%以上")};
    // A chance of 45 gives 4 - 1 = 3, the entry 40%以上. 100 gives 10, is limited to 9 and ends at
    // the last entry, 90%以上.
    return kDecades[std::min(chance / 10, 9) - 1];
}

const char* GetPersonNameText(const CPerson* p) { return p ? FullName(p) : kEmptyText; }
const char* GetPersonReadingText(const CPerson* p) { return p ? ReadingText(*p) : kEmptyText; }
int32_t GetPersonIdKey(const CPerson* p) { return p ? p->GetId() : -1; }
const char* GetPersonCourtesyName(const CPerson* p) { return p ? Courtesy(*p) : kEmptyText; }
const char* GetPersonCourtesyNameReading(const CPerson* p) {
    return p ? FieldTextC(*p, PersonField::courtesyNameReading) : kEmptyText;
}
// Drawn through the column, so the sex of an unrevealed officer is empty in a list that hides such
// officers.
const char* GetPersonSexText(const CPerson* p) { return OfficerCell(10, p); }
const char* GetPersonVoiceText(const CPerson* p) { return OfficerCell(53, p); }
// Reads the record directly; -1 stands both for no officer and for a voice outside 0 to 44.
int32_t GetPersonVoiceKey(const CPerson* p) { return p ? Voice(*p) : -1; }
int32_t GetPersonDutyKey(const CPerson* p) { return p ? Duty(*p) : -1; }
// Uses column 65 and not 112, so the age is also withheld in lifespan mode 2.
const char* GetPersonAgeText(const CPerson* p) { return OfficerCell(65, p); }
const char* GetPersonBiographyText(const CPerson* p) { return GetPersonBiography(p); }

// This and the next three show the acting abilities of columns 15 to 18 with the row rules
// applied; the Base functions after them do the same for columns 19 to 22.
const char* GetPersonLeadershipText(const CPerson* p) { return OfficerCell(15, p); }
const char* GetPersonWarText(const CPerson* p) { return OfficerCell(16, p); }
const char* GetPersonIntelligenceText(const CPerson* p) { return OfficerCell(17, p); }
const char* GetPersonPoliticsText(const CPerson* p) { return OfficerCell(18, p); }
const char* GetPersonBaseLeadershipText(const CPerson* p) { return OfficerCell(19, p); }
const char* GetPersonBaseWarText(const CPerson* p) { return OfficerCell(20, p); }
const char* GetPersonBaseIntelligenceText(const CPerson* p) { return OfficerCell(21, p); }
const char* GetPersonBasePoliticsText(const CPerson* p) { return OfficerCell(22, p); }
const char* GetPersonTacticsText(const CPerson* p) { return OfficerCell(24, p); }
const char* GetPersonTacticsDescriptionText(const CPerson* p) { return OfficerCell(25, p); }
// The signed value without the 1 that the 勇猛 cell adds, so a caller that prints it has to add that
// itself.
int32_t GetPersonBraveryKey(const CPerson* p) { return p ? Bravery(*p) : -1; }

const char* GetPersonSalaryText(const CPerson* p) { return OfficerCell(27, p); }
int32_t GetPersonSalaryKey(const CPerson* p) { return p ? Salary(*p) : -1; }
const char* GetPersonCourtRankText(const CPerson* p) { return OfficerCell(28, p); }
// Calls StatusText directly because column 29 carries no row rule, so there is nothing to apply.
const char* GetPersonStatusText(const CPerson* p) { return p ? StatusText(*p) : kEmptyText; }
const char* GetPersonPositionText(const CPerson* p) { return GetPersonStatusText(p); }
const char* GetPersonLoyaltyText(const CPerson* p) { return OfficerCell(56, p); }
// The stored loyalty. The text above comes from column 56, whose value is computed by
// GetPersonLoyaltyKey, so the two need not show the same number.
int32_t GetPersonRawLoyaltyKey(const CPerson* p) { return p ? p->Get(PersonField::loyalty) : -1; }
const char* GetPersonTreasureCountText(const CPerson* p) { return OfficerCell(66, p); }
int32_t GetPersonTreasureCountKey(const CPerson* p) { return CountOfficerTreasures(p); }
int32_t CountOfficerTreasures(const CPerson* p) {
    // No officer gives -1, which keeps it apart from an officer who owns nothing and gets 0.
    if (!p) return -1;
    // The officer's chain of the treasures whose owner he is (built from the owner fields).
    int32_t n = 0;
    // Follows the links from item to item. The limit of 300 ends the walk even if the chain led
    // back into itself, so the result is at most 300.
    for (const CItem* item = p->FirstItem(); item && n < 300; item = item->NextOwnedItem()) ++n;
    return n;
}
const char* GetPersonCommandTroopsText(const CPerson* p) { return OfficerCell(67, p); }
const char* GetPersonCountryText(const CPerson* p) { return OfficerCell(96, p); }
const char* GetPersonCityText(const CPerson* p) { return OfficerCell(97, p); }

const char* GetPersonBiography(const CPerson* p) {
    if (!p) return kEmptyText;
    // The source names both the kind of place and the number to use there; the meaning of that
    // number changes with the kind, so the cases must not share it.
    const BiographySource s = GetPersonBiographySource(p->GetId());
    CGameData& db = p->Db();
    switch (s.kind) {
        case BiographySource::Message: {
            // Here the number is a message number, and the text comes from the message store
            // instead of a record.
            MessageRequest request(s.number);
            return GetMessageText(request);
        }
        case BiographySource::BiographyRecord: {
            const CPersonBiography* b = db.GetPersonBiographyElement().GetPersonBiography(static_cast<uint32_t>(s.number));
            return b ? FieldTextC(*b, PersonBiographyField::text) : kEmptyText;
        }
        case BiographySource::MadeOfficer: {
            const CMakePerson* m = db.GetMakePersonElement().GetMakePerson(static_cast<uint32_t>(s.number));
            // A made officer's biography is reached through his own record, so two look-ups can
            // fail, and either failure gives the empty text.
            const CPersonBiography* b = m ? m->GetBiography() : nullptr;
            return b ? FieldTextC(*b, PersonBiographyField::text) : kEmptyText;
        }
        // Leaves the switch for the common empty result below, which also covers a kind that none
        // of the cases names.
        case BiographySource::None: break;
    }
    return kEmptyText;
}
