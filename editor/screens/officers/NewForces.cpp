/*
 * Founds, changes and dissolves the player's new forces by writing straight into the force,
 * district, city and officer records, and runs the dialogs that drive this. ManageNewForces holds
 * the loop: it takes a backup, shows the management dialog, turns its result code into a founding,
 * city or colour run, and reopens it until it is accepted or cancelled. A force hangs together
 * through its district, which links cities and officers to it, so code that changes these links
 * ends with RelinkGameData. City troops are refreshed after a founding, city change or
 * dissolution; the districts' gold and food are set once, on acceptance.
 */
#include "editor/screens/officers/NewForces.h"

#include <algorithm>
#include <cstdio>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "editor/screens/officers/NewOfficerPlacement.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "startup/screens/Layout.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace PF = PersonField;

namespace {

// Officer ids 1000 to 1299 count as user officers when LedByUserOfficer looks at a ruler.
constexpr int32_t kUserFirst = 1000;
constexpr int32_t kUserLast = 1299;
// These ids lie inside the user range and need an unlock as well as a valid record: 1149 and 1298
// pass IsAvailable on validity alone, while 1150 also asks IsSpecialPersonUnlocked.
constexpr int32_t kUnlockFirst = 1150;
constexpr int32_t kUnlockLast = 1297;
constexpr int kRulerListKind = 78;
constexpr int kForceCityListKind = 28;
constexpr int32_t kCityStoreParam = 510;
// First of three consecutive parameters, for one, two, and three or more cities; kFoodParams
// starts a run laid out in the same way.
constexpr int32_t kGoldParams = 511;
constexpr int32_t kFoodParams = 514;
constexpr std::array<int32_t, 6> kRowSkin{350, 351, 352, 352, 350, 351};

// Records use -1 for "no city", and that comes out here as null, as does an id above 39. Callers
// can therefore pass a raw field value and test only the pointer.
CCity* CityById(CGameData& db, int32_t id) {
    return id >= 0 && id < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}
CDistrict* DistrictById(CGameData& db, int32_t id) {
    return id >= 0 && id < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)) : nullptr;
}
// Only negative ids are turned away here; the upper bound is left to GetPerson.
CPerson* OfficerById(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

// Validity is tested before the id range, so an invalid record is refused without asking about its
// unlock.
bool IsAvailable(const CPerson& p) {
    const int32_t id = p.GetId();
    if (!p.IsValid()) return false;
    return id < kUnlockFirst || id > kUnlockLast || IsSpecialPersonUnlocked(id) != 0;
}

// A force whose ruler is a user officer in use without keep mark.
bool LedByUserOfficer(CGameData& db, const CForce& f) {
    // The ruler field is checked for "none" before it is used as an id. A force led by an officer
    // outside the user range, or by one whose savedFlag is set, does not count.
    if (!f.IsValid() || f.IsNone(ForceField::ruler)) return false;
    const CPerson* r = OfficerById(db, f.Get(ForceField::ruler));
    return r && r->IsValid() && r->GetId() >= kUserFirst && r->GetId() <= kUserLast && r->Get(PF::savedFlag) == 0;
}

// Follows the officer's district to its force. It gives false once the officer's district is unset
// or the district is cleared, so code that takes a force apart must ask this before it clears the
// districts.
bool OfForce(CGameData& db, const CPerson& p, int32_t forceId) {
    if (p.IsNone(PF::district)) return false;
    const CDistrict* d = DistrictById(db, p.Get(PF::district));
    return d && d->IsValid() && d->GetForceId() == forceId;
}

// All three tests are needed: the officer may be placed at all, his status is waiting, and he has
// not been given a place yet.
bool WaitingUnplaced(CGameData& db, const CPerson& p) {
    return IsPlaceableOfficer(db, p) && p.Get(PF::status) == kStatusWaiting && !IsPlaced(p);
}

// Builds one list item for each record in the same order, so that items[i] stands for records[i].
// Chosen and ChangeNewForceCities depend on this pairing.
template <class T>
std::vector<ListItem> Items(const std::vector<T*>& records) {
    std::vector<ListItem> items;
    for (T* r : records) {
        ListItem item;
        item.record = r;
        InitListItem(item);
        items.push_back(item);
    }
    return items;
}

// Returns the record of the first selected item, or null when none is selected. The two vectors
// must still be parallel, as Items built them; sorting or filtering one of them alone would return
// the wrong record.
template <class T>
T* Chosen(const std::vector<ListItem>& items, const std::vector<T*>& records) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) return records[i];
    return nullptr;
}

// Here a district is free when its record is not valid. The preferred number wins if it is free,
// otherwise the lowest free one is taken; -1 means that all are in use.
int32_t FindFreeDistrict(CGameData& db, int32_t preferred) {
    if (CDistrict* d = DistrictById(db, preferred); d && !d->IsValid()) return preferred;
    for (int32_t i = 0; i < 40; ++i)
        if (CDistrict* d = DistrictById(db, i); d && !d->IsValid()) return i;
    return -1;
}

