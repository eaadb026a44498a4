/*
 * Lets the user decide, before a game starts, which of their officers take part and where they
 * begin. RunNewOfficerPlacement shows a dialog with the start map, the counts and five action
 * buttons, runs the action behind the pressed button on the game's tables, relinks them and builds
 * the dialog anew until it is accepted or cancelled. The placement has no store of its own: it
 * lives in each officer's status, location and district, and the counts and button states are
 * worked out from these. PlaceOfficers can undo all its rounds from a byte copy of the tables,
 * whereas cancelling the whole step resets every placement.
 */
#include "editor/screens/officers/NewOfficerPlacement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "editor/screens/officers/NewForces.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "startup/screens/Layout.h"
#include "startup/screens/ScenarioSelection.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"

namespace PF = PersonField;

namespace {

constexpr int32_t kPlaceFirstUser = 1000;
constexpr int32_t kPlaceLastUser = 1299;
constexpr int32_t kLastUnlockable = 1297;
constexpr int kPlacementOfficerKind = 78;
// One past the last button index (0 to 4), so a single result number tells an action from the
// accept button.
constexpr int32_t kPlacementAccept = 5;
constexpr int32_t kPlacementSets[] = {80};
constexpr std::array<int32_t, 6> kPlacementSkin{350, 351, 352, 352, 350, 351};
// Layout in the design frame.
constexpr int32_t kPlacementTop = 84;
constexpr int32_t kPlacementBottom = 70;
constexpr int32_t kPlacementMapLeft = 24;
constexpr int32_t kPlacementGap = 24;
constexpr int32_t kPlacementButtonStep = 150;
constexpr int32_t kPlacementRowsWidth = 440;  // the count rows, the indented ones included
constexpr int32_t kPlacementRulerGap = 6;

// The year of the scenario's date.
int32_t StartYear(CGameData& db) { return ReadField(db.ScenarioHeader().data(), ScenarioHeaderField::startYear); }

// The age limit compares years alone: an officer born in 180 is grown up from 194 on and not yet
// in 193. When officers of every age may be placed, everybody counts as grown up.
bool GrownUpIn(CGameData& db, const CPerson& p, int32_t year) {
    return db.PlacesOfficersOfEveryAge() || p.Get(PF::birthYear) + 14 <= year;
}

CPerson* UserOfficer(CGameData& db, int32_t id) { return db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }

// Takes the officer out of the game altogether. Unplace, by contrast, clears the place but keeps
// the officer among those taking part.
void Withdraw(CPerson& p) {
    p.Set(PF::status, kStatusAbsent);
    p.Set(PF::location, -1);
    p.Set(PF::district, -1);
}

void Unplace(CGameData& db, CPerson& p) {
    // An officer without a place waits when already grown up at the scenario's start, and is
    // marked as coming when still too young then.
    p.Set(PF::status, IsGrownUpAtStart(db, p) ? kStatusWaiting : kStatusComing);
    p.Set(PF::location, -1);
    p.Set(PF::district, -1);
}

std::vector<ListItem> Items(const std::vector<CPerson*>& officers) {
    std::vector<ListItem> items;
    for (CPerson* p : officers) {
        ListItem item;
        item.record = p;
        InitListItem(item);
        items.push_back(item);
    }
    return items;
}

int RunOfficerChoice(std::vector<ListItem>& items, int32_t code, int mode, int kind = kPlacementOfficerKind) {
    return RunPlacementChoice(items, code, mode, kind);
}

// Returns 0 when the user declines. The optional tag object fills slot 0 of the message, such as
// the force named in the question.
int Ask(int32_t message, const IMessageTagObject* tag = nullptr) {
    MessageRequest m(message);
    if (tag) m.SetTagObject(tag, 0);
    return AskYesNo(GetMessageText(m));
}

}  // namespace

// Three outcomes: -1 when the list is empty or was cancelled, 0 when it was accepted without a
// chosen row, otherwise the number of chosen rows. Callers treat -1 and 0 differently, so the two
// must stay apart. The marks are left in the items for the caller to read.
int RunPlacementChoice(std::vector<ListItem>& items, int32_t code, int mode, int kind) {
    if (items.empty()) return -1;
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(code);
    ListSelectionRequest request;
    request.items = items;
    request.code = kind;
    request.selectionMode = mode;
    request.selectionLimit = mode == kSingleChoice ? 1 : static_cast<int>(items.size());
    request.displayKind = kDisplayWithDecide;
    const int r = RunListSelection(request);
    holder.RemoveCode(code);
    if (r < 0) return -1;
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const ListItem& i) { return i.selected != 0; }));
}

