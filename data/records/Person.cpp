/*
 * Works on officers through their packed records: place, allegiance, kin, treasures, and the
 * checking and conversion of records. One location code says where an officer is;
 * ClassifyPlaceCode splits it into a kind and an index, which the place queries follow to a city,
 * unit or army. The force is reached through the officer's district, with a parallel path for
 * foreign districts. Treasure chains are kept outside the records and rebuilt from the owner ids
 * of the items. Created officers read from outside are staged and checked before live records
 * change.
 */
#include "data/records/Person.h"

#include <algorithm>
#include <cstring>

#include "data/GameData.h"
#include "engine/Refusal.h"
#include "frame/text/FormatText.h"
#include "graphics/text/RingStringBuffer.h"

namespace {

// IsNotable accepts these officer ids whatever their abilities. The search is linear, so the order
// does not matter.
constexpr int32_t kNotableIds[] = {10, 12, 64, 130, 224, 233, 235, 237, 258, 312, 318, 334, 369, 403, 417, 418, 437};

// A 12-bit officer-id field holds 4095 for none; it reads back as 4095.
bool IdSet(int32_t v) { return v >= 0 && v < kPersonCount; }

// A negative id gives null before the cast could turn it into a large unsigned number. The
// const_cast is there because const queries reach the collections through non-const getters;
// callers get a const officer back and only read.
const CPerson* Other(const CGameData& db, int32_t id) {
    return id >= 0 ? const_cast<CGameData&>(db).GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

// The callers add the place offset in 64 bits, since an id near INT32_MAX plus the offset would
// overflow an int32. The sum is then saturated: 2147483647 plus any positive offset becomes
// INT32_MAX, not a wrapped negative number.
int32_t ClampPlaceArgument(int64_t code) {
    // -1 stores nowhere; everything else goes through the field's clamp.
    if (code < INT32_MIN) return INT32_MIN;
    if (code > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(code);
}

// The tribe entry id of a foreign force (state record word 43 bits 27-30).
int32_t TribeOfForeignForce(const CForeignerForce* force) {
    if (!force) return -1;
    const int32_t t = force->GetState(ForceStateField::tribeEntry);
    return t < 6 ? t : -1;
}

// Goes from district to force and gives null as soon as a link is missing. Both the army and the
// foreign army branches of the place queries depend on this, so they can pass a district id
// without checking it first.
CForeignerForce* ForeignForceOfDistrict(CGameData& db, int32_t foreignDistrict) {
    if (foreignDistrict < 0) return nullptr;
    const CForeignerDistrict* d = db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(foreignDistrict));
    if (!d) return nullptr;
    const int32_t f = d->Get(ForeignerDistrictField::force);
    return db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f));
}

// The foreign force that owns an army, null when none.
CForeignerForce* ForeignForceOfArmy(CGameData& db, const CGunzei& army) {
    return ForeignForceOfDistrict(db, army.Get(GunzeiField::foreignDistrictId));
}

}  // namespace

// The kinds occupy separate ranges of one number line, and the index is the distance from the
// start of the range: kArmy + 3 gives Army and 3. For Nowhere and Other the index is -1, so a
// caller that ignores the kind still gets no usable id. The index pointer may be null when only
// the kind matters.
PlaceKind ClassifyPlaceCode(int32_t code, int32_t* index) {
    int32_t i = -1;
    PlaceKind k = PlaceKind::Other;
    if (code >= 0 && code < PlaceCode::kCityEnd) {
        k = PlaceKind::City;
        i = code;
    } else if (code >= PlaceCode::kForeignCity && code < PlaceCode::kForeignCity + 6) {
        k = PlaceKind::ForeignCity;
        i = code - PlaceCode::kForeignCity;
    } else if (code >= PlaceCode::kActionUnit && code <= PlaceCode::kActionUnitLast) {
        k = PlaceKind::ActionUnit;
        i = code - PlaceCode::kActionUnit;
    } else if (code >= PlaceCode::kArmy && code <= PlaceCode::kArmyLast) {
        k = PlaceKind::Army;
        i = code - PlaceCode::kArmy;
    } else if (code >= PlaceCode::kForeignArmy && code <= PlaceCode::kForeignArmyLast) {
        k = PlaceKind::ForeignArmy;
        i = code - PlaceCode::kForeignArmy;
    } else if (code == PlaceCode::kNowhere || code == -1) {
        k = PlaceKind::Nowhere;
    }
    if (index) *index = i;
    return k;
}

// --- treasures -------------------------------------------------------------------

bool CPerson::OwnsItemInChain(const CItem* item) const {
    // The step count is bounded by the item capacity, so a chain that loops back on itself ends
    // the search with false and cannot hang it.
    if (!item) return false;
    int guard = 0;
    for (const CItem* t = firstItem_; t && guard <= static_cast<int>(CItemElement::kCapacity);
         t = t->NextOwnedItem(), ++guard)
        if (t == item) return true;
    return false;
}