std::string MessageText(int32_t id) { return GetMessageText(MessageRequest(id)); }

constexpr uint32_t kSwatchRim = 0xFF2A2018u;
constexpr uint32_t kSwatchEmpty = 0xFF4A4036u;

// A colour's brightness as a dim grey.
uint32_t GreyOf(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Weighted brightness, halved and raised by 48, so the grey stays between 48 for black and 175
    // for white (255 / 2 = 127, plus 48).
    const uint32_t y = (r * 299 + g * 587 + b * 114) / 1000 / 2 + 48;
    return 0xFF000000u | (y << 16) | (y << 8) | y;
}

// Paints a colour swatch into every state of a button: a dark rim around the colour (-1: an
// empty plate). Inset keeps the button's own plate around it; greyed shows the disabled states
// in grey.
void PaintSwatch(CVexorStrButton& b, int32_t colour, bool greyed, int32_t inset = 0) {
    const uint32_t argb = colour >= 0 ? (GetForceColour(colour, kShadeMain) | 0xFF000000u) : kSwatchEmpty;
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* s = b.BaseSurface(n);
        if (!s) continue;
        // With an inset of 12 on a surface of 88 by 72, the rim starts at 12,12 and is 64 by 48;
        // the colour inside it starts at 14,14 and is 60 by 44.
        const VxRect r{inset, inset, s->width - 2 * inset, s->height - 2 * inset};
        s->FillRect({r.x, r.y, r.w, r.h}, kSwatchRim, 0);
        s->FillRect({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, argb, 0);
        // States from 4 on are the disabled ones. Their hatch is diagonal because it depends on x
        // + y: two pixels in every eight take the rim colour and the other six the grey.
        if (greyed && n >= 4) {
            // Only the swatch goes grey and hatched: the plate around it keeps its look.
            const uint32_t g = GreyOf(argb);
            for (int32_t y = r.y + 2; y < r.y + r.h - 2; ++y)
                for (int32_t x = r.x + 2; x < r.x + r.w - 2; ++x)
                    if (uint32_t* px = s->PixelAt(x, y)) *px = (x + y) % 8 < 2 ? kSwatchRim : g;
        }
        // Pixels were written directly, so the surface is marked once all painting on it is done.
        MarkSurfaceWritten(*s);
    }
    b.Redraw();
}

}  // namespace

// ---- the forces ----------------------------------------------------------------------------

int32_t GetNewForceId(CGameData& db, int n) {
    // Counts the forces whose id lies in the new-force range, in record order, whether or not they
    // are in use. Row n of the dialog thus keeps meaning the same force while forces are founded
    // and dissolved. Returns -1 when n is out of range or fewer such records exist.
    if (n < 0 || n >= kNewForceCount) return -1;
    int seen = 0;
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
        const CForce* force = db.GetForceElement().GetForce(f);
        if (!force) continue;
        const int32_t id = force->Get(ForceField::id);
        if (id < kFirstNewForceId || id > kLastNewForceId) continue;
        if (seen++ == n) return id;
    }
    return -1;
}

CForce* GetNewForce(CGameData& db, int n) {
    const int32_t id = GetNewForceId(db, n);
    // The id field is used as the record index here, so the two must agree for new forces.
    return id >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(id)) : nullptr;
}

bool IsNewForceInUse(CGameData& db, int n) {
    const CForce* f = GetNewForce(db, n);
    return f && f->IsValid();
}

// Null covers several cases: no such record, a force not in use, or no ruler set. The management
// dialog passes the result on to the portrait button as it is.
const CPerson* NewForceRuler(CGameData& db, int n) {
    const CForce* f = GetNewForce(db, n);
    if (!f || !f->IsValid() || f->IsNone(ForceField::ruler)) return nullptr;
    return OfficerById(db, f->Get(ForceField::ruler));
}

int32_t CountNewForcesInUse(CGameData& db) {
    int32_t count = 0;
    for (int n = 0; n < kNewForceCount; ++n) count += IsNewForceInUse(db, n);
    return count;
}

bool IsForceColourInUse(CGameData& db, int32_t colour) {
    // A negative colour is reported as taken, so "no colour" can't pass for a free one.
    if (colour < 0) return true;
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
        const CForce* force = db.GetForceElement().GetForce(f);
        if (force && force->IsValid() && force->Get(ForceField::colour) == colour) return true;
    }
    return false;
}

