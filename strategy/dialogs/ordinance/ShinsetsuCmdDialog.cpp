/*
 * Runs one dialog in two modes: founding a district from chosen cities, and managing the districts
 * not led by the ruler. While it is open the choices are staged in the live records under a guard,
 * so the ordinary queries and district columns can show them. A change of selection rebuilds the
 * target lists, then the policies, sliders and texts, in that order. Deciding copies the outcome
 * into a decision, restores the records and closes; the runner then applies that decision to the
 * restored database. Gold and food are split between the ruler's district and the shown one, with
 * each total held constant while a share is moved.
 */
#include "strategy/dialogs/ordinance/ShinsetsuCmdDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/CorpsColumns.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "strategy/dialogs/ordinance/OrdinanceParts.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ModalWait.h"

using namespace ordinance;

namespace {

constexpr int32_t kCityListCode = 28;
constexpr int32_t kDistrictListCode = 35;
// The ceiling for gold and for food in one district. Two districts together can hold more than
// this, which is why share limits also need a lower bound.
constexpr int32_t kMaxStock = 10000000;

// Control ids are offsets from the client's id; OnEvent subtracts that id again before comparing
// them. The checkbox, radio and input ranges are decoded by position, so their order must match
// the arrays they index.
constexpr int32_t kListButtonId = 1;
constexpr int32_t kMapButtonId = 0x70;
constexpr int32_t kFirstCheckboxId = 2;  // buttons 2-14
constexpr int32_t kFirstRadioId = 0x10;
constexpr int32_t kGoldSliderId = 0x40;
constexpr int32_t kFoodSliderId = 0x50;
constexpr int32_t kFirstInputId = 0x60;
// The dialog's layout, in the client's coordinates. Left: the viceroy's face, the city or
// district, the two policies with their radios, the work and making permissions (a caption
// and a checkbox each) and the note under them. Right: the supplies, ruler's district and
// the district side by side (typed amounts and a slider for gold, then for food), and the
// district's values.
constexpr VxRect kShinsetsuListButton{936, 15, 64, 36};
constexpr VxRect kShinsetsuMapButton{868, 15, 64, 36};
constexpr VxRect kFace{24, 15, 96, 134};
constexpr VxRect kFaceRect{3, 3, 90, 128};
constexpr int32_t kRadioWidth = 110;
// The first four are the conquest policies and the last three the transport policies. Radio 5 is
// therefore transport policy 1, since 5 - 4 = 1.
constexpr std::array<VxPoint, 7> kRadioAt = {{{130, 135}, {240, 135}, {350, 135}, {460, 135},
                                              {130, 175}, {240, 175}, {350, 175}}};
constexpr std::array<int32_t, 7> kRadioSkins = {374, 386, 386, 398, 374, 386, 398};
// The permission rows: a heading, then the cells of caption and checkbox.
constexpr int32_t kPermissionHeadingWidth = 100;
constexpr int32_t kPermissionCellsX = 128, kPermissionCellsRight = 628;
constexpr std::array<int32_t, 2> kPermissionRowY = {215, 255};
constexpr int32_t kCheckSide = 20;
constexpr std::array<int32_t, 6> kCheckImages = {820, 820, 821, 821, 822, 822};
constexpr VxRect kLabel{24, 297, 600, 20};
// Ruler's gold, district's gold, ruler's food, district's food. Code elsewhere relies on this
// order: an index below 2 means gold, and an odd index means the district's side.
constexpr std::array<VxRect, 4> kInputs = {{{700, 95, 150, 36}, {850, 95, 150, 36}, {700, 175, 150, 36}, {850, 175, 150, 36}}};
constexpr std::array<VxRect, 2> kSliders = {{{640, 135, 360, 36}, {640, 215, 360, 36}}};
constexpr VxPoint kValuesAt{640, 293};
constexpr int32_t kValueWidth = 178, kValueStep = 36;

// The panel rows' rectangles (the permission captions are laid out in their rows).
VxRect PanelRect(int32_t row) {
    using R = CShinsetsuCmdDialog;
    switch (row) {
        case R::kRowSubject: return {130, 15, 440, 36};
        case R::kRowConquest: return {130, 55, 440, 36};
        case R::kRowTransport: return {130, 95, 440, 36};
        case R::kRowWorkHeading: return {24, kPermissionRowY[0], kPermissionHeadingWidth, 36};
        case R::kRowMakingHeading: return {24, kPermissionRowY[1], kPermissionHeadingWidth, 36};
        case R::kRowSupplies: return {640, 15, 220, 36};
        case R::kRowRulerColumn: return {700, 55, 150, 36};
        case R::kRowDistrictColumn: return {850, 55, 150, 36};
        case R::kRowGold: return {640, 95, 60, 36};
        case R::kRowFood: return {640, 175, 60, 36};
        case R::kRowValuesHeading: return {640, 255, 360, 36};
        default: break;
    }
    if (row >= R::kRowFirstPermission && row < R::kRowFirstPermission + R::kCheckboxes) {
        // Six work cells in the first row, seven making cells in the second; the caption
        // takes the cell but the checkbox's place at its right.
        const int32_t i = row - R::kRowFirstPermission;
        // Permission 7 is the second making cell: 7 - 6 gives column 1 on the second line.
        const int32_t line = i < 6 ? 0 : 1;
        const int32_t cells = line == 0 ? 6 : 7;
        const int32_t col = line == 0 ? i : i - 6;
        // Integer division gives 500 / 6 = 83 pixels for a work cell and 500 / 7 = 71 for a making
        // cell. With the checkbox and 3 pixels of gap taken off, the captions are 60 and 48 wide.
        const int32_t cell = (kPermissionCellsRight - kPermissionCellsX) / cells;
        return {kPermissionCellsX + col * cell, kPermissionRowY[static_cast<std::size_t>(line)], cell - kCheckSide - 3, 36};
    }
    if (row >= R::kRowFirstValue && row < R::kPanelRows) {
        const int32_t i = row - R::kRowFirstValue;
        // Values fill two columns, left to right and then down. Value 3 lands at x = 640 + 182 =
        // 822 and y = 293 + 36 = 329.
        return {kValuesAt.x + (i % 2) * (kValueWidth + 4), kValuesAt.y + (i / 2) * kValueStep, kValueWidth, 36};
    }
    return {};
}

// The checkbox beside permission caption i, centred on the row.
VxRect CheckboxRect(int32_t i) {
    // Derived from the caption's rectangle, so moving a permission row moves its checkboxes too.
    // For permission 7 the caption starts at 199 and is 48 wide, which puts the box at x = 249 and
    // y = 255 + 8 = 263.
    const VxRect caption = PanelRect(CShinsetsuCmdDialog::kRowFirstPermission + i);
    return {caption.x + caption.w + 2, caption.y + (caption.h - kCheckSide) / 2, kCheckSide, kCheckSide};
}

// The headings stand on the title bar.
bool RowIsHeading(int32_t row) {
    using R = CShinsetsuCmdDialog;
    return row == R::kRowWorkHeading || row == R::kRowMakingHeading || row == R::kRowSupplies || row == R::kRowValuesHeading;
}

// The on-screen captions of checkboxes 2-14.
constexpr std::array<const char*, 13> kCheckCaptions = {
    "\x8C\x9A\x91\xD6", "\x93o\x97p", "\x95\xE5\x95\xBA", "\x8F\x84\x8E@", "\x8B\xE0", "\x95\xBA\x97\xC6",
    "\x8F\xD5\x8E\xD4", "\x93\x8A\x90\xCE", "\x8F" "d\x91\x95", "\x91\xE5\x8F\x82", "\x8C\xD5\x8AZ", "\x90\xED\x8E\xD4",
    "\x98" "A\x9CW"};
// The literal is split because a hex escape takes in every hex digit that follows it. Without the
// break the letter c would become part of the escape before it; the same holds for the other split
// strings here.
constexpr const char* kShinsetsuWordDistrict = "\x8CR\x92" "c";                                  // "軍団"
constexpr const char* kWordCity = "\x93s\x8Es";                                         // "都市"
constexpr const char* kWordConquest = "\x8DU\x97\xAA\x95\xFB\x90j";                     // "攻略方針"
constexpr const char* kWordTransport = "\x97" "A\x91\x97\x95\xFB\x90j";                 // "輸送方針"
constexpr const char* kWordGold = "\x8B\xE0";                                           // "金"
constexpr const char* kWordFood = "\x95\xBA\x97\xC6";                                   // "兵糧"
constexpr const char* kWordWork = "\x93\xE0\x90\xAD\x95\xFB\x90\x6A";                   // "内政方針"
constexpr const char* kWordMaking = "\x90\xBB\x91\xA2\x95\xFB\x90\x6A";                 // "製造方針"
constexpr const char* kWordSupplies = "\x8C\x52\x92\x63\x95\xA8\x8E\x91";               // "軍団物資"
constexpr const char* kWordRulerDistrict = "\x8C\x4E\x8E\xE5\x8C\x52\x92\x63";          // "君主軍団"
constexpr const char* kWordNewDistrict = "\x90\x56\x8C\x52\x92\x63";                      // "新軍団"
constexpr const char* kWordDelegated = "\x88\xCF\x94\x43\x8C\x52\x92\x63";              // "委任軍団"
// The district columns whose captions rows 1, 2, 6 and 7 take.
constexpr int32_t kConquestColumn = 19, kTransportColumn = 21, kEmployColumn = 31, kRecruitColumn = 34;
// Why the list and map buttons wait: no city to add to a new district (11003), no
// district to manage (11024).
constexpr int32_t kNoCityNarration = 11003;
constexpr int32_t kNoDistrictNarration = 11024;
// The map button's looks: the plain skin's run.
constexpr std::array<int32_t, 6> kMapButtonImages = {839, 840, 841, 841, 842, 842};
constexpr const char* kConquestFormat = "%s\x82\xF0\x8DU\x97\xAA";                      // "%sを攻略"
constexpr const char* kTransportFormat = "%s\x82\xD6\x97" "A\x91\x97";                  // "%sへ輸送"
constexpr const char* kOthersFormat = "%4s  \x91\xBC%4d";                               // "%4s  他%4d"
constexpr const char* kDistrictSuffix = "\x8CR\x92" "c";                                // "軍団"
// "※許可する項目にチェックを入れてください"
constexpr const char* kCheckNote =
    "\x81\xA6\x8B\x96\x89\xC2\x82\xB7\x82\xE9\x8D\x80\x96\xDA\x82\xC9\x83`\x83" "F\x83" "b\x83N\x82\xF0\x93\xFC\x82\xEA\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

std::vector<ListItem> CityRows(CGameData& db, const std::vector<int32_t>& ids, const std::vector<int32_t>& selected) {
    std::vector<ListItem> rows;
    // Ids without a city record are skipped, so the rows can be fewer than the ids. The last
    // member of a row is its selected mark, which preselects the current choice and carries the
    // player's answer back.
    for (const int32_t id : ids)
        if (const CCity* c = FindCity(db, id))
            rows.push_back({c, 1, std::find(selected.begin(), selected.end(), id) != selected.end() ? 1 : 0});
    return rows;
}

// A radio or checkbox shows its state; drawn again only when it changed.
template <class Button>
void ShowChecked(Button& b, bool on) {
    if (b.HasFlag(kViewChecked) == on) return;
    b.SetFlags(kViewChecked, on);
    b.Refresh();
}

std::string CityName(CGameData& db, int32_t id) {
    const CCity* c = FindCity(db, id);
    return c ? std::string(c->GetText(CityField::name)) : std::string();
}

}  // namespace