void CPerson::AppendItem(CItem* item) {
    // An item already in the chain is left alone; linking it again at the tail would close the
    // chain into a loop.
    if (!item || OwnsItemInChain(item)) return;
    if (!firstItem_) {
        firstItem_ = item;
        return;
    }
    CItem* last = firstItem_;
    int guard = 0;
    while (last->NextOwnedItem() && guard++ < static_cast<int>(CItemElement::kCapacity)) last = last->NextOwnedItem();
    // The item's own next link is not cleared here, so it must be null beforehand. RemoveItem and
    // RebuildItemChains both leave it that way; a leftover link would pull the items behind it
    // into this officer's chain.
    last->SetNextOwnedItem(item);
}

void CPerson::RemoveItem(CItem* item) {
    if (!item || !OwnsItemInChain(item)) return;
    if (firstItem_ == item) {
        firstItem_ = item->NextOwnedItem();
    } else {
        // This walk needs no step limit: OwnsItemInChain has already found the item from the head,
        // and it is not the head itself, so some earlier item links to it.
        for (CItem* t = firstItem_; t; t = t->NextOwnedItem()) {
            if (t->NextOwnedItem() == item) {
                t->SetNextOwnedItem(item->NextOwnedItem());
                break;
            }
        }
    }
    // Clearing the link lets the item be appended to another officer's chain without bringing its
    // old successors along.
    item->SetNextOwnedItem(nullptr);
}

// --- fields with their own setters ----------------------------------------------

int32_t CPerson::GetSkill(int32_t n) const { return Get(PersonField::skills, std::clamp(n, 0, 19)); }

void CPerson::SetSkill(int32_t n, int32_t value) { Set(PersonField::skills, value, std::clamp(n, 0, 19)); }

void CPerson::SetLocationActionUnit(int32_t unitId) {
    SetLocation(ClampPlaceArgument(static_cast<int64_t>(unitId) + PlaceCode::kActionUnit));
}
void CPerson::SetLocationArmy(int32_t armyId) {
    SetLocation(ClampPlaceArgument(static_cast<int64_t>(armyId) + PlaceCode::kArmy));
}
void CPerson::SetLocationForeignArmy(int32_t armyId) {
    SetLocation(ClampPlaceArgument(static_cast<int64_t>(armyId) + PlaceCode::kForeignArmy));
}

bool CPerson::HasTribeFlag(int32_t tribe) const {
    if (tribe < 0 || tribe > 5) return false;
    // Bit n stands for tribe n: a stored 5 (binary 101) is set for tribes 0 and 2 only.
    return (static_cast<uint32_t>(Get(PersonField::tribeFlags)) >> tribe) & 1u;
}

void CPerson::SetTribeFlag(int32_t tribe, bool on) {
    if (tribe < 0 || tribe > 5) return;
    uint32_t v = static_cast<uint32_t>(Get(PersonField::tribeFlags));
    v = on ? (v | (1u << tribe)) : (v & ~(1u << tribe));
    // The whole mask is written back with one bit changed: from 5, switching tribe 1 on gives 7
    // and switching tribe 0 off gives 4. SetRaw stores these bits as they are.
    SetRaw(PersonField::tribeFlags, v);
}

// --- status -----------------------------------------------------------------------

PositionKind CPerson::GetPositionKind() const {
    switch (GetStatus()) {
        case 3:
            // The order ranks the posts, because one officer can hold several: a ruler who also
            // governs his city is reported as Ruler, and a viceroy who governs as Viceroy. The
            // posts are only looked up for status 3.
            if (IsRuler()) return PositionKind::Ruler;
            if (IsViceroy()) return PositionKind::Viceroy;
            if (IsGovernor()) return PositionKind::Governor;
            return PositionKind::Serving;
        case 4: return PositionKind::Prisoner;
        case 2: return PositionKind::Free;
        case 1: return PositionKind::Undiscovered;
        case 0: return PositionKind::NotYetAppeared;
        case 5: return PositionKind::Dead;
        default: return PositionKind::Other;
    }
}

// --- place and membership -----------------------------------------------------------

int32_t CPerson::GetForceId() const {
    CGameData& db = Db();
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(Get(PersonField::district)));
    if (!d) return -1;
    const int32_t f = d->Get(DistrictField::force);
    // The force number is handed out only if the force itself is found, so callers need to test
    // only for -1.
    return db.GetForceElement().GetForce(static_cast<uint32_t>(f)) ? f : -1;
}

CForce* CPerson::GetForce() const {
    const int32_t f = GetForceId();
    return f >= 0 ? Db().GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
}

int32_t CPerson::GetForeignForceId() const {
    CGameData& db = Db();
    const int32_t fd = Get(PersonField::foreignDistrict);
    const CForeignerDistrict* d = db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(fd));
    if (!d) return -1;
    const int32_t f = d->Get(ForeignerDistrictField::force);
    return db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f)) ? f : -1;
}

int32_t CPerson::GetRulerId() const {
    const CForce* f = GetForce();
    if (!f) return -1;
    const int32_t r = f->Get(ForceField::ruler);
    // An unset ruler field reads back as 4095; IdSet turns that into the -1 callers expect.
    return IdSet(r) ? r : -1;
}