// Offers the waiting officers without a place and, for a force already in use, its own officers
// too. The present ruler is therefore in the list and may be picked again, which SetUpNewForce has
// to cope with.
std::vector<CPerson*> NewForceRulerCandidates(CGameData& db, int n) {
    std::vector<CPerson*> out;
    const int32_t forceId = GetNewForceId(db, n);
    if (forceId < 0) return out;
    const CForce* force = GetNewForce(db, n);
    const bool inUse = force && force->IsValid();
    for (uint32_t id = 0; id < static_cast<uint32_t>(kPersonCount); ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || !IsAvailable(*p)) continue;
        if (WaitingUnplaced(db, *p) || (inUse && OfForce(db, *p, forceId))) out.push_back(p);
    }
    return out;
}

// A city qualifies when no force holds it or when this force does. Cities of other forces are left
// out, so a founding can't take them over.
std::vector<CCity*> NewForceCityCandidates(CGameData& db, int n) {
    std::vector<CCity*> out;
    const int32_t forceId = GetNewForceId(db, n);
    if (forceId < 0) return out;
    for (int32_t c = 0; c < 40; ++c) {
        CCity* city = CityById(db, c);
        if (city && city->IsValid() && (city->GetForceId() < 0 || city->GetForceId() == forceId)) out.push_back(city);
    }
    return out;
}

// Covers both a founding and a change of ruler; the force's validity decides which, and is read
// before the ruler field is written. A founding takes a free district and clears it first, while a
// change of ruler keeps the district the old ruler had, along with the cities already in it. False
// means the setup was not completed.
bool SetUpNewForce(CGameData& db, int n, CPerson& ruler, CCity& city) {
    CForce* force = GetNewForce(db, n);
    if (!force) return false;
    const int32_t forceId = force->Get(ForceField::id);
    int32_t districtId = -1;
    if (force->IsValid()) {
        // A new ruler: the old one goes back to taking part without a place.
        CPerson* old = OfficerById(db, force->Get(ForceField::ruler));
        if (!old || old->IsNone(PF::district)) return false;
        // The district number must be read before the old ruler's fields are reset below, as it is
        // the way to the district that the new ruler takes over.
        districtId = old->Get(PF::district);
        // The old ruler is released before the new one is written. If both are the same officer,
        // the later writes set his status, location and district again; in the reverse order he
        // would end up as a ruler without a place.
        old->Set(PF::status, kStatusWaiting);
        old->Set(PF::location, -1);
        old->Set(PF::district, -1);
    } else {
        // The district with the force's own number is tried first. If none is free, DistrictById
        // turns the -1 into null and the function leaves before any record has changed.
        districtId = FindFreeDistrict(db, forceId);
        CDistrict* d = DistrictById(db, districtId);
        if (!d) return false;
        d->Clear();
        d->Set(DistrictField::force, forceId);
    }
    CDistrict* district = DistrictById(db, districtId);
    if (!district) return false;
    // The link is kept on both sides: the city names its district and the district lists the city.
    city.Set(CityField::district, districtId);
    district->AddCity(city.GetId());
    force->Set(ForceField::ruler, ruler.GetId());
    district->Set(DistrictField::viceroy, ruler.GetId());
    ruler.Set(PF::status, kStatusServing);
    ruler.SetLocation(city.GetId());
    ruler.Set(PF::district, districtId);
    db.RelinkGameData();
    return true;
}

// Makes the force's cities match the selection, apart from the ruler's city, which stays whatever
// was selected. Example: the force holds 3, 7 and 9, the ruler is in 7, and 9 and the free city 12
// are selected. City 3 is given up and its serving officers go to 7, 9 stays, and 12 is added. The
// result tells whether officers were moved, not whether the change succeeded.
bool SetNewForceCities(CGameData& db, int n, const std::vector<CCity*>& selected) {
    CForce* force = GetNewForce(db, n);
    if (!force || !force->IsValid()) return false;
    const int32_t forceId = force->Get(ForceField::id);
    CPerson* ruler = OfficerById(db, force->Get(ForceField::ruler));
    if (!ruler || ruler->IsNone(PF::district)) return false;
    const int32_t districtId = ruler->Get(PF::district);
    CDistrict* district = DistrictById(db, districtId);
    const int32_t rulerCity = ruler->GetCityId();
    // The ruler's city must exist before anything changes, because officers from the cities given
    // up are sent there.
    if (!district || !CityById(db, rulerCity)) return false;
    bool moved = false;
    for (int32_t c = 0; c < 40; ++c) {
        CCity* city = CityById(db, c);
        if (!city || !city->IsValid() || c == rulerCity) continue;
        const bool chosen = std::find(selected.begin(), selected.end(), city) != selected.end();
        const bool ours = city->GetForceId() == forceId;
        // Only a city without a force is added; a selected city of another force is passed over.
        if (chosen && !ours && city->GetForceId() < 0) {
            city->Set(CityField::district, districtId);
            district->AddCity(c);
        } else if (!chosen && ours) {
            // Officers are moved out before the city loses its district, so none of those serving
            // there is left in a city that the force no longer holds.
            for (uint32_t id = 0; id < static_cast<uint32_t>(kPersonCount); ++id) {
                CPerson* p = db.GetPersonElement().GetPerson(id);
                if (!p || !p->IsValid() || p->Get(PF::status) != kStatusServing || p->GetCityId() != c) continue;
                p->SetLocation(rulerCity);
                moved = true;
            }
            // The district is taken from the city rather than from the ruler, and must be looked
            // up before the next line sets the city's link to -1.
            if (CDistrict* d = DistrictById(db, city->Get(CityField::district))) d->RemoveCity(c);
            city->Set(CityField::district, -1);
        }
    }
    db.RelinkGameData();
    return moved;
}