// Ending the staging here covers a dialog that goes away without a decision or a cancel. After
// either of those the guard is already gone and the call does nothing.
CShinsetsuCmdDialog::~CShinsetsuCmdDialog() {
    Destroy();
    EndStaging();
}

// Must run before Open, which reads the force and the candidates set here. Everything is reset
// before the early return, so an unknown force leaves an empty dialog with no candidates from an
// earlier call.
void CShinsetsuCmdDialog::SetUp(int32_t force) {
    force_ = force;
    const CForce* f = FindForce(db_, force);
    const CPerson* ruler = f ? FindPerson(db_, f->Get(ForceField::ruler)) : nullptr;
    const CDistrict* home = ruler ? FindDistrict(db_, ruler->Get(PersonField::district)) : nullptr;
    // Stays -1 when the force, its ruler or the ruler's district cannot be found; both supplies
    // then count as 0.
    rulerDistrict_ = home ? home->GetId() : -1;
    rulerGold_ = home ? home->Get(DistrictField::gold) : 0;
    rulerFood_ = home ? home->Get(DistrictField::food) : 0;
    // For a new district the whole stock to share out is what the ruler's district holds now. In
    // management SwitchDistrict replaces these totals with the sum of two districts.
    goldTotal_ = rulerGold_;
    foodTotal_ = rulerFood_;
    districtGold_ = districtFood_ = 0;
    candidates_.clear();
    chosen_.clear();
    // -1 marks a city with no remembered district. Open fills in the candidates' entries, using
    // the city id as the index.
    former_.fill(-1);
    if (!f) return;
    if (mode_ == kNew) {
        candidates_ = ListNewDistrictCities(db_, force);
        return;
    }
    int32_t count = 0;
    // The district led by the ruler is left out because it is the other side of every gold and
    // food split.
    CDistrict* const* districts = f->GetDistricts(&count);
    for (int32_t i = 0; i < count; ++i)
        if (districts[i] && !districts[i]->IsLedByRuler()) candidates_.push_back(districts[i]->GetId());
}