bool CPerson::IsInPlayerForce() const {
    const CForce* f = GetForce();
    return f && f->Get(ForceField::isPlayer) != 0;
}

// Gives the same answer as IsInPlayerForce, but looks the force up once where GetForceId followed
// by GetForce does it twice.
bool CPerson::IsInPlayerDistrictForce() const {
    CGameData& db = Db();
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(Get(PersonField::district)));
    if (!d) return false;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(d->Get(DistrictField::force)));
    return f && f->Get(ForceField::isPlayer) != 0;
}

// The officer's own force decides first. If it exists, its ruler field is the whole answer and the
// foreign district is not consulted; the foreign path is taken only when the district or its force
// is missing.
bool CPerson::IsRuler() const {
    // GetForce, then GetForeignForceId, each force looked up once.
    CGameData& db = Db();
    const int32_t me = GetId();
    if (const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(Get(PersonField::district))))
        if (const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(d->Get(DistrictField::force))))
            return f->Get(ForceField::ruler) == me;
    const CForeignerDistrict* fd =
        db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(Get(PersonField::foreignDistrict)));
    if (!fd) return false;
    const CForeignerForce* f =
        db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(fd->Get(ForeignerDistrictField::force)));
    return f && f->Get(ForceField::ruler) == me;
}

// As in IsRuler, an existing district settles the matter, here even when that district has no
// force. Only without one is the viceroy of the foreign district compared.
bool CPerson::IsViceroy() const {
    CGameData& db = Db();
    const int32_t me = GetId();
    if (const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(Get(PersonField::district))))
        return d->Get(DistrictField::viceroy) == me;
    const CForeignerDistrict* fd =
        db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(Get(PersonField::foreignDistrict)));
    return fd && fd->Get(ForeignerDistrictField::viceroy) == me;
}

bool CPerson::IsGovernor() const {
    if (const CCity* c = GetCity()) return c->Get(CityField::governor) == GetId();
    // In a foreign tribe's city: he leads it when he leads his foreign district.
    if (GetForeignCityId() < 0) return false;
    const CForeignerDistrict* fd = Db().GetForeignerDistrictElement().GetForeignerDistrict(
        static_cast<uint32_t>(Get(PersonField::foreignDistrict)));
    return fd && fd->Get(ForeignerDistrictField::viceroy) == GetId();
}

// City codes double as city ids, so ClassifyPlaceCode can return the code itself as the index. The
// foreign city codes must not start below the end of the city range, or the city branch, tested
// first, would claim them.
static_assert(PlaceCode::kCityEnd == kCityCount && PlaceCode::kCityEnd <= PlaceCode::kForeignCity);

// Turns a place code into a city id: a city is itself, an action unit counts as being in its home
// city, and an army in the city it records. An army owned by a foreign force gives -1 here and is
// answered by ForeignCityIdAwayFromCity instead. The final range check also turns stray ids read
// from those records into -1.
int32_t CPerson::CityIdAwayFromCity(int32_t code) const {
    CGameData& db = Db();
    int32_t index = -1;
    int32_t city = -1;
    switch (ClassifyPlaceCode(code, &index)) {
        case PlaceKind::City: city = index; break;
        case PlaceKind::ActionUnit:
            if (const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(index)))
                city = u->Get(ActionUnitField::homeCity);
            break;
        case PlaceKind::Army:
            if (const CGunzei* g = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(index)))
                if (!ForeignForceOfArmy(db, *g)) city = g->Get(GunzeiField::cityId);
            break;
        default: break;
    }
    return city >= 0 && city < kCityCount ? city : -1;
}

CCity* CPerson::GetCity() const {
    const int32_t c = GetCityId();
    return c >= 0 ? Db().GetCityElement().GetCity(static_cast<uint32_t>(c)) : nullptr;
}

CActionUnit* CPerson::GetActionUnit() const {
    int32_t index = -1;
    if (ClassifyPlaceCode(Get(PersonField::location), &index) != PlaceKind::ActionUnit) return nullptr;
    return Db().GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(index));
}

CGunzei* CPerson::GetGunzei() const {
    int32_t index = -1;
    if (ClassifyPlaceCode(Get(PersonField::location), &index) != PlaceKind::Army) return nullptr;
    return Db().GetGunzeiElement().GetGunzei(static_cast<uint32_t>(index));
}

CForeignerGunzei* CPerson::GetForeignGunzei() const {
    int32_t index = -1;
    if (ClassifyPlaceCode(Get(PersonField::location), &index) != PlaceKind::ForeignArmy) return nullptr;
    return Db().GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(index));
}