// Does nothing for a force not in use. The colour is clamped to the valid range, but whether
// another force has it is not tested here; the colour dialog sees to that by disabling such
// colours.
void SetNewForceColour(CGameData& db, int n, int32_t colour) {
    if (CForce* force = GetNewForce(db, n); force && force->IsValid())
        force->Set(ForceField::colour, std::clamp(colour, 0, kForceColourCount - 1));
}

// Takes the force apart from the bottom up: officers, then cities, then districts, then the force
// record. OfForce needs a valid district that still names the force, so clearing the districts
// first would leave the officers unfound and still attached.
void DissolveNewForce(CGameData& db, int n) {
    CForce* force = GetNewForce(db, n);
    if (!force || !force->IsValid()) return;
    const int32_t forceId = force->Get(ForceField::id);
    for (uint32_t id = 0; id < static_cast<uint32_t>(kPersonCount); ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || !IsAvailable(*p) || !OfForce(db, *p, forceId)) continue;
        p->Set(PF::status, kStatusWaiting);
        p->Set(PF::location, -1);
        p->Set(PF::district, -1);
    }
    for (int32_t c = 0; c < 40; ++c) {
        CCity* city = CityById(db, c);
        if (!city || !city->IsValid() || city->GetForceId() != forceId) continue;
        city->Set(CityField::district, -1);
        city->Set(CityField::governor, -1);
    }
    if (const CPerson* ruler = OfficerById(db, force->Get(ForceField::ruler)))
        if (CDistrict* d = DistrictById(db, ruler->Get(PF::district))) d->Clear();
    // Searches by force instead of following the ruler, whose district link the officer loop has
    // already set to -1 if he belonged to this force. It also catches further districts of the
    // force.
    for (int32_t i = 0; i < 40; ++i)
        if (CDistrict* d = DistrictById(db, i); d && d->IsValid() && d->GetForceId() == forceId) d->Clear();
    force->Set(ForceField::ruler, -1);
    // The colour goes back to the force's own number, which also frees the one chosen for it.
    force->Set(ForceField::colour, forceId);
    db.RelinkGameData();
    RefreshCityStores(db);
}

// Sets troops by who holds the city: 0 without a valid force, the parameter's value under a force
// led by a user officer, limited to 999999. Cities of other forces keep their troops. It sets
// fixed values and adds nothing, so calling it again after each change is harmless.
void RefreshCityStores(CGameData& db) {
    for (int32_t c = 0; c < 40; ++c) {
        CCity* city = CityById(db, c);
        if (!city || !city->IsValid()) continue;
        const int32_t forceId = city->GetForceId();
        const CForce* force = forceId >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(forceId)) : nullptr;
        if (!force || !force->IsValid())
            city->Set(CityField::troops, 0);
        else if (LedByUserOfficer(db, *force))
            city->Set(CityField::troops, std::clamp(GetAdjustParamValue(kCityStoreParam), 0, 999999));
    }
}

// Gives the district of each new force's ruler its starting gold and food. It runs after
// acceptance because the amounts depend on the final number of cities.
void FinishNewForces(CGameData& db) {
    for (int n = 0; n < kNewForceCount; ++n) {
        CForce* force = GetNewForce(db, n);
        if (!force || !force->IsValid()) continue;
        const CPerson* ruler = OfficerById(db, force->Get(ForceField::ruler));
        CDistrict* d = ruler ? DistrictById(db, ruler->Get(PF::district)) : nullptr;
        if (!d || !d->IsValid()) continue;
        // One, two, three or more cities.
        const int32_t k = std::clamp(CountForceCities(db, force->Get(ForceField::id)), 1, 3) - 1;
        d->Set(DistrictField::gold, std::clamp(GetAdjustParamValue(kGoldParams + k), 0, 10000000));
        d->Set(DistrictField::food, std::clamp(GetAdjustParamValue(kFoodParams + k), 0, 10000000));
    }
}

// A city held by a force that a user officer leads counts as well as a free one, so the answer
// stays true after such a force has taken the last free city.
bool HasCityForNewForce(CGameData& db) {
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = CityById(db, c);
        if (!city || !city->IsValid()) continue;
        const int32_t forceId = city->GetForceId();
        const CForce* force = forceId >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(forceId)) : nullptr;
        if (!force || !force->IsValid() || LedByUserOfficer(db, *force)) return true;
    }
    return false;
}