void CShinsetsuCmdDialog::EndStaging() {
    // Safe to repeat: the first call restores the records and drops the guard, and later ones find
    // no guard. The staged slot's number is forgotten as well, since the slot no longer holds the
    // new district.
    if (guard_) guard_->Restore();
    guard_.reset();
    staged_ = -1;
}

void CShinsetsuCmdDialog::Open() {
    // An existing guard means the records are already staged. Staging again would take the changed
    // records for the original ones, so a repeated Open goes straight to the base class.
    if (!guard_) {
        // Created before the first write, because Restore has to bring back the state from before
        // any staging.
        guard_ = std::make_unique<CDistrictStagingGuard>(db_);
        if (mode_ == kNew) {
            // The new district stands in the first free slot while the player chooses.
            staged_ = FindFreeDistrictSlot(db_);
            if (!StageDistrictSlot(db_, staged_, force_)) staged_ = -1;
            settings_ = DistrictSettings{};
            for (const int32_t c : candidates_)
                if (const CCity* city = FindCity(db_, c)) former_[static_cast<std::size_t>(c)] = city->Get(CityField::district);
            current_ = staged_;
        } else if (!candidates_.empty()) {
            // With no current district, SwitchDistrict cannot return early on an equal id and does
            // not write leftover amounts into a record.
            current_ = -1;
            SwitchDistrict(candidates_.front());
        }
    }
    // The base class opens last, when current_ and settings_ already describe the district to be
    // shown.
    CCityCmdDialog::Open();
}

void CShinsetsuCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    // Held for as long as the controls exist; DestroyStandardButtons releases them together with
    // the controls.
    sets_.Hold({83, 215, 72, 73});
    InitViewInParent(&listButton_, base + kListButtonId, p + 10, client, kShinsetsuListButton);
    listButton_.SetImages(kOrdinanceListButtonImages);
    listButton_.SetVisible(true);
    InitViewInParent(&mapButton_, base + kMapButtonId, p + 10, client, kShinsetsuMapButton);
    mapButton_.SetImages(kMapButtonImages);
    mapButton_.SetVisible(true);
    SetChooserNarrations();
    // The 30 rows: captions as they stand, from the district columns where those name
    // them; the headings on the title bar, the rows with a value as caption and value.
    for (int32_t row = 0; row < kPanelRows; ++row) {
        CParamView2& panel = panels_[static_cast<std::size_t>(row)];
        const VxRect r = PanelRect(row);
        // A caption alone fills its panel (the permission captions are narrow: two characters).
        ValuePanelLayout layout{2, r.w - 4, 2, 0, 0, 0, RowIsHeading(row) ? kPanelThreeSlice : 0};
        // The first three rows and the district values show a caption beside a value, so they need
        // a layout with two parts. All other rows keep the layout above, where the caption takes
        // the panel's width less a margin of 2 on each side.
        if (row <= kRowTransport) layout = ValuePanelLayout{10, 120, 2, 140, 290, 0, 0};
        else if (row >= kRowFirstValue) layout = ValuePanelLayout{8, 80, 2, 90, 80, 1, 0};
        panel.Create(a, r, base + 0x30 + row, p, layout, client);
    }
    static constexpr std::array<int32_t, 4> kColumnCaptionRows = {kRowConquest, kRowTransport, kRowFirstPermission + 1,
                                                                  kRowFirstPermission + 2};
    static constexpr std::array<int32_t, 4> kColumnOfRow = {kConquestColumn, kTransportColumn, kEmployColumn, kRecruitColumn};
    panels_[kRowSubject].SetCaption(mode_ == kNew ? kWordCity : kShinsetsuWordDistrict);
    panels_[kRowConquest].SetCaption(kWordConquest);
    panels_[kRowTransport].SetCaption(kWordTransport);
    panels_[kRowWorkHeading].SetCaption(kWordWork);
    panels_[kRowMakingHeading].SetCaption(kWordMaking);
    for (int32_t i = 0; i < kCheckboxes; ++i)
        panels_[static_cast<std::size_t>(kRowFirstPermission + i)].SetCaption(kCheckCaptions[static_cast<std::size_t>(i)]);
    // These captions replace the fixed ones set just before. Where a column is missing, the fixed
    // caption stays, so permissions 1 and 2 (rows 6 and 7) are never left blank.
    for (std::size_t k = 0; k < kColumnCaptionRows.size(); ++k)
        if (const ColumnDescriptor* column = GetDistrictColumn(kColumnOfRow[k]))
            panels_[static_cast<std::size_t>(kColumnCaptionRows[k])].SetCaptionFromObject(column);
    panels_[kRowSupplies].SetCaption(kWordSupplies);
    panels_[kRowRulerColumn].SetCaption(kWordRulerDistrict);
    panels_[kRowDistrictColumn].SetCaption(mode_ == kNew ? kWordNewDistrict : kWordDelegated);
    panels_[kRowGold].SetCaption(kWordGold);
    panels_[kRowFood].SetCaption(kWordFood);
    panels_[kRowValuesHeading].SetCaption(kWordNewDistrict);
    for (int32_t i = 0; i < 6; ++i)
        panels_[static_cast<std::size_t>(kRowFirstValue + i)].SetCaptionFromObject(GetDistrictColumn(kDistrictValueColumns[static_cast<std::size_t>(i)]));
    for (int32_t i = 0; i < kRadios; ++i) {
        CVexorStrNarButton& b = radios_[static_cast<std::size_t>(i)];
        const VxPoint at = kRadioAt[static_cast<std::size_t>(i)];
        b.Create(client, base + kFirstRadioId + i, p + 10, {at.x, at.y, kRadioWidth, 36}, a);
        b.SetSkin(CitySkin(kRadioSkins[static_cast<std::size_t>(i)]), 2);
        // Radios 0-3 take conquest names 0-3, and radios 4-6 take transport names 0-2.
        b.SetText(i < 4 ? GetAttackPolicyName(i) : GetTransportPolicyName(i - 4), nullptr, 2);
        // The policy in force shows pressed (the dialog sets it after every click).
        b.SetFlags(kViewToggle, true);
    }
    for (int32_t i = 0; i < kCheckboxes; ++i) {
        CVexorNarButton& b = checks_[static_cast<std::size_t>(i)];
        InitViewInParent(&b, base + kFirstCheckboxId + i, p + 10, client, CheckboxRect(i));
        b.SetImages(kCheckImages);
        b.SetFlags(kViewToggle, true);
        b.SetVisible(true);
    }
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        inputs_[i].Create(base + kFirstInputId + static_cast<int32_t>(i), p + 10, client, a, kInputs[i]);
        inputs_[i].SetDefaultImages();
    }
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        const VxRect& r = kSliders[i];
        // The slider's value is the district's share; the ruler's share is whatever remains of the
        // total.
        sliders_[i].Create(a, base + (i == 0 ? kGoldSliderId : kFoodSliderId), p + 10, client, r.x, r.y, r.w, r.h);
    }
    // The sprites are placed in absolute coordinates, so the client's position is added to the
    // layout's offsets. The views above take the same kind of rectangle relative to their parent
    // and need no such step.
    const VxPoint origin = client->GetAbsolutePosition();
    // Only a sprite whose surface was created is handed to KeepSprite.
    if (face_.CreateSurface(a, {origin.x + kFace.x, origin.y + kFace.y}, p + 2, {kFace.w, kFace.h}, client, true)) KeepSprite(&face_);
    if (label_.CreateSurface(a, {origin.x + kLabel.x, origin.y + kLabel.y}, p + 2, {kLabel.w, kLabel.h}, client, true)) {
        SetSpriteLabelText(SpriteLabel{nullptr, 0, 0, 0}, &label_, kCheckNote);
        KeepSprite(&label_);
    }
    // Set last, once every control exists. OnEvent, UpdateSliders and FillValues test it before
    // touching a control, and DestroyStandardButtons uses it to know whether there is anything to
    // release.
    built_ = true;
}

std::vector<int32_t> CShinsetsuCmdDialog::TargetSourceCities() const {
    // A new district attacks and sends from the cities picked so far, an existing one from the
    // cities it holds. With nothing picked the list is empty, and the target lists are built from
    // no sources.
    if (mode_ == kNew) return chosen_;
    std::vector<int32_t> cities;
    if (const CDistrict* d = FindDistrict(db_, current_))
        for (int32_t i = 0; i < d->GetCityCount(); ++i)
            if (const CCity* c = d->GetCity(i)) cities.push_back(c->GetId());
    return cities;
}

void CShinsetsuCmdDialog::SwitchDistrict(int32_t district) {
    if (district == current_) return;
    // The amounts on display belong to the district being left, so they are written to it before
    // current_ changes. Doing this later would put them into the newly chosen district.
    if (current_ >= 0) WriteAmounts();
    current_ = district;
    settings_ = ReadDistrictSettings(db_, district);
    // Read again from the record rather than kept, since the write above may just have changed the
    // ruler's stock.
    if (const CDistrict* home = FindDistrict(db_, rulerDistrict_)) {
        rulerGold_ = home->Get(DistrictField::gold);
        rulerFood_ = home->Get(DistrictField::food);
    }
    districtGold_ = settings_.gold;
    districtFood_ = settings_.food;
    // The total is wider than one district's ceiling: 8000000 with the ruler and 7000000 here make
    // 15000000. It stays fixed until another district is shown, and SetShare only moves the line
    // between the two parts.
    goldTotal_ = static_cast<int64_t>(rulerGold_) + districtGold_;
    foodTotal_ = static_cast<int64_t>(rulerFood_) + districtFood_;
}

void CShinsetsuCmdDialog::BuildTargetLists() {
    if (mode_ == kNew && staged_ >= 0) {
        // The cities are moved into the staged district before the supplies are split and the
        // targets listed, so both calculations see the records with the district in place. former_
        // goes along because it holds the district each candidate city came from.
        StageDistrictCities(db_, staged_, chosen_, former_);
        // The shares are taken afresh from the chosen cities, and they replace the amounts the
        // sliders and inputs worked on.
        const SupplySplit split = SplitNewDistrictSupplies(db_, force_, chosen_);
        districtGold_ = split.districtGold;
        districtFood_ = split.districtFood;
        rulerGold_ = split.rulerGold;
        rulerFood_ = split.rulerFood;
    }
    const std::vector<int32_t> sources = TargetSourceCities();
    // The lists are kept as members because the policy check needs them at once and ChooseTarget
    // offers the same cities later.
    conquestTargets_ = ListDistrictAttackTargets(db_, force_, sources);
    transportTargets_ = ListDistrictTransportTargets(db_, force_, sources);
}