// The foreign counterpart of CityIdAwayFromCity. The result 0-5 serves both as foreign city index
// and as tribe entry, so an army is placed by the tribe of the force that owns it. An army whose
// leader field is -1 gives no tribe.
int32_t CPerson::ForeignCityIdAwayFromCity(int32_t code) const {
    CGameData& db = Db();
    int32_t index = -1;
    int32_t tribe = -1;
    switch (ClassifyPlaceCode(code, &index)) {
        case PlaceKind::ForeignCity: tribe = index; break;
        case PlaceKind::Army:
            if (const CGunzei* g = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(index)))
                if (g->Get(GunzeiField::leaderId) != -1) tribe = TribeOfForeignForce(ForeignForceOfArmy(db, *g));
            break;
        case PlaceKind::ForeignArmy:
            if (const CForeignerGunzei* g = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(index)))
                tribe = TribeOfForeignForce(ForeignForceOfDistrict(db, g->Get(ForeignerGunzeiField::foreignDistrictId)));
            break;
        default: break;
    }
    return tribe >= 0 && tribe < 6 ? tribe : -1;
}

bool CPerson::IsInCity() const { return Get(PersonField::location) < PlaceCode::kCityEnd; }

bool CPerson::IsInForeignCity() const {
    return ClassifyPlaceCode(Get(PersonField::location)) == PlaceKind::ForeignCity;
}

int32_t CPerson::GetTargetCityId() const {
    if (const CActionUnit* u = GetActionUnit()) {
        const int32_t command = u->Get(ActionUnitField::command);
        // Command 12 counts as moving in every case, a transport only while it has not turned
        // back. A transport that has turned back falls through to GetCityId.
        const bool moving = command == 12 || (command == kCommandTransport && u->Get(ActionUnitField::turnBack) == 0);
        if (moving) {
            const int32_t t = u->Get(ActionUnitField::target);
            // A moving unit whose target is not a city gives -1; it does not fall back to the city
            // the officer is counted in.
            return t >= 0 && t < kCityCount ? t : -1;
        }
    }
    return GetCityId();
}

// --- kin and relations ---------------------------------------------------------------

bool CPerson::Likes(int32_t other) const {
    // Looking the other officer up first means an id that names nobody is answered with false and
    // is never compared with empty entries. The relation is one-sided: only this officer's list is
    // read. Dislikes and IsSpouseOf work the same way.
    if (!Other(Db(), other)) return false;
    for (int i = 0; i < PersonField::liked.count; ++i)
        if (Get(PersonField::liked, i) == other) return true;
    return false;
}

bool CPerson::Dislikes(int32_t other) const {
    if (!Other(Db(), other)) return false;
    for (int i = 0; i < PersonField::disliked.count; ++i)
        if (Get(PersonField::disliked, i) == other) return true;
    return false;
}

// Asks whether the other officer is a parent of this one, not the reverse; IsParentOrChildOf calls
// it from both sides to cover both directions.
bool CPerson::IsParent(int32_t other) const {
    if (!Other(Db(), other)) return false;
    return Get(PersonField::father) == other || Get(PersonField::mother) == other;
}

bool CPerson::IsParentOrChildOf(int32_t other) const {
    const CPerson* o = Other(Db(), other);
    return o && (IsParent(other) || o->IsParent(GetId()));
}

bool CPerson::HasSameFather(int32_t other) const {
    const CPerson* o = Other(Db(), other);
    if (!o) return false;
    const int32_t f = Get(PersonField::father);
    // Without IdSet, two officers with unknown fathers would both hold 4095 and count as sharing
    // one. The same guard protects the mother, sworn group and bloodline comparisons below.
    return IdSet(f) && f == o->Get(PersonField::father);
}

bool CPerson::IsSiblingOf(int32_t other) const {
    const CPerson* o = Other(Db(), other);
    if (!o) return false;
    const int32_t f = Get(PersonField::father);
    const int32_t m = Get(PersonField::mother);
    // One shared parent is enough, so half-siblings count. An officer compared with himself also
    // gives true when either parent is known, so callers that need two different people must check
    // that themselves.
    return (IdSet(f) && f == o->Get(PersonField::father)) || (IdSet(m) && m == o->Get(PersonField::mother));
}

bool CPerson::IsSwornSiblingOf(int32_t other) const {
    const CPerson* o = Other(Db(), other);
    if (!o) return false;
    const int32_t g = Get(PersonField::swornGroup);
    return IdSet(g) && g == o->Get(PersonField::swornGroup);
}

bool CPerson::IsSpouseOf(int32_t other) const {
    if (!Other(Db(), other)) return false;
    for (int i = 0; i < PersonField::spouses.count; ++i)
        if (Get(PersonField::spouses, i) == other) return true;
    return false;
}

bool CPerson::IsSameBloodline(int32_t other) const {
    const CPerson* o = Other(Db(), other);
    if (!o) return false;
    const int32_t b = Get(PersonField::bloodline);
    return IdSet(b) && b == o->Get(PersonField::bloodline);
}

// Scans the officers up to kLastFilePerson for one with status 0, not yet appeared, who names this
// officer as father or mother. The cost is a full pass when there is none, so repeated calls in a
// loop over officers add up.
bool CPerson::HasUnappearedChild() const {
    const int32_t me = GetId();
    CPersonElement& persons = Db().GetPersonElement();
    for (uint32_t id = 0; id <= static_cast<uint32_t>(kLastFilePerson); ++id) {
        const CPerson* p = persons.GetPerson(id);
        if (!p || p->GetStatus() != 0) continue;
        if (p->Get(PersonField::father) == me || p->Get(PersonField::mother) == me) return true;
    }
    return false;
}