// Besides waiting officers, one who already belongs to a force led by a user officer is enough.
bool HasRulerForNewForce(CGameData& db) {
    for (uint32_t id = 0; id < static_cast<uint32_t>(kPersonCount); ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || !p->IsValid()) continue;
        if (WaitingUnplaced(db, *p)) return true;
        if (const CForce* f = p->GetForce(); f && LedByUserOfficer(db, *f)) return true;
    }
    return false;
}

// ---- the runs ------------------------------------------------------------------------------

int32_t FoundNewForce(CGameData& db, int n) {
    for (;;) {
        std::vector<CPerson*> rulers = NewForceRulerCandidates(db, n);
        std::vector<ListItem> items = Items(rulers);
        // Here 0 counts as no choice, because exactly one item is needed. ChangeNewForceCities
        // differs: it stops only below 0.
        if (RunPlacementChoice(items, kNewForceRulerListCode, kSingleChoice, kRulerListKind) <= 0) return 0;
        CPerson* ruler = Chosen(items, rulers);
        std::vector<CCity*> cities = NewForceCityCandidates(db, n);
        std::vector<ListItem> cityItems = Items(cities);
        if (RunPlacementChoice(cityItems, kNewForceCityListCode, kSingleChoice, kForceCityListKind) <= 0) continue;
        CCity* city = Chosen(cityItems, cities);
        if (!ruler || !city) continue;
        return SetUpNewForce(db, n, *ruler, *city) ? 1 : 0;
    }
}

void ChangeNewForceCities(CGameData& db, int n) {
    CForce* force = GetNewForce(db, n);
    if (!force || !force->IsValid()) return;
    const int32_t forceId = force->Get(ForceField::id);
    const CPerson* ruler = OfficerById(db, force->Get(ForceField::ruler));
    if (!ruler || ruler->IsNone(PF::district) || !CityById(db, ruler->GetCityId())) return;
    std::vector<CCity*> cities;
    // The ruler's city is left out of the list, since SetNewForceCities keeps it in any case.
    for (CCity* city : NewForceCityCandidates(db, n))
        if (city->GetId() != ruler->GetCityId()) cities.push_back(city);
    std::vector<ListItem> items = Items(cities);
    // Cities the force already holds start selected, so accepting the list unchanged changes
    // nothing.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].selected = cities[i]->GetForceId() == forceId;
    // A result of 0 goes on with an empty selection, which gives up every city but the ruler's.
    // Only a negative result leaves the force as it was.
    if (RunPlacementChoice(items, kNewForceCitiesListCode, kSeveralChoices, kForceCityListKind) < 0) return;
    std::vector<CCity*> selected;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) selected.push_back(cities[i]);
    if (SetNewForceCities(db, n, selected)) ShowMessage(MessageText(kNewForceOfficersMovedMessage).c_str(), 1, 0);
}

void ChooseNewForceColour(CGameData& db, int n) {
    CNewForceColorDlg dialog(db);
    DialogCreateRecord record;
    record.priority = 0x60000;
    const VxPoint d = DisplaySize();
    record.width = d.x;
    record.height = d.y;
    record.clientId = 0x12000;
    dialog.SetUp(record);
    dialog.DoModal(nullptr);
    // The dialog only reports a colour; the force is written here, after it ends. Cancelling
    // leaves the old colour in place.
    if (!dialog.Cancelled() && dialog.Colour() >= 0) SetNewForceColour(db, n, dialog.Colour());
}

void ManageNewForces(CGameData& db) {
    CNBManageBackup backup;
    // Without a backup a cancel could not undo the changes, so the dialog isn't shown at all.
    if (!backup.Allocate()) return;
    backup.Take(db);
    // Each pass builds a new dialog, so this flag is kept out here and handed to the next one.
    // Otherwise the question asked on leaving would forget earlier changes.
    bool changed = false;
    for (;;) {
        CNewForceManageDlg dialog(db, changed);
        DialogCreateRecord record;
        record.priority = 0x58000;
        const VxPoint d = DisplaySize();
        record.width = d.x;
        record.height = d.y;
        record.clientId = 0x11000;
        dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
        dialog.SetUp(record);
        dialog.DoModal(nullptr);
        changed = dialog.Changed();
        if (dialog.Cancelled()) {
            // Undoes everything done since Take, over all passes of the loop, and then relinks so
            // that the links follow the restored records.
            backup.Restore(db);
            db.RelinkGameData();
            return;
        }
        const int32_t r = dialog.Result();
        // The codes below come in groups of four, one for each force: 0 to 3 founding or new
        // ruler, 4 to 7 cities, 8 to 11 colour. Code 6 thus changes the cities of force 2. kAccept
        // must stay above 11, as this test comes first.
        if (r >= CNewForceManageDlg::kAccept) break;
        if (r >= 0 && r < 4) {
            FoundNewForce(db, r);
            RefreshCityStores(db);
        } else if (r >= 4 && r < 8) {
            ChangeNewForceCities(db, r - 4);
            RefreshCityStores(db);
        } else if (r >= 8 && r < 12) {
            ChooseNewForceColour(db, r - 8);
        }
        db.RelinkGameData();
        // Set after each run, even one that was backed out of, so a later cancel asks before
        // leaving.
        changed = true;
    }
    backup.Release();
    FinishNewForces(db);
}