bool IsPlaceableOfficer(CGameData& db, const CPerson& p) {
    const int32_t id = p.GetId();
    if (!p.IsValid() || id < kPlaceFirstUser || id > kPlaceLastUser) return false;
    // Scenario 0 has no placement, and officers carrying the saved flag are left out. Ids 1150 to
    // 1297 must also be unlocked; 1298 and 1299 skip that test.
    if (p.Get(PF::savedFlag) != 0 || db.GetScenarioNumber() == 0) return false;
    if (id >= 1150 && id <= kLastUnlockable && IsSpecialPersonUnlocked(id) == 0) return false;
    if (db.PlacesOfficersOfEveryAge()) return true;
    // The officer must outlive the start year: with a start in 200, a death year of 200 rules the
    // officer out and 201 does not.
    return p.Get(PF::deathYear) > StartYear(db);
}

// Measures age by the current year, while IsGrownUpAtStart uses the start year in the scenario
// header. The counts and the placing use this one, the waiting or coming status the other.
bool IsGrownUp(CGameData& db, const CPerson& p) { return GrownUpIn(db, p, db.GetCurrentYear()); }

bool IsGrownUpAtStart(CGameData& db, const CPerson& p) { return GrownUpIn(db, p, StartYear(db)); }

bool IsPlaced(const CPerson& p) { return !p.IsNone(PF::location); }

// Officers who do not take part are included, so callers filter by status themselves. The result
// is in id order and points at the live records.
std::vector<CPerson*> PlaceableOfficers(CGameData& db) {
    std::vector<CPerson*> out;
    for (int32_t id = kPlaceFirstUser; id <= kPlaceLastUser; ++id)
        if (CPerson* p = UserOfficer(db, id); p && IsPlaceableOfficer(db, *p)) out.push_back(p);
    return out;
}

int32_t CountPlaceableOfficers(CGameData& db) { return static_cast<int32_t>(PlaceableOfficers(db).size()); }

// Absent officers are skipped, so takingPart is the sum of grownUp and younger. IsPlaced adds 1 or
// 0, and rulers of new forces count as placed like anybody else with a location.
PlacementCounts CountPlacement(CGameData& db) {
    PlacementCounts c;
    for (CPerson* p : PlaceableOfficers(db)) {
        if (p->Get(PF::status) == kStatusAbsent) continue;
        ++c.takingPart;
        if (IsGrownUp(db, *p)) {
            ++c.grownUp;
            c.grownUpPlaced += IsPlaced(*p);
        } else {
            ++c.younger;
            c.youngerPlaced += IsPlaced(*p);
        }
    }
    c.newForces = CountNewForcesInUse(db);
    return c;
}

// ---- the actions ---------------------------------------------------------------------------

void ChooseTakingPart(CGameData& db) {
    std::vector<CPerson*> officers;
    for (CPerson* p : PlaceableOfficers(db))
        if (!IsPlaced(*p)) officers.push_back(p);
    std::vector<ListItem> items = Items(officers);
    // The rows start with those already taking part marked, so accepting the list unchanged keeps
    // the present choice. Placed officers are not offered; their placement has to be cancelled
    // first.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].selected = officers[i]->Get(PF::status) != kStatusAbsent;
    // Only a negative result leaves early. A result of 0 means that the user unmarked everybody,
    // and the loop below must then run to set them all absent.
    if (RunOfficerChoice(items, kTakingPartListCode, kSeveralChoices) < 0) return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        CPerson& p = *officers[i];
        if (items[i].selected) {
            p.Set(PF::status, IsGrownUpAtStart(db, p) ? kStatusWaiting : kStatusComing);
        } else {
            p.Set(PF::status, kStatusAbsent);
            p.Set(PF::location, -1);
        }
    }
}