// Clamps the district's amounts into settings_, which is all that happens for a new district: the
// ruler's stock there is carried in the decision instead of being written. In management both
// districts' records are written as well, and the guard can still undo that.
void CShinsetsuCmdDialog::WriteAmounts() {
    settings_.gold = std::clamp(districtGold_, 0, kMaxStock);
    settings_.food = std::clamp(districtFood_, 0, kMaxStock);
    if (mode_ != kManage) return;
    WriteDistrictSettings(db_, current_, settings_);
    if (CDistrict* home = FindDistrict(db_, rulerDistrict_)) {
        home->Set(DistrictField::gold, std::clamp(rulerGold_, 0, kMaxStock));
        home->Set(DistrictField::food, std::clamp(rulerFood_, 0, kMaxStock));
    }
}

void CShinsetsuCmdDialog::UpdateEnabledStates() {
    // The policies are worked out before the check for controls, and the radios below then follow
    // the resulting states and settings_.
    const DistrictPolicyStates states =
        UpdateDistrictPolicies(settings_, mode_ == kNew, static_cast<int32_t>(chosen_.size()), conquestTargets_, transportTargets_);
    if (!built_) return;
    radios_[kNamedConquest].SetEnabled(states.namedConquest);
    radios_[kNamedConquest].SetDisabledNarration(states.namedConquest ? "" : Text(states.conquestNarration).c_str());
    // Both transport radios depend on the same condition, so they share one state and one reason.
    // The remaining transport radio is left enabled.
    for (const int32_t r : {kAnyTransport, kNamedTransport}) {
        radios_[static_cast<std::size_t>(r)].SetEnabled(states.transports);
        radios_[static_cast<std::size_t>(r)].SetDisabledNarration(states.transports ? "" : Text(states.transportNarration).c_str());
    }
    // A click flips a radio's own mark, so the marks are set again from settings_ each time. With
    // conquest policy 2 and transport policy 1, radios 2 and 5 stay pressed and the other five are
    // released.
    for (int32_t i = 0; i < kRadios; ++i)
        ShowChecked(radios_[static_cast<std::size_t>(i)], i < 4 ? settings_.conquestPolicy == i : settings_.transportPolicy == i - 4);
    // The management writes into the district; the staged district shows the settings too.
    WriteAmounts();
    // The value panels read the district's record, not settings_, so without this write they would
    // lag behind the player's changes.
    if (mode_ == kNew && staged_ >= 0) WriteDistrictSettings(db_, staged_, settings_);
    if (mode_ == kNew) {
        const CDistrict* staged = FindDistrict(db_, staged_);
        const int32_t viceroy = staged ? staged->Get(DistrictField::viceroy) : -1;
        // Reports the first thing that is lacking: cities come before the viceroy, because there
        // is nobody to lead a district with no cities chosen. The number is the narration shown
        // while the button waits.
        if (chosen_.empty()) SetDecide(false, 11009);
        else if (!FindPerson(db_, viceroy)) SetDecide(false, 11010);
        else SetDecide(true, -1);
    } else {
        // This must come after WriteAmounts, or a change of amounts alone would not count as a
        // change. Moving a value back to where it was makes the button wait again if the guard
        // then finds no difference.
        const bool changed = guard_ && guard_->AnyChanged();
        SetDecide(changed, changed ? -1 : 11025);
    }
}

void CShinsetsuCmdDialog::UpdateSliders() {
    if (!built_) return;
    const std::array<int64_t, 2> totals = {goldTotal_, foodTotal_};
    const std::array<int32_t, 2> values = {districtGold_, districtFood_};
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        // Neither side may pass the ceiling. The district can take at most the ceiling, and must
        // take at least what the ruler cannot hold: with a total of 15000000 the slider runs from
        // 5000000 to 10000000. With a total of 6000000 it runs from 0 to 6000000.
        const int64_t high = std::min<int64_t>(totals[i], kMaxStock);
        const int64_t low = std::max<int64_t>(0, totals[i] - kMaxStock);
        sliders_[i].SetRange(static_cast<uint32_t>(low), static_cast<uint32_t>(high),
                             static_cast<uint32_t>(std::clamp<int64_t>(values[i], low, high)), true);
    }
}

void CShinsetsuCmdDialog::SetChooserNarrations() {
    // Without candidates both choosers wait with the reason the command gives.
    const bool any = !candidates_.empty();
    const std::string why = any ? std::string() : Text(mode_ == kNew ? kNoCityNarration : kNoDistrictNarration);
    for (CVexorNarButton* b : {&listButton_, &mapButton_}) {
        // The two buttons open the same selection, so they are enabled and explained together. The
        // reason is emptied again when there are candidates.
        b->SetEnabled(any);
        b->SetDisabledNarration(why.c_str());
    }
}

void CShinsetsuCmdDialog::DrawFace() {
    const CDistrict* d = FindDistrict(db_, current_);
    // -1 stands for no viceroy, whether the district is missing or its viceroy's id names no
    // person. Since -1 is also a valid thing to have drawn, faceDrawn_ is needed to tell it from a
    // card not drawn yet.
    const int32_t viceroy = d && FindPerson(db_, d->Get(DistrictField::viceroy)) ? d->Get(DistrictField::viceroy) : -1;
    // Drawn again only for another viceroy.
    if (faceDrawn_ && viceroy == faceOf_) return;
    DrawOfficerCard(db_, face_, viceroy, kFaceRect, nullptr);
    faceOf_ = viceroy;
    faceDrawn_ = true;
}