// ---- the management dialog -----------------------------------------------------------------

CNewForceManageDlg::CNewForceManageDlg(CGameData& db, bool changed) : db_(db), changed_(changed) {}

CNewForceManageDlg::~CNewForceManageDlg() {
    // Closing has to start here: once the base destructor runs, virtual calls such as
    // DetachSprites no longer reach this class.
    if (IsOpen()) Close();
}

void CNewForceManageDlg::Open() {
    // The controls are built only on the first call; opening an open dialog goes to the base class
    // alone, so no control is created twice.
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    Create();
    CreateStandardButtons();
    if (CStartupBaseView* client = Client()) {
        // Four rows, centred in the part of the design frame the display shows: the ruler's
        // portrait button, then the cities and the colour with their buttons, then dissolve.
        const VxRect f = GetDesignFrame();
        const VxPoint d = DisplaySize();
        // Clips the design frame to the display. With a frame from -40, 1280 wide, and a display
        // 1200 wide, ax is 0 and aw is 1200, so the rows start at (1200 - 734) / 2 = 233. At least
        // 84 pixels stay free above them. Subtracting c turns display positions into positions
        // within the client view.
        const int32_t ax = std::max(f.x, 0), ay = std::max(f.y, 0);
        const int32_t aw = std::min(f.x + f.w, d.x) - ax, ah = std::min(f.y + f.h, d.y) - ay;
        const VxRect c = client->GetAbsoluteRect();
        constexpr int32_t kRowWidth = 734, kRowStep = kRulerSize.y + 4;
        const int32_t left = ax + std::max(0, (aw - kRowWidth) / 2) - c.x;
        const int32_t top = ay + std::max(84, (ah - kNewForceCount * kRowStep) / 2) - c.y;
        const int32_t priority = record_.priority + 2;
        for (int n = 0; n < kNewForceCount; ++n) {
            Row& row = rows_[static_cast<std::size_t>(n)];
            const int32_t y = top + n * kRowStep;
            const int32_t mid = y + kRulerSize.y / 2;  // the other controls stand on the row's middle
            const int32_t x = left + kRulerSize.x + 16;
            // Each row has eight ids and uses offsets 0 to 6. With client id 0x11000, row 2 starts
            // at 0x11030 and its dissolve button is 0x11035. A control added at offset 8 would
            // clash with the next row.
            const int32_t id = record_.clientId + 0x20 + n * 8;
            row.ruler.Create(client, id, priority + 1, {left, y, kRulerSize.x, kRulerSize.y}, DialogAllocator());
            row.ruler.SetSkin(kRowSkin, 2);
            row.portrait.Make(DialogAllocator());
            row.cityCount.Create(DialogAllocator(), {x, mid - 16, 190, 32}, id + 1, priority, {8, 80, 0, 96, 80, 2, 0},
                                 client);
            row.cityCount.SetCaption(SJ("都市"));
            row.cities.Create(client, id + 2, priority + 1, {x + 194, mid - 20, 80, 40}, DialogAllocator());
            row.cities.SetSkin(kRowSkin, 2);
            row.cities.SetText(SJ("変更"));
            row.colourLabel.Create(DialogAllocator(), {x + 290, mid - 16, 96, 32}, id + 3, priority,
                                   {8, 80, 0, 96, 0, 0, 0}, client);
            row.colourLabel.SetCaption(SJ("勢力色"));
            row.tile.Create(client, id + 6, priority + 1, {x + 390, mid - 14, 52, 28}, DialogAllocator());
            // The tile only shows the colour; the button beside it takes the clicks.
            row.tile.SetInputEnabled(false);
            // Neither a colour nor the -1 of an unused force, so the first RefreshRows is sure to
            // paint the tile.
            row.swatch = -2;
            row.colour.Create(client, id + 4, priority + 1, {x + 444, mid - 20, 80, 40}, DialogAllocator());
            row.colour.SetSkin(kRowSkin, 2);
            row.colour.SetText(SJ("変更"));
            row.dissolve.Create(client, id + 5, priority + 1, {x + 544, mid - 20, 100, 40}, DialogAllocator());
            row.dissolve.SetSkin(kRowSkin, 2);
            row.dissolve.SetText(SJ("解散"));
        }
        built_ = true;
    }
    CStartupBaseDialog::Open();
    // The rows get their texts, colours and enabled states here; until then they are only laid
    // out.
    RefreshRows();
}