// Places groups of officers round by round: choose the officers, choose a city, answer the
// question about the force. Accepting the officer list with nobody marked ends the action and
// keeps all rounds; cancelling it takes all of them back. Without memory for the backup nothing is
// started.
void PlaceOfficers(CGameData& db) {
    CNBManageBackup backup;
    if (!backup.Allocate()) return;
    backup.Take(db);
    bool changed = false;
    for (;;) {
        std::vector<CPerson*> officers;
        // Placed officers stay in the list, so they can be moved to another city in a later round.
        // Rulers are left out, as their place goes with their force.
        for (CPerson* p : PlaceableOfficers(db))
            if (p->Get(PF::status) != kStatusAbsent && !p->IsRuler()) officers.push_back(p);
        std::vector<ListItem> items = Items(officers);
        const int selected = RunOfficerChoice(items, kPlaceListCode, kSeveralChoices);
        if (selected < 0) {
            // Cancelled: back to the tables as they were, asked first after a change.
            if (changed && Ask(kPlacementLeaveQuestion) == 0) continue;
            // The copy holds the state from before the first round. It brings back the raw records
            // alone, so the data derived from them has to be relinked right after.
            backup.Restore(db);
            db.RelinkGameData();
            return;
        }
        if (selected == 0) return;  // finished: every change is kept
        // The city.
        std::vector<CCity*> cities;
        std::vector<ListItem> cityItems;
        for (uint32_t c = 0; c < 40; ++c) {
            CCity* city = db.GetCityElement().GetCity(c);
            if (!city || !city->IsValid()) continue;
            // Invalid cities are skipped, so a row number is not a city id: without city 3, row 3
            // stands for city 4. The cities vector is filled in step with the rows to translate
            // back.
            cities.push_back(city);
            ListItem item;
            item.record = city;
            InitListItem(item);
            cityItems.push_back(item);
        }
        // Without a chosen city the round is dropped, and the officer list is built afresh with no
        // marks.
        if (RunOfficerChoice(cityItems, kPlaceListCode, kSingleChoice, kPlacementCityListKind) <= 0) continue;
        CCity* city = nullptr;
        for (std::size_t i = 0; i < cityItems.size(); ++i)
            if (cityItems[i].selected) city = cities[i];
        if (!city) continue;
        std::vector<CPerson*> grown, young;
        // Grown officers need a status and perhaps a district in the city's force, the younger
        // ones get just a location. The conditional picks the vector that the officer is appended
        // to.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].selected) (IsGrownUp(db, *officers[i]) ? grown : young).push_back(officers[i]);
        const int32_t cityId = city->GetId();
        // The status of the young is left alone, so they keep the one they had. The call comes
        // after the question in each branch, so declining a city without a force leaves the young
        // unplaced too.
        auto placeYoung = [&] {
            for (CPerson* p : young) {
                p->SetLocation(cityId);
                p->Set(PF::district, -1);
            }
        };
        if (grown.empty()) {
            placeYoung();
        } else {
            const bool everyAge = db.PlacesOfficersOfEveryAge();
            const int32_t forceId = city->GetForceId();
            const CForce* force = forceId >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(forceId)) : nullptr;
            if (!force || !force->IsValid()) {
                // Answering no here gives up the round for the whole group. In a city with a force
                // the same answer still places the officers, but as free ones.
                if (Ask(everyAge ? kPlaceFreeEveryAgeQuestion : kPlaceFreeQuestion) == 0) continue;
                for (CPerson* p : grown) {
                    p->Set(PF::status, kStatusFree);
                    p->SetLocation(cityId);
                    p->Set(PF::district, -1);
                }
            } else {
                const bool join = Ask(everyAge ? kPlaceIntoForceEveryAgeQuestion : kPlaceIntoForceQuestion, force) != 0;
                for (CPerson* p : grown) {
                    p->Set(PF::status, join ? kStatusServing : kStatusFree);
                    p->SetLocation(cityId);
                    // Joining copies the city's district: in a city of district 7 the officer gets
                    // 7. One who stays free, or a city without a district, gives -1.
                    p->Set(PF::district, join && !city->IsNone(CityField::district) ? city->Get(CityField::district) : -1);
                }
            }
            placeYoung();
        }
        changed = true;
        // Relinking after each round brings the derived data in line before the next lists are
        // built.
        db.RelinkGameData();
    }
}