int32_t CPerson::GetCompatibilityDistance(const CPerson& other) const {
    // Both values are read as signed 9-bit numbers.
    auto signed9 = [](int32_t v) { return (v & 0x100) ? v - 0x200 : v; };
    const int32_t a = signed9(Get(PersonField::compatibility));
    const int32_t b = signed9(other.Get(PersonField::compatibility));
    const int32_t d = a > b ? a - b : b - a;
    // Differences of 75 or more are folded back: 10 and 140 differ by 130 and give 19, while 10
    // and 40 simply give 30.
    return d < 75 ? d : 149 - d;
}

bool CPerson::KnowsHisaku(int32_t plan) const {
    for (int i = 0; i < PersonField::hisaku.count; ++i)
        if (Get(PersonField::hisaku, i) == plan) return true;
    return false;
}

bool CPerson::IsNotable() const {
    const FieldSpec* base[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                               &PersonField::politics};
    const FieldSpec* growth[] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                 &PersonField::growthIntelligence, &PersonField::growthPolitics};
    for (int i = 0; i < 4; ++i)
        if (Get(*base[i]) + Get(*growth[i]) >= 90) return true;
    const int32_t me = GetId();
    return std::find(std::begin(kNotableIds), std::end(kNotableIds), me) != std::end(kNotableIds);
}

// True when three things hold: the given force is in the coalition, this officer serves the force
// the coalition is aimed at, and he is that force's ruler or the ruler's sibling, parent, child or
// sworn sibling. The cheap force tests come first, so the kin look-ups run only for officers of
// the target.
bool CPerson::IsRulerKinOfCoalitionTarget(int32_t force) const {
    CGameData& db = Db();
    const CForce* member = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
    if (!member || member->GetState(ForceStateField::inCoalition) == 0) return false;
    const int32_t target = db.GetProgress(ProgressField::coalitionTarget);
    const int32_t mine = GetForceId();
    if (mine < 0 || mine != target) return false;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(mine));
    const int32_t ruler = f ? f->Get(ForceField::ruler) : -1;
    if (!IdSet(ruler)) return false;
    // The officer is compared with the ruler by id first, because a ruler without known kin would
    // fail the relation tests against himself.
    return ruler == GetId() || IsSiblingOf(ruler) || IsParentOrChildOf(ruler) || IsSwornSiblingOf(ruler);
}

// --- names ------------------------------------------------------------------------------

void CPerson::GetFullName(std::span<char> out) const {
    // The terminator needs a byte of its own, so an empty span must be left before the write at
    // the end.
    if (out.empty()) return;
    std::size_t n = 0;
    auto append = [&](std::string_view part) {
        for (char c : part) {
            // Stops one byte short of the end to leave room for the terminator: a span of 4 keeps
            // three bytes of the name. When the family name fills the span, nothing of the given
            // name is added.
            if (n + 1 >= out.size()) break;
            out[n++] = c;
        }
    };
    append(GetText(PersonField::familyName));
    append(GetText(PersonField::givenName));
    out[n] = 0;
}

const char* CPerson::GetFullName() const {
    char* buffer = CRingStringBuffer::NextBuffer();
    GetFullName(std::span<char>(buffer, CRingStringBuffer::kBufferSize));
    // The text sits in a shared ring of temporary buffers, so a caller that wants to keep it must
    // copy it.
    return buffer;
}

// --- records ----------------------------------------------------------------------------

void CPerson::CopyRecord(uint8_t* destination) const {
    // The destination must have room for kRecordBytes. The treasure chain belongs to the object
    // and is not part of the copy.
    if (destination && record_) std::memcpy(destination, record_, kRecordBytes);
}

// Puts a created-officer slot back to its blank defaults. Ids outside the created range are
// refused, so officers from the file cannot be wiped this way. Only the listed fields change; the
// others keep their values.
void CPerson::ClearCreatedSlot() {
    const int32_t me = GetId();
    if (!record_ || me < kFirstCreatedPerson || me > kLastCreatedPerson) return;
    std::memset(record_ + 4, 0, 53);  // the five texts, bytes 4-56
    Set(PersonField::face, 1200);
    Set(PersonField::sex, 0);
    Set(PersonField::voice, 0);
    Set(PersonField::bravery, 3);
    Set(PersonField::honour, 4);
    for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                               &PersonField::politics})
        Set(*f, 70);
    for (int i = 0; i < PersonField::skills.count; ++i) Set(PersonField::skills, 0, i);
    Set(PersonField::troopType, 0);
    Set(PersonField::tactic, 0);
    Set(PersonField::birthYear, 170);
    Set(PersonField::deathYear, 268);
    // Storing none in the kin fields makes the relation tests fail for the blank officer; a 0
    // would name officer 0 as his parent.
    Set(PersonField::father, -1);
    Set(PersonField::mother, -1);
    Set(PersonField::swornGroup, -1);
    for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked})
        for (int i = 0; i < f->count; ++i) Set(*f, -1, i);
    Set(PersonField::compatibility, 0);
    // His own id as bloodline starts a line of his own.
    Set(PersonField::bloodline, me);
    Set(PersonField::status, static_cast<int32_t>(PersonStatus::Dead));
    Set(PersonField::district, -1);
    Set(PersonField::location, -1);
    Set(PersonField::house, -1);
    // The first entry holds 0 and the rest none, the same starting state that InitPersonExtension
    // writes.
    Set(PersonField::hisaku, 0, 0);
    for (int i = 1; i < PersonField::hisaku.count; ++i) Set(PersonField::hisaku, -1, i);
}