void CNewForceManageDlg::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
}

// Takes down what Open built, and built_ keeps a second call from releasing the rows again. The
// standard buttons and the base class are handled on every call.
bool CNewForceManageDlg::DetachSprites() {
    if (built_) {
        CStartupBaseView* client = Client();
        for (Row& row : rows_) {
            // The portrait is detached while its button still exists; the button is released just
            // below.
            row.portrait.Detach(row.ruler);
            const std::array<CVexorStrButton*, 4> buttons{&row.ruler, &row.cities, &row.colour, &row.dissolve};
            for (CVexorStrButton* b : buttons) {
                if (client) client->RemoveChild(b);
                b->Release();
            }
            if (client) client->RemoveChild(&row.tile);
            row.tile.Release();
            for (CParamView2* v : {&row.cityCount, &row.colourLabel}) {
                if (client) client->RemoveChild(v);
                v->Release();
            }
        }
        built_ = false;
    }
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

void CNewForceManageDlg::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    if (on && built_) RefreshRows();
}

// Works everything out again from the records, so it can be called after any change. It does
// nothing before the rows are built.
void CNewForceManageDlg::RefreshRows() {
    if (!built_) return;
    bool freeCity = false;
    for (int32_t c = 0; c < 40; ++c)
        if (const CCity* city = CityById(db_, c); city && city->IsValid() && city->GetForceId() < 0) freeCity = true;
    bool waiting = false;
    for (CPerson* p : PlaceableOfficers(db_)) waiting = waiting || WaitingUnplaced(db_, *p);
    // A disabled button gets the reason as its narration. When it is enabled the text is emptied
    // and the message number isn't used, hence the 0 passed in one place.
    auto set = [](auto& b, bool on, int32_t message) {
        b.SetEnabled(on);
        b.SetDisabledNarration(on ? "" : MessageText(message).c_str());
    };
    for (int n = 0; n < kNewForceCount; ++n) {
        Row& row = rows_[static_cast<std::size_t>(n)];
        const CForce* force = GetNewForce(db_, n);
        const bool inUse = force && force->IsValid();
        const int32_t forceId = force ? force->Get(ForceField::id) : -1;
        const int32_t cities = inUse ? CountForceCities(db_, forceId) : 0;
        row.portrait.Show(row.ruler, NewForceRuler(db_, n));
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d", cities);
        // Kept in the row, not just in the local buffer, so that the pointer given to the view
        // does not refer to storage that ends with this loop pass.
        row.cityText = buf;
        row.cityCount.SetValueText(row.cityText.c_str());
        const int32_t colour = inUse ? force->Get(ForceField::colour) : -1;
        // Repaints only when the colour differs from the one last painted.
        if (colour != row.swatch) {
            PaintSwatch(row.tile, colour, false);
            row.swatch = colour;
        }
        if (!force) {
            set(row.ruler, false, kNoFreeCityMessage);
        } else if (inUse) {
            set(row.ruler, true, 0);
        } else if (!freeCity) {
            set(row.ruler, false, kNoFreeCityMessage);
        } else {
            set(row.ruler, waiting, kNoRulerMessage);
        }
        // Cities can be changed if there is one to add or one to give up. The ruler's city can't
        // be given up, so with no free city a force needs at least two: with one city the button
        // is disabled, with two it is enabled.
        if (!inUse)
            set(row.cities, false, kNewForceNotInUseMessage);
        else
            set(row.cities, freeCity || cities > 1, kNoFreeCityMessage);
        set(row.colour, inUse, kNewForceNotInUseMessage);
        set(row.dissolve, inUse, kNewForceNotInUseMessage);
    }
}

// Ruler, city and colour clicks end the dialog with a code, and ManageNewForces runs the matching
// choice and reopens it. Dissolving needs no further dialog, so it is done on the spot and the
// rows are refreshed. Other events go to the base class.
void CNewForceManageDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && built_) {
        for (int i = 0; i < kNewForceCount; ++i) {
            Row& row = rows_[static_cast<std::size_t>(i)];
            const std::array<CVexorButton*, 3> results{&row.ruler, &row.cities, &row.colour};
            for (int k = 0; k < 3; ++k)
                if (results[static_cast<std::size_t>(k)]->Id() == n.id && results[static_cast<std::size_t>(k)]->IsEnabled()) {
                    // Button kind times four plus row: the colour button of row 3 gives 2 * 4 + 3
                    // = 11, which ManageNewForces turns back into force 3 with 11 - 8.
                    result_ = k * 4 + i;
                    ModalResult = 0;
                    return;
                }
            if (row.dissolve.Id() == n.id && row.dissolve.IsEnabled()) {
                DissolveNewForce(db_, i);
                db_.RelinkGameData();
                changed_ = true;
                RefreshRows();
                return;
            }
        }
    }
    CStartupBaseDialog::OnEvent(n);
}