void CancelPlacements(CGameData& db) {
    std::vector<CPerson*> officers;
    // The same conditions decide in RefreshCounts whether the button for this action is enabled.
    // The tables are relinked by the calling step, not here.
    for (CPerson* p : PlaceableOfficers(db))
        if (IsPlaced(*p) && !p->IsRuler() && p->Get(PF::status) != kStatusAbsent) officers.push_back(p);
    std::vector<ListItem> items = Items(officers);
    if (RunOfficerChoice(items, kUnplaceListCode, kSeveralChoices) <= 0) return;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) Unplace(db, *officers[i]);
}

void ResetPlacement(CGameData& db) {
    // The forces are dissolved while their rulers are still in place, and the officers are
    // withdrawn afterwards. The loop goes over the whole user range without asking whether an
    // officer is placeable; just those with the saved flag are spared.
    for (int n = 0; n < kNewForceCount; ++n) DissolveNewForce(db, n);
    for (int32_t id = kPlaceFirstUser; id <= kPlaceLastUser; ++id) {
        CPerson* p = UserOfficer(db, id);
        if (p && p->Get(PF::savedFlag) == 0) Withdraw(*p);
    }
}

// ---- the backup ----------------------------------------------------------------------------

bool CNBManageBackup::Allocate() {
    // All four buffers get their full size here or none is kept: a failed allocation empties those
    // already made and returns false.
    try {
        // One buffer takes both blocks of the forces, first the records, then the state block from
        // offset kBlockBytes on. Take and Restore must use the same split.
        forces_.assign(CForceElement::kBlockBytes + CForceElement::kStateBlockBytes, 0);
        districts_.assign(CDistrictElement::kBlockBytes, 0);
        cities_.assign(CCityElement::kBlockBytes, 0);
        persons_.assign(CPersonElement::kBlockBytes, 0);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    return true;
}

void CNBManageBackup::Take(CGameData& db) {
    // The officers' buffer is allocated last, so when it is filled the others are too. Without
    // buffers, Take and Restore do nothing.
    if (persons_.empty()) return;
    CForceElement& forces = db.GetForceElement();
    std::memcpy(forces_.data(), forces.RecordBytes(0), CForceElement::kBlockBytes);
    std::memcpy(forces_.data() + CForceElement::kBlockBytes, forces.StateBytes(0), CForceElement::kStateBlockBytes);
    std::memcpy(districts_.data(), db.GetDistrictElement().RecordBytes(0), districts_.size());
    std::memcpy(cities_.data(), db.GetCityElement().RecordBytes(0), cities_.size());
    std::memcpy(persons_.data(), db.GetPersonElement().RecordBytes(0), persons_.size());
}

// The bytes go back into the same records, so pointers to them stay valid, but their contents
// change under whoever holds them. The copy itself is unchanged and could be restored again.
void CNBManageBackup::Restore(CGameData& db) const {
    if (persons_.empty()) return;
    CForceElement& forces = db.GetForceElement();
    std::memcpy(forces.RecordBytes(0), forces_.data(), CForceElement::kBlockBytes);
    std::memcpy(forces.StateBytes(0), forces_.data() + CForceElement::kBlockBytes, CForceElement::kStateBlockBytes);
    std::memcpy(db.GetDistrictElement().RecordBytes(0), districts_.data(), districts_.size());
    std::memcpy(db.GetCityElement().RecordBytes(0), cities_.data(), cities_.size());
    std::memcpy(db.GetPersonElement().RecordBytes(0), persons_.data(), persons_.size());
}

void CNBManageBackup::Release() {
    forces_.clear();
    districts_.clear();
    cities_.clear();
    persons_.clear();
}

// ---- the dialog ----------------------------------------------------------------------------

CNewBushouManageDlg::CNewBushouManageDlg(CGameData& db) : db_(db) {}

CNewBushouManageDlg::~CNewBushouManageDlg() {
    // Closing here, while the rows, buttons and map still exist, lets them be detached before the
    // members are destroyed.
    if (IsOpen()) Close();
}

void CNewBushouManageDlg::Open() {
    // A second call on an open dialog goes to the base alone, so the widgets are not created
    // twice.
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    sets_.Hold(kPlacementSets);
    Create();
    CreateStandardButtons();
    if (CStartupBaseView* client = Client()) {
        // The start map, and beside it the date, the counts and the buttons: one block centred
        // in the part of the design frame the display shows, below its top plate.
        const VxRect f = GetDesignFrame();
        const VxPoint d = DisplaySize();
        // The visible part of the design frame is its overlap with the display. A frame starting
        // at -100 and 1600 wide on a display 1400 wide gives ax 0 and aw 1400.
        const int32_t ax = std::max(f.x, 0), ay = std::max(f.y, 0);
        const int32_t aw = std::min(f.x + f.w, d.x) - ax, ah = std::min(f.y + f.h, d.y) - ay;
        const VxRect c = client->GetAbsoluteRect();
        // The five buttons share the width left beside the map. With 688 pixels left each step is
        // 137; from 750 on it stays at 150, and below 480 it does not shrink under 96.
        const int32_t step =
            std::clamp((aw - 2 * kPlacementMapLeft - kStartMapSize.x - kPlacementGap) / kButtons, 96, kPlacementButtonStep);
        const int32_t blockWidth = kStartMapSize.x + kPlacementGap + kButtons * step;
        // A block wider than the visible part starts at its left edge instead of at a negative
        // offset. Subtracting the client's origin turns display coordinates into client ones.
        const int32_t left = ax + std::max(0, (aw - blockWidth) / 2) - c.x;
        const int32_t top =
            ay + kPlacementTop + std::max(0, (ah - kPlacementTop - kPlacementBottom - kStartMapSize.y) / 2) - c.y;
        const int32_t x0 = left + kStartMapSize.x + kPlacementGap;
        const int32_t right = left + blockWidth;
        const int32_t priority = record_.priority + 2;
        mapBuilt_ = map_.Init(client, priority, {left, top}, DialogAllocator(), 1) != 0;
        if (mapBuilt_) map_.SetInputEnabled(false);
        const char* captions[] = {SJ("登場する新武将"), SJ("開始時から登場"), SJ("配置済"),
                                  SJ("開始後に登場"), SJ("配置済"), SJ("作成した新勢力")};
        const int32_t indents[] = {0, 0, 40, 0, 40, 0};
        dateRow_.Create(DialogAllocator(), {x0, top, right - x0, 32}, record_.clientId + 0x20, priority,
                        {8, 0, 0, 8, right - x0 - 16, 0, 0}, client);
        // The ids of rows, portraits and buttons start at separate offsets (0x21, 0x30, 0x40), so
        // OnEvent can recognise a button by its id alone.
        for (int i = 0; i < 6; ++i)
            rows_[static_cast<std::size_t>(i)].Create(DialogAllocator(), {x0 + indents[i], top + 48 + i * 40, 400, 32},
                                                      record_.clientId + 0x21 + i, priority, {8, 220, 0, 240, 140, 2, 0},
                                                      client);
        for (int i = 0; i < 6; ++i) rows_[static_cast<std::size_t>(i)].SetCaption(captions[i]);
        // The new rulers' portraits, two by two beside the counts, level at the foot with the
        // count of new forces.
        const VxPoint plate = CRulerPortrait::kPlateSize;
        const int32_t rulersLeft = x0 + kPlacementRowsWidth + kPlacementGap;
        // The last count row ends 280 pixels below the top (48 + 5 * 40 + 32). Going up from there
        // by two plates and the gap between them puts the lower portraits level with that row.
        const int32_t rulersTop = top + 48 + 5 * 40 + 32 - (2 * plate.y + kPlacementRulerGap);
        for (int n = 0; n < kRulers; ++n) {
            CVexorMarkerButton& r = rulers_[static_cast<std::size_t>(n)];
            r.Create(client, record_.clientId + 0x30 + n, priority + 1,
                     {rulersLeft + (n % 2) * (plate.x + kPlacementRulerGap),
                      rulersTop + (n / 2) * (plate.y + kPlacementRulerGap), plate.x, plate.y},
                     DialogAllocator());
            r.SetSkin(kPlacementSkin, 2);
            r.SetInputEnabled(false);
            portraits_[static_cast<std::size_t>(n)].Make(DialogAllocator());
        }
        const char* labels[] = {SJ("新武将を\n登場させる"), SJ("新勢力を\n作成する"), SJ("新武将を\n配置する"),
                                SJ("新武将の\n配置を取消す"), SJ("最初から\nやり直す")};
        // Side by side, 150 pixels apart where the display has the room.
        for (int i = 0; i < kButtons; ++i) {
            CVexorStrNarButton& b = buttons_[static_cast<std::size_t>(i)];
            // The buttons start 304 pixels below the top, 24 under the last row. Each is 8
            // narrower than its step, so a step of 150 gives a button of 142.
            b.Create(client, record_.clientId + 0x40 + i, priority + 1, {x0 + i * step, top + 48 + 6 * 40 + 16, step - 8, 64},
                     DialogAllocator());
            b.SetSkin(kPlacementSkin, 2);
            b.SetText(labels[i]);
        }
        // Marks that the widgets exist. RefreshCounts, the button handling in OnEvent and the
        // release in DetachSprites all depend on it.
        built_ = true;
    }
    CStartupBaseDialog::Open();
    RefreshCounts();
}

void CNewBushouManageDlg::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    sets_.Release();
}