// Fills the troop unit that shares the officer's id and returns that id, also when no such unit
// exists, so the result does not tell whether anything was set up. Both starting counts receive
// the clamped number: a request for 40000 troops stores 30000 in all three troop fields.
int32_t CPerson::SetupTroopUnit(int32_t troops, int32_t troopKind, int32_t formation) {
    const int32_t me = GetId();
    CButai* unit = Db().GetButaiElement().GetButai(static_cast<uint32_t>(me));
    if (!unit) return me;
    const int32_t t = std::clamp(troops, 0, 30000);
    unit->Set(ButaiField::heikaId, std::clamp(troopKind, 0, 17));
    unit->Set(ButaiField::troops, t);
    unit->Set(ButaiField::wounded, 0);
    unit->Set(ButaiField::unitMorale, 100);
    // -1 is passed on as it is, while other values are clamped to 0-6: -2 becomes 0 and 9 becomes
    // 6.
    unit->Set(ButaiField::formation, formation == -1 ? -1 : std::clamp(formation, 0, 6));
    unit->Set(ButaiField::startTroops, t);
    unit->Set(ButaiField::startTroopsWord, t);
    unit->SetRaw(ButaiField::unitState, 0);
    unit->SetRaw(ButaiField::unitArmyLink, 4095);
    unit->Set(ButaiField::unitFlag, 0);
    return me;
}

// Gives starting values to the fields that ConvertBaseEditionOfficer does not take from the older
// record. The record must be writable over its full length; null is ignored.
void InitPersonExtension(uint8_t* record) {
    if (!record) return;
    WriteField(record, PersonField::initValue, 100);
    WriteField(record, PersonField::hisaku, 0, 0);
    for (int i = 1; i < PersonField::hisaku.count; ++i) WriteField(record, PersonField::hisaku, -1, i);
    WriteFieldRaw(record, PersonField::tribeFlags, 0);
    WriteField(record, PersonField::foreignDistrict, -1);
}

// --- the collection ---------------------------------------------------------------------

void CPersonElement::Reset() {
    TRecordElement::Reset();
    // The chains are derived from the owner fields of the items, so resetting the records alone
    // would leave heads and links from before.
    RebuildItemChains();
}

// The owner id stored in each item is the authority and the chains only mirror it. Heads and links
// are all cleared before the first append, because AppendItem keeps whatever link an item carries.
// Items are visited by rising id, so each officer's chain ends up in id order.
void CPersonElement::RebuildItemChains() {
    for (auto& p : objects_) p.SetFirstItem(nullptr);
    CItemElement& items = objects_[0].Db().GetItemElement();
    // The chains are rebuilt from scratch: no treasure keeps a link from before.
    for (uint32_t t = 0; t < CItemElement::kCapacity; ++t)
        if (CItem* item = items.Slot(t)) item->SetNextOwnedItem(nullptr);
    for (uint32_t t = 0; t < CItemElement::kCapacity; ++t) {
        CItem* item = items.GetItem(t);
        if (!item) continue;
        const int32_t owner = item->Get(ItemField::ownerPersonId);
        if (owner == -1) continue;
        if (CPerson* p = GetPerson(static_cast<uint32_t>(owner))) p->AppendItem(item);
    }
}

// Appends the raw bytes of the whole created block to the buffer without disturbing what is
// already there. ReadCreatedRecords takes the same layout back.
void CPersonElement::WriteCreatedRecords(std::vector<uint8_t>& out) const {
    const uint8_t* first = records_.data() + static_cast<std::size_t>(kCreatedFirst) * kRecordBytes;
    out.insert(out.end(), first, first + kCreatedBytes);
}

namespace {

using zngl::Fail;

// A field's stored value is acceptable when it is its none value or within
// the setter's range; bravery and grade also accept their none values (4-7).
bool FieldValueOk(const FieldSpec& f, int32_t v) {
    // Only clamped fields have a range to check; in the other modes any bit pattern is accepted.
    if (f.mode != FieldMode::Clamp) return true;
    if (f.hasNone && v == FieldNoneValue(f)) return true;
    return v >= f.minValue && v <= f.maxValue;
}

bool PlaceCodeOk(int32_t code) {
    // ClassifyPlaceCode counts -1 as nowhere, but that is an input to the setter. A stored
    // location has to read back as kNowhere, so -1 is refused here.
    return ClassifyPlaceCode(code) != PlaceKind::Other && code != -1;
}

}  // namespace