void CShinsetsuCmdDialog::FillValues() {
    if (!built_) return;
    // One buffer serves several texts in turn, and snprintf cuts anything longer than it instead
    // of running past the end.
    char text[96];
    if (mode_ == kNew) {
        if (chosen_.empty()) text[0] = '\0';
        else if (chosen_.size() == 1) std::snprintf(text, sizeof text, "%s", CityName(db_, chosen_[0]).c_str());
        else std::snprintf(text, sizeof text, kOthersFormat, CityName(db_, chosen_[0]).c_str(), static_cast<int32_t>(chosen_.size()) - 1);
    } else {
        // A district without a viceroy's name shows the suffix alone.
        const CDistrict* d = FindDistrict(db_, current_);
        std::snprintf(text, sizeof text, "%s%s", d && d->GetViceroyName() ? d->GetViceroyName() : "", kDistrictSuffix);
    }
    panels_[kRowSubject].SetValueText(text);
    // The district values' heading names the managed district.
    if (mode_ == kManage && panels_[kRowValuesHeading].ItemText(CParamView2::kCaption) != text)
        panels_[kRowValuesHeading].SetCaption(text);
    // The buffer is reused from here on, so the values' heading above had to take the district's
    // name first. The target is read under policy 1 alone; under the other policies an old target
    // may remain in settings_ without being shown.
    if (settings_.conquestPolicy == 1) std::snprintf(text, sizeof text, kConquestFormat, CityName(db_, settings_.conquestTarget).c_str());
    else std::snprintf(text, sizeof text, "%s", GetAttackPolicyName(settings_.conquestPolicy));
    panels_[kRowConquest].SetValueText(text);
    if (settings_.transportPolicy == 1) std::snprintf(text, sizeof text, kTransportFormat, CityName(db_, settings_.transportTarget).c_str());
    else std::snprintf(text, sizeof text, "%s", GetTransportPolicyName(settings_.transportPolicy));
    panels_[kRowTransport].SetValueText(text);
    // The district's values: the staged district shows its cities once there are any.
    const CDistrict* shown = FindDistrict(db_, current_);
    // The staged record exists before any city is picked, so its presence is not enough to show
    // values.
    const bool empty = mode_ == kNew && chosen_.empty();
    for (std::size_t i = 0; i < kDistrictValueColumns.size(); ++i) {
        CParamView2& value = panels_[kRowFirstValue + i];
        if (empty || !shown) value.SetValueText("");
        else value.SetValueFromObject(GetDistrictColumn(kDistrictValueColumns[i]), shown);
    }
    const std::array<int32_t, 4> amounts = {rulerGold_, districtGold_, rulerFood_, districtFood_};
    // Negative amounts are shown as 0, because the cast to unsigned would turn them into huge
    // numbers.
    for (std::size_t i = 0; i < inputs_.size(); ++i) inputs_[i].SetValue(static_cast<uint32_t>(std::max(0, amounts[i])));
    for (int32_t i = 0; i < kCheckboxes; ++i) {
        // The checkbox order and the permission order are separate, and PermissionOfCheckbox links
        // them. OnEvent uses the same mapping to store a click, so both places must keep going
        // through it.
        const int32_t permission = PermissionOfCheckbox(kFirstCheckboxId + i);
        ShowChecked(checks_[static_cast<std::size_t>(i)], settings_.permissions[static_cast<std::size_t>(permission)] != 0);
    }
    DrawFace();
}

// Each step uses the one before it. The target lists decide which policies are possible, building
// them also sets a new district's shares, the sliders take those shares, and the texts show the
// final settings.
void CShinsetsuCmdDialog::OnSelectionChanged() {
    BuildTargetLists();
    UpdateEnabledStates();
    UpdateSliders();
    FillValues();
}

void CShinsetsuCmdDialog::ChooseCitiesOrDistrict(bool onMap) {
    if (candidates_.empty()) return;
    std::vector<ListItem> rows;
    if (mode_ == kNew) {
        // The cities already chosen are marked, so reopening the list starts from the present
        // selection.
        rows = CityRows(db_, candidates_, chosen_);
    } else {
        for (const int32_t id : candidates_)
            if (const CDistrict* d = FindDistrict(db_, id)) rows.push_back({d, 1, id == current_ ? 1 : 0});
    }
    ListSelectionRequest request;
    request.items = rows;
    request.code = mode_ == kNew ? kCityListCode : kDistrictListCode;
    request.selectionMode = mode_ == kNew ? kSeveralChoices : kSingleChoice;
    // Any number of the offered cities may be taken for a new district, but only one district can
    // be managed at a time.
    request.selectionLimit = mode_ == kNew ? static_cast<int>(rows.size()) : 1;
    request.displayKind = kDisplayWithDecide;
    request.priority = record_.priority + 0x1000;
    // The map button opens the same selection on the regional map's view of the list.
    request.startView = onMap ? 1 : 0;
    const int answer = RunListSelection(request);
    // A cancel, or nothing chosen where one must be, changes nothing.
    if (answer <= 0) return;
    if (mode_ == kNew) {
        std::vector<int32_t> picked;
        for (const ListItem& row : rows)
            if (row.selected) picked.push_back(static_cast<const CCity*>(row.record)->GetId());
        chosen_.clear();
        // The choice is rebuilt in the candidates' order, not in the order the list returned. With
        // candidates 4, 9, 12 and picks 12 and 4, chosen_ becomes 4, 12. The first entry is the
        // city named in the subject row.
        for (const int32_t c : candidates_)
            if (std::find(picked.begin(), picked.end(), c) != picked.end()) chosen_.push_back(c);
    } else {
        for (const ListItem& row : rows)
            if (row.selected) {
                // The switch saves the amounts of the district being left. Picking the district
                // already shown does nothing.
                SwitchDistrict(static_cast<const CDistrict*>(row.record)->GetId());
                break;
            }
    }
}