bool CNewBushouManageDlg::DetachSprites() {
    // Each widget leaves the client before it is released, and a portrait is detached before its
    // button goes. Clearing built_ makes a repeated call skip this part; the client may already be
    // gone, hence the null tests.
    if (built_) {
        CStartupBaseView* client = Client();
        for (CParamView2& r : rows_) {
            if (client) client->RemoveChild(&r);
            r.Release();
        }
        if (client) client->RemoveChild(&dateRow_);
        dateRow_.Release();
        for (CVexorStrNarButton& b : buttons_) {
            if (client) client->RemoveChild(&b);
            b.Release();
        }
        for (int n = 0; n < kRulers; ++n) {
            CVexorMarkerButton& r = rulers_[static_cast<std::size_t>(n)];
            portraits_[static_cast<std::size_t>(n)].Detach(r);
            if (client) client->RemoveChild(&r);
            r.Release();
        }
        if (mapBuilt_) {
            map_.DetachSprites();
            map_.Release();
            mapBuilt_ = false;
        }
        built_ = false;
    }
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

void CNewBushouManageDlg::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    if (on && built_) RefreshCounts();
}

// Brings everything shown in line with the tables: the count texts, the date, the rulers'
// portraits and the buttons' states.
void CNewBushouManageDlg::RefreshCounts() {
    if (!built_) return;
    const PlacementCounts c = CountPlacement(db_);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3d", c.takingPart);
    texts_[0] = buf;
    std::snprintf(buf, sizeof buf, "%3d", c.grownUp);
    texts_[1] = buf;
    // Placed and total share one text: 5 of 12 reads "  5/ 12". The texts are members, so the
    // pointers passed to the rows remain valid after this method returns.
    std::snprintf(buf, sizeof buf, "%3d/%3d", c.grownUpPlaced, c.grownUp);
    texts_[2] = buf;
    std::snprintf(buf, sizeof buf, "%3d", c.younger);
    texts_[3] = buf;
    std::snprintf(buf, sizeof buf, "%3d/%3d", c.youngerPlaced, c.younger);
    texts_[4] = buf;
    std::snprintf(buf, sizeof buf, "%3d", c.newForces);
    texts_[5] = buf;
    for (int i = 0; i < 6; ++i) rows_[static_cast<std::size_t>(i)].SetValueText(texts_[static_cast<std::size_t>(i)].c_str());
    date_ = ScenarioInfoLine(ReadScenarioHeaderInfo(db_.ScenarioHeader().data()));
    dateRow_.SetValueText(date_.c_str());
    for (int n = 0; n < kRulers; ++n)
        portraits_[static_cast<std::size_t>(n)].Show(rulers_[static_cast<std::size_t>(n)], NewForceRuler(db_, n));
    // The buttons' states with the reason of each disabled one.
    bool anyUnplaced = false, anyPlaceable = false, anyPlaced = false;
    // The three flags repeat the filters of ChooseTakingPart, PlaceOfficers and CancelPlacements,
    // so a button is enabled exactly when its list would have a row. A changed filter there has to
    // be changed here as well.
    for (CPerson* p : PlaceableOfficers(db_)) {
        anyUnplaced = anyUnplaced || !IsPlaced(*p);
        const bool part = p->Get(PF::status) != kStatusAbsent;
        anyPlaceable = anyPlaceable || (part && !p->IsRuler());
        anyPlaced = anyPlaced || (part && IsPlaced(*p) && !p->IsRuler());
    }
    auto set = [&](int i, bool on, int32_t message) {
        CVexorStrNarButton& b = buttons_[static_cast<std::size_t>(i)];
        b.SetEnabled(on);
        b.SetDisabledNarration(on ? "" : GetMessageText(MessageRequest(message)));
    };
    set(0, anyUnplaced, kNothingToTakePartMessage);
    // The missing city is tested first, so its reason is the one given when both a city and a
    // possible ruler are lacking.
    if (!HasCityForNewForce(db_))
        set(1, false, kNoFreeCityMessage);
    else
        set(1, HasRulerForNewForce(db_), kNoRulerMessage);
    set(2, anyPlaceable, kNothingToPlaceMessage);
    set(3, anyPlaced, kNothingPlacedMessage);
    set(4, c.takingPart > 0, kNobodyTakesPartMessage);
}