// Reports the first bad field in why and changes nothing. The id is not checked here, and the
// location is tested last against the place codes, since its valid values form several ranges with
// gaps that a single minimum and maximum cannot describe.
bool CheckPersonRecord(const uint8_t* record, std::string* why) {
    if (!record) return Fail(why, "no record");
    for (const FieldSpec* f : PersonField::kAll) {
        if (f == &PersonField::id || f == &PersonField::location) continue;
        const bool noneRange = f == &PersonField::bravery || f == &PersonField::grade;
        for (int i = 0; i < f->count; ++i) {
            const int32_t v = ReadField(record, *f, i);
            if (noneRange || FieldValueOk(*f, v)) continue;
            return Fail(why, FormatToString("field %s[%d] holds %d", f->name, i, v));
        }
    }
    const int32_t place = ReadField(record, PersonField::location);
    if (!PlaceCodeOk(place)) return Fail(why, FormatToString("field location holds %d", place));
    return true;
}

void ClampPersonRecord(uint8_t* record) {
    if (!record) return;
    TerminateTexts(record, PersonField::kTexts);
    for (const FieldSpec* f : PersonField::kAll) {
        if (f == &PersonField::id || f == &PersonField::location || f->mode != FieldMode::Clamp) continue;
        // Bravery and grade keep their none values 4-7 (CheckPersonRecord accepts them).
        if (f == &PersonField::bravery || f == &PersonField::grade) continue;
        for (int i = 0; i < f->count; ++i) {
            const int32_t v = ReadField(record, *f, i);
            // None values lie outside the normal range, so writing them through the clamp could
            // turn an empty reference into a real id.
            if (IsFieldNone(*f, v)) continue;
            // Writing the value back through the setter is what clamps it: a field with a maximum
            // of 100 that holds 120 becomes 100, and a value in range is unchanged.
            WriteField(record, *f, v, i);
        }
    }
    // A location has no nearest valid value, so an unknown code becomes nowhere.
    if (!PlaceCodeOk(ReadField(record, PersonField::location))) WriteField(record, PersonField::location, -1);
}

namespace {

// Copies bits lo..hi of word w from one record to another.
void CopyBits(uint8_t* to, const uint8_t* from, uint32_t w, uint32_t lo, uint32_t hi) {
    // A full-word copy is handled apart because shifting a 32-bit value by 32 is undefined. For
    // bits 0 to 11 the mask is 0xFFF; the target's bits outside it are kept.
    const uint32_t mask = (hi - lo == 31 ? 0xFFFFFFFFu : ((1u << (hi - lo + 1)) - 1u)) << lo;
    const uint32_t t = LoadWordLE(to + 4 * w), s = LoadWordLE(from + 4 * w);
    StoreWordLE(to + 4 * w, (t & ~mask) | (s & mask));
}

void CopyWords(uint8_t* to, const uint8_t* from, uint32_t first, uint32_t count) {
    std::memcpy(to + 4 * first, from + 4 * first, 4 * count);
}

}  // namespace

// Carries an older record over into the current layout, field group by field group. The target
// must already hold a valid record: its first four bytes and the bits outside the copied ranges
// stay as they were. The two closing calls must keep their order, so that the clamp sees the
// finished record.
void ConvertBaseEditionOfficer(uint8_t* target, const uint8_t* source) {
    if (!target || !source) return;
    for (const TextSpec* t : PersonField::kTexts) {
        const char* from = reinterpret_cast<const char*>(source + t->offset);
        // The search is bounded by the field length, since an older text may fill its field
        // without a terminator. The field is then zeroed, so no remains of the previous text
        // follow a shorter one.
        const void* z = std::memchr(from, 0, t->length);
        const std::size_t n = z ? static_cast<std::size_t>(static_cast<const char*>(z) - from) : t->length;
        std::memset(target + t->offset, 0, t->length);
        WriteText(target, *t, std::string_view(from, n));
    }
    CopyBits(target, source, 15, 0, 25);  // sex, portrait, bits 14-25
    CopyWords(target, source, 16, 1);     // birth, debut and death years, bits 30-31
    std::memcpy(target + 68, source + 68, 4);  // the four abilities
    // Word 18 of the older record: troop type signed in bits 0-4, tactic in bits 5-13.
    const uint32_t w18 = LoadWordLE(source + 72);
    // Shifting left by 27 and back as a signed number extends the sign of the five bits: 31
    // becomes -1 and 5 stays 5.
    const int32_t troop = static_cast<int32_t>(w18 << 27) >> 27;
    WriteFieldRaw(target, PersonField::troopType, static_cast<uint32_t>(troop));
    WriteFieldRaw(target, PersonField::tactic, (w18 >> 5) & 0x1FFu);
    CopyWords(target, source, 19, 20);    // the skill flags
    CopyBits(target, source, 39, 0, 23);  // bravery, court rank, status, compatibility
    CopyBits(target, source, 40, 0, 23);  // bloodline, father
    CopyBits(target, source, 41, 0, 11);  // mother
    CopyWords(target, source, 42, 3);     // spouses
    CopyBits(target, source, 45, 0, 11);  // sworn group
    CopyWords(target, source, 46, 10);    // liked and disliked officers
    CopyBits(target, source, 56, 0, 24);
    CopyBits(target, source, 57, 0, 24);  // loyalty, stipend
    CopyBits(target, source, 58, 0, 29);  // service start, district, location
    CopyBits(target, source, 59, 0, 23);
    CopyBits(target, source, 60, 0, 29);
    std::memcpy(target + 244, source + 244, 4);  // ability growth
    InitPersonExtension(target);
    ClampPersonRecord(target);
}