void CShinsetsuCmdDialog::ChooseTarget(bool conquest) {
    // These lists come from the last BuildTargetLists, so they match the cities or district now
    // shown.
    const std::vector<int32_t>& targets = conquest ? conquestTargets_ : transportTargets_;
    const int32_t current = conquest ? settings_.conquestTarget : settings_.transportTarget;
    std::vector<ListItem> rows = CityRows(db_, targets, {current});
    ListSelectionRequest request;
    request.items = rows;
    request.code = kCityListCode;
    request.selectionMode = kSingleChoice;
    request.displayKind = kDisplayWithDecide;
    request.priority = record_.priority + 0x1000;
    const int answer = RunListSelection(request);
    // A negative answer leaves policy and target as they were. Zero is handled further down as an
    // accepted empty choice, unlike in ChooseCitiesOrDistrict, where zero also means no change.
    if (answer < 0) return;
    int32_t picked = -1;
    for (const ListItem& row : rows)
        if (row.selected) {
            picked = static_cast<const CCity*>(row.record)->GetId();
            break;
        }
    // References into settings_, so one piece of code below serves both kinds of policy.
    int32_t& policy = conquest ? settings_.conquestPolicy : settings_.transportPolicy;
    int32_t& target = conquest ? settings_.conquestTarget : settings_.transportTarget;
    if (answer > 0 && picked >= 0) {
        policy = 1;
        target = std::clamp(picked, 0, 39);
    } else if (policy == 1) {
        // Accepted with nothing picked: back to "any".
        policy = 0;
    }
}

void CShinsetsuCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t id = n.id - record_.clientId;
        if (id == kListButtonId || id == kMapButtonId) {
            ChooseCitiesOrDistrict(id == kMapButtonId);
            // Refreshes everything, because the choice affects targets, policies, shares and texts
            // alike.
            OnSelectionChanged();
        } else if (id >= kFirstCheckboxId && id < kFirstCheckboxId + kCheckboxes) {
            const int32_t permission = PermissionOfCheckbox(id);
            // The button toggles itself, so its mark already holds the new state here and is
            // copied, not inverted.
            settings_.permissions[static_cast<std::size_t>(permission)] =
                checks_[static_cast<std::size_t>(id - kFirstCheckboxId)].HasFlag(kViewChecked) ? 1 : 0;
            UpdateEnabledStates();
            FillValues();
        } else if (id >= kFirstRadioId && id < kFirstRadioId + kRadios) {
            const int32_t r = id - kFirstRadioId;
            // The two named policies ask for a city first and take effect in ChooseTarget only if
            // one is picked; the others are set at once.
            if (radios_[static_cast<std::size_t>(r)].IsEnabled()) {
                if (r == kNamedConquest) ChooseTarget(true);
                else if (r == kNamedTransport) ChooseTarget(false);
                else if (r < 4) settings_.conquestPolicy = r;
                else settings_.transportPolicy = r - 4;
            }
            // Runs even when the choice was cancelled or the radio is disabled, since the click
            // may have flipped the radio's mark while settings_ did not change.
            UpdateEnabledStates();
            FillValues();
        } else if (id >= kFirstInputId && id < kFirstInputId + 4) {
            const int32_t i = id - kFirstInputId;
            CAbacusInput& input = inputs_[static_cast<std::size_t>(i)];
            const int64_t total = i < 2 ? goldTotal_ : foodTotal_;
            const std::array<int32_t, 4> amounts = {rulerGold_, districtGold_, rulerFood_, districtFood_};
            // The entry gets the lowest amount, the present one and the highest one. The bounds
            // are the same for the ruler's and the district's side, because each must leave the
            // other between 0 and the ceiling.
            input.SetLimits(static_cast<uint32_t>(std::max<int64_t>(0, total - kMaxStock)),
                            static_cast<uint32_t>(std::max(0, amounts[static_cast<std::size_t>(i)])),
                            static_cast<uint32_t>(std::min<int64_t>(total, kMaxStock)));
            uint32_t typed = 0;
            // Nothing is stored unless the entry was completed; typed then holds the new amount.
            if (input.RunEntry(typed, DialogAllocator())) SetTypedAmount(i, typed);
        } else if (id == kGoldSliderId || id == kFoodSliderId) {
            const int32_t slider = id == kGoldSliderId ? 0 : 1;
            SetShare(slider, sliders_[static_cast<std::size_t>(slider)].Value());
        }
    }
    // The base class sees every notification, including the clicks handled above.
    CCityCmdDialog::OnEvent(n);
}

// Sets the selection without opening the list, then takes the same path as a choice made there.
// Ids that are not candidates are dropped, and the order again follows the candidates.
void CShinsetsuCmdDialog::ChooseCities(std::span<const int32_t> cities) {
    if (mode_ != kNew) return;
    chosen_.clear();
    for (const int32_t c : candidates_)
        if (std::find(cities.begin(), cities.end(), c) != cities.end()) chosen_.push_back(c);
    OnSelectionChanged();
}

void CShinsetsuCmdDialog::SetShare(int32_t slider, int64_t value) {
    if (slider < 0 || slider > 1) return;
    const bool gold = slider == 0;
    const int64_t total = gold ? goldTotal_ : foodTotal_;
    // Limits the district's part so that the ruler's remainder is valid too. With a total of
    // 15000000 and a value of 2000000, the district is raised to 5000000 and the ruler gets
    // 10000000.
    const int64_t v = std::clamp<int64_t>(value, std::max<int64_t>(0, total - kMaxStock), std::min<int64_t>(total, kMaxStock));
    (gold ? districtGold_ : districtFood_) = static_cast<int32_t>(v);
    (gold ? rulerGold_ : rulerFood_) = static_cast<int32_t>(total - v);
    // The sliders are not moved here, since a slider is the usual caller and already stands at its
    // value. Other callers have to update the sliders themselves, as SetTypedAmount does.
    UpdateEnabledStates();
    FillValues();
}

void CShinsetsuCmdDialog::SetTypedAmount(int32_t input, int64_t value) {
    if (input < 0 || input > 3) return;
    // The district's share is what the slider moves; a typed ruler's amount leaves the rest.
    const int64_t total = input < 2 ? goldTotal_ : foodTotal_;
    // The typed side is clamped before it is turned into the district's share. If the ruler's
    // amount is typed as 12000000 out of 15000000, it becomes 10000000 and the district receives
    // 5000000.
    const int64_t clamped = std::clamp<int64_t>(value, std::max<int64_t>(0, total - kMaxStock), std::min<int64_t>(total, kMaxStock));
    SetShare(input < 2 ? 0 : 1, input % 2 == 1 ? clamped : total - clamped);
    UpdateSliders();
}