void CNewBushouManageDlg::OnEvent(const ViewNotification& n) {
    // A click on an enabled action button does not end the dialog at once but starts the fade that
    // OnFrame finishes. Until then further clicks are swallowed, so a second button cannot replace
    // the first. Other clicks go to the base.
    if (n.Is(ViewNotify::Click) && built_) {
        if (clicked_ >= 0) return;  // the fade runs
        for (int i = 0; i < kButtons; ++i) {
            CVexorStrNarButton& b = buttons_[static_cast<std::size_t>(i)];
            if (b.Id() == n.id && b.IsEnabled()) {
                clicked_ = i;
                fadeMs_ = 0;
                return;
            }
        }
    }
    CStartupBaseDialog::OnEvent(n);
}

void CNewBushouManageDlg::OnFrame(uint32_t elapsedMs) {
    CStartupBaseDialog::OnFrame(elapsedMs);
    if (clicked_ < 0) return;
    fadeMs_ += elapsedMs;
    // The remaining time stops at 0, as the unsigned subtraction would wrap around once the fade
    // time is passed. Halfway through, the buttons have an alpha of 127.
    const uint32_t left = fadeMs_ >= kFadeMs ? 0 : kFadeMs - fadeMs_;
    for (CVexorStrNarButton& b : buttons_) b.SetAlpha(static_cast<uint8_t>(255 * left / kFadeMs));
    if (left == 0) {
        for (CVexorStrNarButton& b : buttons_) b.SetAlpha(255);
        // The result is taken over before clicked_ is cleared and the modal result set, so the
        // step reads the right button once the dialog has ended.
        result_ = clicked_;
        clicked_ = -1;
        ModalResult = 0;
    }
}