// Converts the older block all or nothing: each record is built and checked in a staging buffer,
// and the live records are overwritten in one copy once all have passed. A single bad officer
// leaves every live record untouched.
bool CPersonElement::ReadOldCreatedRecords(std::span<const uint8_t> bytes, std::string* why) {
    constexpr std::size_t kOldBytes = static_cast<std::size_t>(kCreatedCount) * kBaseEditionPersonBytes;
    if (bytes.size() < kOldBytes)
        return Fail(why, FormatToString("older created officers: %u bytes, %u needed",
                                        static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(kOldBytes)));
    constexpr uint32_t kConverted = kLastCreatedPerson - kFirstCreatedPerson + 1;
    std::vector<uint8_t> staged(static_cast<std::size_t>(kConverted) * kRecordBytes);
    for (uint32_t k = 0; k < kConverted; ++k) {
        const uint32_t id = kCreatedFirst + k;
        uint8_t* rec = staged.data() + static_cast<std::size_t>(k) * kRecordBytes;
        // Starting from the live record keeps the officer's id and other bits the conversion does
        // not write.
        std::memcpy(rec, RecordBytes(id), kRecordBytes);
        ConvertBaseEditionOfficer(rec, bytes.data() + static_cast<std::size_t>(k) * kBaseEditionPersonBytes);
        std::string reason;
        if (!CheckPersonRecord(rec, &reason))
            return Fail(why, FormatToString("older created officer %u: %s", id, reason.c_str()));
    }
    std::memcpy(RecordBytes(kCreatedFirst), staged.data(), staged.size());
    return true;
}

bool CPersonElement::ReadCreatedRecords(std::span<const uint8_t> bytes, bool protectUpper, std::string* why) {
    if (bytes.size() < kCreatedBytes)
        return Fail(why, FormatToString("created officers: %u bytes, %u needed", static_cast<uint32_t>(bytes.size()),
                                        kCreatedBytes));
    // Check every record that will be taken before any live record changes.
    std::vector<uint8_t> staged(bytes.begin(), bytes.begin() + kCreatedBytes);
    std::array<bool, kCreatedCount> take{};
    for (uint32_t k = 0; k < kCreatedCount; ++k) {
        const uint32_t id = kCreatedFirst + k;
        const CPerson& slot = objects_[id];
        // A slot whose savedFlag is set keeps its live record, and with protectUpper so do the ids
        // from 1150 up: 1149 may still be replaced. Skipped slots are not checked either, so bad
        // data for them does not make the read fail.
        take[k] = !(slot.Get(PersonField::savedFlag) != 0 || (protectUpper && id >= 1150));
        if (!take[k]) continue;
        uint8_t* rec = staged.data() + static_cast<std::size_t>(k) * kRecordBytes;
        TerminateTexts(rec, PersonField::kTexts);
        // The id is forced to match the slot, because the incoming bytes may carry another one and
        // CheckPersonRecord does not look at it.
        WriteFieldRaw(rec, PersonField::id, id);
        std::string reason;
        if (!CheckPersonRecord(rec, &reason))
            return Fail(why, FormatToString("created officer %u: %s", id, reason.c_str()));
    }
    for (uint32_t k = 0; k < kCreatedCount; ++k) {
        if (!take[k]) continue;
        const uint32_t id = kCreatedFirst + k;
        std::memcpy(RecordBytes(id), staged.data() + static_cast<std::size_t>(k) * kRecordBytes, kRecordBytes);
        // The incoming record may carry the flag set, which would make the next read skip this
        // slot.
        objects_[id].Set(PersonField::savedFlag, 0);
    }
    return true;
}

bool CPersonBiographyElement::ReadFromFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < kBlockBytes) return false;
    std::memcpy(records_.data(), bytes.data(), kBlockBytes);
    const TextSpec& t = PersonBiographyField::text;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        // The block is copied raw, so each text is terminated afterwards in case it fills its
        // field. A short input is refused before the copy; extra bytes are ignored.
        TerminateTextField(records_.data() + static_cast<std::size_t>(i) * kRecordBytes + t.offset, t.length);
    }
    return true;
}