void CNewForceManageDlg::OnAccept() {
    result_ = kAccept;
    ModalResult = 0;
}

void CNewForceManageDlg::OnCancel() {
    // Asks only when something has changed, and an answer of 0 keeps the dialog open. The records
    // aren't restored here; ManageNewForces does that when it sees cancelled_.
    if (changed_ && AskYesNo(MessageText(kNewForceLeaveQuestion).c_str()) == 0) return;
    cancelled_ = true;
    CStartupBaseDialog::OnCancel();
}

// ---- the colour dialog ---------------------------------------------------------------------

CNewForceColorDlg::CNewForceColorDlg(CGameData& db) : db_(db) {}

CNewForceColorDlg::~CNewForceColorDlg() {
    if (IsOpen()) Close();
}

void CNewForceColorDlg::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    Create();
    if (CStartupBaseView* client = Client()) {
        const VxPoint d = DisplaySize();
        const VxRect c = client->GetAbsoluteRect();
        constexpr int32_t kWidth = 5 * 96, kHeight = 48 + 2 * 80 + 56;
        const int32_t left = std::max(0, (d.x - kWidth) / 2) - c.x;
        // The block is 480 by 264 pixels, centred on the display and kept from starting above or
        // left of it on a smaller one.
        const int32_t top = std::max(0, (d.y - kHeight) / 2) - c.y;
        const int32_t priority = record_.priority + 2;
        caption_.Create(DialogAllocator(), {left, top, kWidth, 32}, record_.clientId + 0x20, priority,
                        {8, kWidth - 16, 0, 8, 0, 0, 0}, client);
        caption_.SetCaption(SJ("勢力色選択"));
        // Two rows of five: button 7 is in column 2 of row 1, at left + 192 and top + 128. Ids run
        // from 0x30 to 0x39, clear of the back button's 0x40.
        for (int i = 0; i < 10; ++i) {
            CVexorStrNarButton& b = colours_[static_cast<std::size_t>(i)];
            const int32_t colour = kFirstNewForceColour + i;
            b.Create(client, record_.clientId + 0x30 + i, priority + 1,
                     {left + (i % 5) * 96, top + 48 + (i / 5) * 80, 88, 72}, DialogAllocator());
            b.SetSkin(kRowSkin, 2);
            // A colour some force has shows grey.
            PaintSwatch(b, colour, true, 12);
        }
        back_.Create(client, record_.clientId + 0x40, priority + 1, {left + kWidth - 120, top + 48 + 2 * 80 + 8, 120, 48},
                     DialogAllocator());
        back_.SetSkin(kRowSkin, 2);
        back_.SetText(SJ("戻る"));
        built_ = true;
    }
    CStartupBaseDialog::Open();
    // This call also runs the check that disables the colours already in use.
    SetVisible(true);
}

void CNewForceColorDlg::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
}

// No standard buttons were created for this dialog, so only its own controls are taken down before
// the base class.
bool CNewForceColorDlg::DetachSprites() {
    if (built_) {
        CStartupBaseView* client = Client();
        for (CVexorStrNarButton& b : colours_) {
            if (client) client->RemoveChild(&b);
            b.Release();
        }
        if (client) client->RemoveChild(&back_);
        back_.Release();
        if (client) client->RemoveChild(&caption_);
        caption_.Release();
        built_ = false;
    }
    return CStartupBaseDialog::DetachSprites();
}

void CNewForceColorDlg::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    if (!on || !built_) return;
    // A colour some force already has cannot be chosen.
    for (int i = 0; i < 10; ++i) colours_[static_cast<std::size_t>(i)].SetEnabled(!IsForceColourInUse(db_, kFirstNewForceColour + i));
}

void CNewForceColorDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && built_) {
        for (int i = 0; i < 10; ++i) {
            CVexorStrNarButton& b = colours_[static_cast<std::size_t>(i)];
            if (b.Id() == n.id && b.IsEnabled()) {
                // Uses the same offset from kFirstNewForceColour as Open and SetVisible, so the
                // colour reported is the one painted on the button and tested for use.
                colour_ = kFirstNewForceColour + i;
                result_ = colour_;
                ModalResult = 0;
                return;
            }
        }
        if (back_.Id() == n.id) {
            OnCancel();
            return;
        }
    }
    CStartupBaseDialog::OnEvent(n);
}

void CNewForceColorDlg::OnCancel() {
    // Marks the run as cancelled before the base class handles it, so that ChooseNewForceColour
    // leaves the force's colour alone.
    cancelled_ = true;
    CStartupBaseDialog::OnCancel();
}