void CNewBushouManageDlg::OnCancel() {
    cancelled_ = true;
    CStartupBaseDialog::OnCancel();
}

void CNewBushouManageDlg::OnAccept() {
    result_ = kPlacementAccept;
    ModalResult = 0;
}

// ---- the step ------------------------------------------------------------------------------

int32_t RunNewOfficerPlacement(bool) {
    // Returns 1 when the game may go on, which includes having nobody to place, and 0 when the
    // step was cancelled. Each pass builds a new dialog, so no result or cancelled flag is carried
    // over from the previous one.
    CGameData& db = GetGameData();
    if (CountPlaceableOfficers(db) == 0) return 1;
    for (;;) {
        CNewBushouManageDlg dialog(db);
        DialogCreateRecord record;
        record.priority = 0x50000;
        const VxPoint d = DisplaySize();
        record.width = d.x;
        record.height = d.y;
        record.clientId = 0x10000;
        dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
        dialog.SetUp(record);
        dialog.DoModal(nullptr);
        if (dialog.Cancelled()) {
            // With nobody taking part there is nothing to lose, and the question is skipped.
            // Answering no shows the dialog again with the placements untouched.
            if (CountPlacement(db).takingPart == 0 || Ask(kPlacementCancelQuestion) != 0) {
                ResetPlacement(db);
                db.RelinkGameData();
                return 0;
            }
            continue;
        }
        const int32_t r = dialog.Result();
        if (r >= kPlacementAccept) return 1;
        switch (r) {
            case 0: ChooseTakingPart(db); break;
            case 1: ManageNewForces(db); break;
            case 2: PlaceOfficers(db); break;
            case 3: CancelPlacements(db); break;
            case 4:
                if (Ask(kStartOverQuestion) != 0) ResetPlacement(db);
                break;
            default: break;
        }
        // Several actions, such as ChooseTakingPart and CancelPlacements, change the records
        // without relinking. This call does it for them before the next dialog counts and draws.
        db.RelinkGameData();
    }
}