// Gives the decide button's state as text: "enabled", or the reason it waits. The result is empty
// while the button does not exist.
std::string CShinsetsuCmdDialog::DecideNarration() const {
    CVexorNarButton* decide = StandardButton(kDecide);
    if (!decide) return {};
    return decide->IsEnabled() ? std::string("enabled") : std::string(decide->Narration(false));
}

void CShinsetsuCmdDialog::OnDecide() {
    // Brings the records up to date first, because the management branch below reads the
    // districts' settings back from them.
    WriteAmounts();
    decision_ = Decision{};
    decision_.mode = mode_;
    if (mode_ == kNew) {
        const CDistrict* staged = FindDistrict(db_, staged_);
        // Returns before a result is set and before the staging ends, so the dialog stays open
        // with the choices intact.
        if (!staged || chosen_.empty()) return;
        NewDistrictDecision& d = decision_.created;
        d.force = force_;
        // The decision's city array has a fixed size, and cities beyond it are not copied.
        d.cityCount = static_cast<int32_t>(std::min<std::size_t>(chosen_.size(), d.cities.size()));
        std::copy_n(chosen_.begin(), d.cityCount, d.cities.begin());
        // Copied now, because the staged record is put back before the runner applies anything.
        d.viceroy = staged->Get(DistrictField::viceroy);
        d.settings = settings_;
        d.rulerGold = rulerGold_;
        d.rulerFood = rulerFood_;
    } else {
        DistrictManagementDecision& d = decision_.managed;
        d.force = force_;
        for (const int32_t id : candidates_) {
            // All managed districts are collected, not just the one on display, since the player
            // may have switched between several and edited each. The check keeps the count within
            // the fixed arrays.
            if (d.count >= kMaxDistrictsPerForce) break;
            d.districts[static_cast<std::size_t>(d.count)] = id;
            // For the district on display this matches settings_ thanks to the write above; for
            // the others the record is the only place that still holds their edits.
            d.settings[static_cast<std::size_t>(d.count)] = ReadDistrictSettings(db_, id);
            ++d.count;
        }
        d.rulerGold = rulerGold_;
        d.rulerFood = rulerFood_;
    }
    // The records go back as they were; the runner applies the decision on them.
    EndStaging();
    SetResult(1);
    ModalResult = 0;
}

void CShinsetsuCmdDialog::OnCancel() {
    // Lets the comparison below see amounts that have not reached the records yet.
    WriteAmounts();
    // The question is asked in management alone, and only when something would be lost. An answer
    // of 0 keeps the dialog open with all edits.
    if (mode_ == kManage && guard_ && guard_->AnyChanged() && AskRuleRequestYesNo(db_, RuleRequest(11026)) == 0) return;
    EndStaging();
    SetResult(0);
    ModalAbort = 1;
}

void CShinsetsuCmdDialog::DestroyStandardButtons() {
    // A second call skips the release, as built_ is already false, and only the base class runs.
    if (built_) {
        ReleaseControl(listButton_);
        ReleaseControl(mapButton_);
        ReleaseEach(radios_, [](CView& b) { ReleaseControl(b); });
        ReleaseEach(checks_, [](CView& b) { ReleaseControl(b); });
        ReleaseEach(inputs_, [](CView& b) { ReleaseControl(b); });
        ReleaseEach(sliders_, [](CView& b) { ReleaseControl(b); });
        ReleaseEach(panels_, &ReleasePanel);
        ReleaseOwnSprite(face_);
        ReleaseOwnSprite(label_);
        // Follows the release of both sprites, so the dialog does not keep hold of sprites that
        // are gone.
        ForgetSprites();
        sets_.Release();
        // Makes the next build draw the card again even if the viceroy is the same, since the new
        // surface starts without it.
        faceDrawn_ = false;
        built_ = false;
    }
    // The base class's buttons go last, after the controls this class added.
    CCityCmdDialog::DestroyStandardButtons();
}

const ColumnDescriptor* GetDistrictColumn(int32_t column) { return GetCorpsColumn(column); }

namespace {

// Returns 1 when a decision was made and could be applied, and 0 for an unknown force, a cancel or
// a failed application.
int32_t RunDistrictDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator, int32_t force,
                          int32_t mode) {
    if (!FindForce(db, force)) return 0;
    CShinsetsuCmdDialog d(db, mode);
    CommandDialogShape shape;
    shape.width = kShinsetsuDialogWidth;
    shape.height = kShinsetsuDialogHeight;
    shape.screenId = mode == CShinsetsuCmdDialog::kNew ? kShinsetsuNewScreen : kShinsetsuManageScreen;
    shape.helpTopic = mode == CShinsetsuCmdDialog::kNew ? kShinsetsuNewHelp : kShinsetsuManageHelp;
    SetUpCommandDialog(d, shape, viewAllocator, spriteAllocator);
    // Comes before DoModal, so that the candidates are known when the dialog opens and stages
    // them.
    d.SetUp(force);
    d.SetKinds(0, 0, 0);
    d.SetStyle(kDialogDecide | kDialogCancel);
    d.SetHelpTopic(shape.helpTopic);
    const int32_t result = d.DoModal(nullptr);
    // However the dialog ended (a decision, a cancel, the program closing) the staged
    // records are back before anything is applied.
    d.EndStaging();
    // Taken from the dialog before it is destroyed; the staging is over, so from here on the
    // decision alone carries the player's choices.
    const CShinsetsuCmdDialog::Decision decision = d.GetDecision();
    d.Destroy();
    if (result == 0) return 0;
    // A negative result from ApplyNewDistrict counts as failure, while 0 is a success.
    if (mode == CShinsetsuCmdDialog::kNew) return ApplyNewDistrict(db, decision.created) >= 0 ? 1 : 0;
    return ApplyDistrictManagement(db, decision.managed) ? 1 : 0;
}

}  // namespace

int32_t RunShinsetsuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                              int32_t force) {
    return RunDistrictDialog(db, viewAllocator, spriteAllocator, force, CShinsetsuCmdDialog::kNew);
}

int32_t RunShinsetsuCmdDialog2(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                               int32_t force) {
    return RunDistrictDialog(db, viewAllocator, spriteAllocator, force, CShinsetsuCmdDialog::kManage);
}
