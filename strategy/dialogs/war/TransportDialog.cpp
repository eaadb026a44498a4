/*
 * Runs the transport command from the choice of a destination to its execution, with two modal
 * dialogs over one TransportCommand. The runner shows the destination list, opens the transport
 * dialog and executes the command once it is decided; a cancelled dialog leads back to the list.
 * In the transport dialog, input changes command_, and Refresh then passes it through
 * PreviewTransport and redraws from the result. The bulk goods dialog works on its own copy of the
 * amounts, which travels out through GoodsRecord and returns through TakeGoods only after a
 * decision. Both dialogs must have their data before BuildControls, and built_ keeps events and
 * refreshes away from controls that do not exist.
 */
#include "strategy/dialogs/war/TransportDialog.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "frame/MessagePump.h"
#include "graphics/sprite/SpriteLabel.h"
#include "lists/ListReferences.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/screen/MainScreenBase.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ModalWait.h"

namespace {

// The first control ids of the two dialogs (their screen ids in the group word).
constexpr int32_t kTransportControlBase = kTransportDialogScreen << 16;
constexpr int32_t kGoodsControlBase = kGoodsDialogScreen << 16;
constexpr int32_t kGoodsSliderBase = 32;  // slider i: base + 32 + 8 i (its buttons follow it)
constexpr int32_t kGoodsAllMin = 9;
constexpr int32_t kGoodsAllMax = 10;
constexpr int32_t kGoodsInputBase = 16;

constexpr int32_t kTextButtonSkin = 362;
constexpr int32_t kReturnSkin = 374;
constexpr int32_t kEnterSkin = 398;
constexpr int32_t kOfficerListSkin = 832;
constexpr int32_t kPanelImageSet = 47;

// "目標都市", "実行期間", "消費兵糧", "兵糧残り", "実行武将", "輸送可能兵力", "輸送物資",
// "輸送元", "輸送量", "輸送先".
constexpr const char* kWordTarget = "\x96\xDA\x95W\x93s\x8Es";
constexpr const char* kWordTurns = "\x8E\xC0\x8Ds\x8A\xFA\x8A\xD4";
constexpr const char* kWordFoodCost = "\x8F\xC1\x94\xEF\x95\xBA\x97\xC6";
constexpr const char* kWordFoodLeft = "\x95\xBA\x97\xC6\x8E\x63\x82\xE8";
constexpr const char* kWordOfficer = "\x8E\xC0\x8Ds\x95\x90\x8F\xAB";
constexpr const char* kWordCarryable = "\x97\x41\x91\x97\x89\xC2\x94\x5C\x95\xBA\x97\xCD";
constexpr const char* kWordGoods = "\x97\x41\x91\x97\x95\xA8\x8E\x91";
constexpr const char* kWordFrom = "\x97\x41\x91\x97\x8C\xB3";
constexpr const char* kWordAmount = "\x97\x41\x91\x97\x97\xCA";
constexpr const char* kWordTo = "\x97\x41\x91\x97\x90\xE6";
// The goods: "兵力", "衝車", "投石", "重装", "大盾", "虎鎧", "戦車", "連弩".
constexpr std::array<const char*, kGoodsCount> kGoodsNames = {
    "\x95\xBA\x97\xCD", "\x8F\xD5\x8E\xD4", "\x93\x8A\x90\xCE", "\x8F\x64\x91\x95",
    "\x91\xE5\x8F\x82", "\x8C\xD5\x8AZ",     "\x90\xED\x8E\xD4", "\x98\x41\x9CW"};
constexpr const char* kWordReturn = "\x8B\x41\x8A\xD2";                // "帰還"
constexpr const char* kWordEnter = "\x93\xFC\x8F\xE9";                 // "入城"
constexpr const char* kWordBulk = "\x88\xEA\x8A\x87\x93\xFC\x97\xCD";  // "一括入力"
constexpr const char* kWordAllMin = "\x91S\x8D\xC5\x8F\xAC";           // "全最小"
constexpr const char* kWordAllMax = "\x91S\x8D\xC5\x91\xE5";           // "全最大"
constexpr const char* kTurnsFormat = "%d\x83^\x81[\x83\x93\x8C\xE3";   // "%dターン後"

// One row of a dialog's panel table. BuildPanels turns the row's index into both the slot in
// panels_ and the control id, so moving a row also moves the panel that every index below refers
// to.
struct PanelPlace {
    VxRect rect;
    ValuePanelLayout layout;
    const char* caption;
};

constexpr ValuePanelLayout kValueLayout{10, 90, 2, 110, 100, 2, 0};
constexpr ValuePanelLayout kHeaderLayout{6, 88, 1, 0, 0, 0, 2};
constexpr ValuePanelLayout kGoodsCaption{6, 72, 1, 0, 0, 0, 2};

// The transport dialog's panels: the four numbers of the journey, the officer and his
// capacity, then the goods table's headers (one column of four goods on each side) and
// the eight goods captions.
constexpr std::array<PanelPlace, 21> kTransportPanels = {{
    {{24, 25, 240, 36}, kValueLayout, kWordTarget},
    {{268, 25, 240, 36}, kValueLayout, kWordTurns},
    {{512, 25, 240, 36}, kValueLayout, kWordFoodCost},
    {{756, 25, 244, 36}, kValueLayout, kWordFoodLeft},
    {{24, 63, 300, 36}, {10, 90, 2, 110, 180, 0, 0}, kWordOfficer},
    {{328, 63, 260, 36}, {10, 120, 2, 140, 110, 2, 0}, kWordCarryable},
    {{24, 239, 84, 28}, {2, 80, 1, 0, 0, 0, 2}, kWordGoods},
    {{108, 239, 84, 28}, {6, 72, 1, 0, 0, 0, 2}, kWordFrom},
    {{192, 239, 104, 28}, {6, 92, 1, 0, 0, 0, 2}, kWordAmount},
    {{296, 239, 76, 28}, {6, 64, 1, 0, 0, 0, 2}, kWordTo},
    {{456, 239, 84, 28}, {6, 72, 1, 0, 0, 0, 2}, kWordFrom},
    {{540, 239, 104, 28}, {6, 92, 1, 0, 0, 0, 2}, kWordAmount},
    {{644, 239, 76, 28}, {6, 64, 1, 0, 0, 0, 2}, kWordTo},
    {{24, 269, 84, 36}, kGoodsCaption, kGoodsNames[0]},
    {{24, 305, 84, 36}, kGoodsCaption, kGoodsNames[1]},
    {{24, 341, 84, 36}, kGoodsCaption, kGoodsNames[2]},
    {{24, 377, 84, 36}, kGoodsCaption, kGoodsNames[3]},
    {{372, 269, 84, 36}, kGoodsCaption, kGoodsNames[4]},
    {{372, 305, 84, 36}, kGoodsCaption, kGoodsNames[5]},
    {{372, 341, 84, 36}, kGoodsCaption, kGoodsNames[6]},
    {{372, 377, 84, 36}, kGoodsCaption, kGoodsNames[7]},
}};
// These values index kTransportPanels, so they must follow the order of its first six rows. The
// goods dialog uses the first four for kGoodsPanels as well, which works because both tables start
// with the same four panels.
enum TransportPanel : int32_t { kPanelTarget = 0, kPanelTurns, kPanelFoodCost, kPanelFoodLeft, kPanelOfficer, kPanelCarryable };

// Good k's row in the goods table (two columns of four, the buttons on their right): the
// caption, what stays in the source, the number field and what the destination holds.
VxPoint GoodsCell(int32_t k) { return {k < 4 ? 0 : 348, 269 + 36 * (k % 4)}; }
// Offsets are taken from the good's cell. Good 5 is the second row of the right column: its cell
// is {348, 305}, so this label lies at {460, 312}, just inside the header column that starts at x
// 456.
VxRect SourceLabelRect(int32_t k) { return {GoodsCell(k).x + 112, GoodsCell(k).y + 7, 76, 22}; }
VxRect InputRect(int32_t k) { return {GoodsCell(k).x + 192, GoodsCell(k).y, 104, 36}; }
VxRect DestinationLabelRect(int32_t k) { return {GoodsCell(k).x + 300, GoodsCell(k).y + 7, 68, 22}; }

// Index 0 is "帰還" and index 1 is "入城"; SetMode, Refresh and the control ids starting at
// kTransportReturn rely on that order.
constexpr std::array<VxRect, 2> kModeButtons = {{{600, 63, 100, 36}, {700, 63, 100, 36}}};
constexpr std::array<VxRect, 3> kTextButtons = {{{736, 269, 264, 36}, {736, 313, 264, 36}, {736, 357, 264, 36}}};
constexpr VxRect kListButton{936, 63, 64, 36};
constexpr VxPoint kStripAt{24, 101};
constexpr int32_t kStripVisible = 7;

// The goods dialog: the journey's numbers, the table's headers and one row per good with
// its caption, what stays in the source, a slider and a number entry.
constexpr std::array<PanelPlace, 15> kGoodsPanels = {{
    {{24, 25, 240, 36}, kValueLayout, kWordTarget},
    {{268, 25, 240, 36}, kValueLayout, kWordTurns},
    {{512, 25, 240, 36}, kValueLayout, kWordFoodCost},
    {{756, 25, 244, 36}, kValueLayout, kWordFoodLeft},
    {{24, 67, 100, 28}, kHeaderLayout, kWordGoods},
    {{124, 67, 120, 28}, {6, 108, 1, 0, 0, 0, 2}, kWordFrom},
    {{244, 67, 344, 28}, {6, 332, 1, 0, 0, 0, 2}, kWordAmount},
    {{24, 97, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[0]},
    {{24, 137, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[1]},
    {{24, 177, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[2]},
    {{24, 217, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[3]},
    {{24, 257, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[4]},
    {{24, 297, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[5]},
    {{24, 337, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[6]},
    {{24, 377, 220, 36}, {10, 80, 1, 100, 110, 2, 0}, kGoodsNames[7]},
}};
// Four journey numbers and three headers come before the goods rows in kGoodsPanels, so good k has
// panel 7 + k, ending with panel 14 for good 7.
constexpr int32_t kGoodsFirstRowPanel = 7;
// The step of 40 must match the goods rows of kGoodsPanels, which also start at y 97; good 7 ends
// up at y 377 in both.
VxRect GoodsSliderRect(int32_t k) { return {248, 97 + 40 * k, 600, 36}; }
VxRect GoodsInputRect(int32_t k) { return {856, 97 + 40 * k, 144, 36}; }
constexpr std::array<VxRect, 2> kGoodsAllButtons = {{{600, 65, 196, 30}, {804, 65, 196, 30}}};

// The amount k of a city: its troops, then its goods 0-6.
int32_t CityStock(CGameData& db, int32_t city, int32_t k) {
    // An id that names no city counts as an empty stock, so callers need no check of their own.
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    // Index 0 is the troops, which shifts the goods by one: k = 3 reads GetAmount(2). ChosenOf,
    // the captions and the limits use the same numbering.
    return k == 0 ? c->Get(CityField::troops) : c->GetAmount(k - 1);
}

// Returns a reference, so the same call serves for reading and for assigning an amount. k must lie
// in 0 to kGoodsCount - 1, as nothing is checked here.
int32_t& ChosenOf(TransportCommand& c, int32_t k) { return k == 0 ? c.troops : c.equipment[static_cast<std::size_t>(k - 1)]; }

// Food belongs to the city's district, not to the city, hence the two lookups. A missing city or
// district gives 0.
int32_t DistrictFood(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    const CDistrict* d = c ? FindDistrict(db, c->Get(CityField::district)) : nullptr;
    return d ? d->Get(DistrictField::food) : 0;
}

std::string CityNameOf(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? std::string(c->GetText(CityField::name)) : std::string();
}

std::string TurnsText(int32_t turns) {
    char text[32];
    std::snprintf(text, sizeof text, kTurnsFormat, turns);
    return text;
}

// A toolkit button's enabled state with its disabled narration; redrawn when it changed.
template <class Button>
void SetButtonState(Button& b, bool enabled, const std::string& narration) {
    // The old state has to be read before SetEnabled overwrites it. A new narration alone causes
    // no redraw.
    const bool changed = b.IsEnabled() != enabled;
    b.SetEnabled(enabled);
    b.SetDisabledNarration(enabled ? "" : narration.c_str());
    if (changed) b.Refresh();
}

// The parent gives up its link before the view is released, so it does not keep a child that is
// already gone. A view without a parent is just released.
void ReleaseChild(CView& v) {
    if (CView* parent = v.Parent()) parent->RemoveChild(&v);
    v.Release();
}

// The loop runs over places and indexes panels without a check, so panels must be at least as long
// as places. Panel i gets the id base + 64 + i.
void BuildPanels(std::span<CParamView2> panels, std::span<const PanelPlace> places, zngl::IMemoryAllocator* a, int32_t base,
                 int32_t priority, CView* client) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        panels[i].Create(a, places[i].rect, base + 64 + static_cast<int32_t>(i), priority, places[i].layout, client);
        panels[i].SetCaption(places[i].caption);
    }
}

void ReleasePanels(std::span<CParamView2> panels) {
    for (CParamView2& panel : panels) ReleasePanel(panel);
}

void BuildTextButton(CVexorStrNarButton& b, CView* parent, int32_t id, int32_t priority, const VxRect& rect, const char* text,
                     zngl::IMemoryAllocator* a) {
    b.Create(parent, id, priority, rect, a);
    b.SetSkin(CitySkin(kTextButtonSkin), 2);
    b.SetText(text, nullptr, 2);
}

}  // namespace

// ---- the transport dialog --------------------------------------------------------------------

CYusouCmdDialog::~CYusouCmdDialog() { Destroy(); }

// Starts a journey with no officer chosen and fills the strip with those who may lead it. It has
// to run before BuildControls, which enables the list button once, from the strip's count.
void CYusouCmdDialog::SetCommand(const TransportCommand& command) {
    command_ = command;
    command_.officer = -1;
    // Every officer of the source may stand there, so the candidates take all 1500.
    std::vector<int32_t> ids(1500);
    const int32_t n = ListTransportOfficers(db_, command_.source, ids);
    // The count is clamped before the resize: a negative one would turn into a huge size, and one
    // above 1500 would add zero ids that nobody listed.
    ids.resize(static_cast<std::size_t>(std::clamp(n, 0, 1500)));
    strip_.SetOfficers(db_, ids);
}

// Without a client view nothing is created and built_ stays false, which makes Refresh, OnEvent
// and the teardown skip the controls. Panels get priority p, buttons and fields p + 2, the number
// labels p + 3 and the strip p + 4.
void CYusouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    sets_.Hold({kPanelImageSet});
    BuildPanels(panels_, kTransportPanels, a, base, p, client);
    for (int32_t k = 0; k < kGoodsCount; ++k) {
        CAbacusInput& input = inputs_[static_cast<std::size_t>(k)];
        input.Create(base + kTransportInput0 + k, p + 2, client, a, InputRect(k));
        input.SetDefaultImages();
    }
    // The labels are sprites placed in absolute coordinates, unlike the views, whose rectangles
    // are given relative to the client. The origin is therefore added to each label's position.
    const VxPoint origin = client->GetAbsolutePosition();
    // Labels 0 to 7 show the source and 8 to 15 the destination, so label 10 is good 2 at the
    // destination. Refresh addresses them by the same split.
    for (int32_t i = 0; i < 2 * kGoodsCount; ++i) {
        const VxRect r = i < kGoodsCount ? SourceLabelRect(i) : DestinationLabelRect(i - kGoodsCount);
        CImageSprite& label = labels_[static_cast<std::size_t>(i)];
        if (label.CreateSurface(a, {origin.x + r.x, origin.y + r.y}, p + 3, {r.w, r.h}, client, true)) KeepSprite(&label);
    }
    for (int32_t i = 0; i < 2; ++i) {
        CVexorMarkerNarButton& b = modes_[static_cast<std::size_t>(i)];
        b.Create(client, base + kTransportReturn + i, p + 2, kModeButtons[static_cast<std::size_t>(i)], a);
        b.SetSkin(CitySkin(i == 0 ? kReturnSkin : kEnterSkin), 2);
        b.SetText(i == 0 ? kWordReturn : kWordEnter, nullptr, 2);
        b.SetFlags(kViewToggle, true);
    }
    const std::array<const char*, 3> words = {kWordBulk, kWordAllMin, kWordAllMax};
    for (int32_t i = 0; i < 3; ++i)
        BuildTextButton(texts_[static_cast<std::size_t>(i)], client, base + kTransportBulk + i, p + 2,
                        kTextButtons[static_cast<std::size_t>(i)], words[static_cast<std::size_t>(i)], a);
    InitViewInParent(&listButton_, base + kTransportList, p + 2, client, kListButton);
    listButton_.SetImages(CitySkin(kOfficerListSkin));
    listButton_.SetVisible(true);
    listButton_.SetEnabled(strip_.Count() > 0);
    strip_.Build(client, kStripAt, p + 4, kStripVisible, a);
    // Set once all the controls exist, since it is what lets Refresh and OnEvent touch them.
    built_ = true;
    SetMode(false);
}

// Keeps the flag in the command and the pair of buttons in step, with exactly one button checked.
// With enter false, i = 0 gives (false == false), so "帰還" is checked and "入城" is not.
void CYusouCmdDialog::SetMode(bool enter) {
    command_.enterFlag = enter ? 1 : 0;
    for (int32_t i = 0; i < 2; ++i) {
        CVexorMarkerNarButton& b = modes_[static_cast<std::size_t>(i)];
        b.SetFlags(kViewChecked, (i == 1) == enter);
        b.Refresh();
    }
}

void CYusouCmdDialog::SetPanelValue(int32_t panel, const std::string& text) {
    std::string& shown = panelValues_[static_cast<std::size_t>(panel)];
    // An equal text is skipped only if the panel already has a value item. The cache starts empty,
    // so without the second test a first empty value would never be set.
    if (shown == text && panels_[static_cast<std::size_t>(panel)].HasItem(CParamView2::kValue)) return;
    shown = text;
    panels_[static_cast<std::size_t>(panel)].SetValueText(text.c_str());
}

void CYusouCmdDialog::SetLabel(int32_t label, int32_t value) {
    const std::string text = std::to_string(value);
    std::string& shown = labelTexts_[static_cast<std::size_t>(label)];
    // An empty cache entry means the label has not been drawn yet. std::to_string never returns an
    // empty text, so the first call gets past this test even for 0.
    if (shown == text) return;
    shown = text;
    CImageSprite& sprite = labels_[static_cast<std::size_t>(label)];
    if (sprite.Surface()) SetSpriteLabelText(SpriteLabel{nullptr, 2, 0, 0}, &sprite, text.c_str());
}

// Brings command_, preview_ and the controls into agreement. It can be called after any change,
// since the setters below skip what is already shown.
void CYusouCmdDialog::Refresh() {
    if (!built_) return;
    // The officer is the strip's selection; the logic cuts the amounts to his limits and
    // withdraws "入城" for a viceroy leaving his district.
    command_.officer = strip_.FirstSelected();
    // Must come before the drawing: the amounts, turns, food cost and enter flag below are read
    // from command_ after this call, and the limits and reasons from preview_.
    preview_ = PreviewTransport(db_, command_);
    for (int32_t k = 0; k < kGoodsCount; ++k) {
        CAbacusInput& input = inputs_[static_cast<std::size_t>(k)];
        const int32_t limit = preview_.limits[static_cast<std::size_t>(k)];
        const int32_t chosen = ChosenOf(command_, k);
        // The field's text is drawn again only when its amount changed.
        const bool redraw = input.Value() != static_cast<uint32_t>(chosen) || labelTexts_[static_cast<std::size_t>(k)].empty();
        // The chosen amount is passed along with the limits, so redraw is worked out above, before
        // this call could affect the comparison. The empty label text there marks the first pass,
        // where the field is drawn even for 0. A negative limit becomes 0 before the unsigned
        // cast.
        input.SetLimits(0, static_cast<uint32_t>(chosen), static_cast<uint32_t>(std::max(0, limit)));
        if (redraw) input.SetValue(static_cast<uint32_t>(chosen));
        SetButtonState(input, limit > 0, "");
        // The source label shows what would stay behind: 5000 troops with 1200 chosen give 3800.
        // This call also fills the text that the redraw test looks at on the next pass.
        SetLabel(k, CityStock(db_, command_.source, k) - chosen);
        // The destination label shows the present stock, without the amount about to arrive.
        SetLabel(kGoodsCount + k, CityStock(db_, command_.destination, k));
    }
    SetPanelValue(kPanelTarget, CityNameOf(db_, command_.destination));
    SetPanelValue(kPanelTurns, TurnsText(command_.turns));
    SetPanelValue(kPanelFoodCost, std::to_string(command_.foodCost));
    SetPanelValue(kPanelFoodLeft, std::to_string(preview_.foodLeft));
    const CPerson* officer = FindPerson(db_, command_.officer);
    SetPanelValue(kPanelOfficer, officer ? officer->GetFullName() : "");
    // A negative capacity means there is no number to show, so the panel is left blank; 0 is shown
    // as a number.
    SetPanelValue(kPanelCarryable, preview_.carryable >= 0 ? std::to_string(preview_.carryable) : "");
    // Reason 0 allows the decision and is passed on as -1; any other reason both disables the
    // button and is handed over as its explanation.
    SetDecide(preview_.decideReason == 0, preview_.decideReason == 0 ? -1 : preview_.decideReason);
    const std::string noOfficer = Text(kTransportNoOfficer);
    SetButtonState(texts_[0], preview_.bulkReason == 0, noOfficer);
    // The two buttons can also be disabled while an officer is chosen. The missing officer is then
    // not the cause, so the narration is left empty.
    SetButtonState(texts_[1], preview_.allMinimum, officer ? "" : noOfficer);
    SetButtonState(texts_[2], preview_.allMaximum, officer ? "" : noOfficer);
    SetButtonState(modes_[1], preview_.enterReason == 0, preview_.enterReason ? Text(preview_.enterReason) : "");
    // The preview may have cleared the enter flag while the button was still checked. SetMode then
    // moves the check mark back to "帰還".
    if (command_.enterFlag == 0 && modes_[1].HasFlag(kViewChecked)) SetMode(false);
}

TransportGoodsRecord CYusouCmdDialog::GoodsRecord() const {
    TransportGoodsRecord goods;
    goods.source = command_.source;
    goods.destination = command_.destination;
    goods.food = DistrictFood(db_, command_.source);
    // ChosenOf needs a command it may change, while this method is const, so the amounts are read
    // through a copy.
    TransportCommand c = command_;
    for (int32_t k = 0; k < kGoodsCount; ++k) {
        goods.stocks[static_cast<std::size_t>(k)] = CityStock(db_, command_.source, k);
        goods.chosen[static_cast<std::size_t>(k)] = ChosenOf(c, k);
    }
    return goods;
}

void CYusouCmdDialog::TakeGoods(const TransportGoodsRecord& goods) {
    // The amounts may pass this dialog's limits; the refresh cuts them back.
    for (int32_t k = 0; k < kGoodsCount; ++k) ChosenOf(command_, k) = goods.chosen[static_cast<std::size_t>(k)];
    Refresh();
}

// Clicks are told apart by their offset from the dialog's first control id. After a click
// everything is refreshed, whichever control it came from, and the base class receives the event
// in any case.
void CYusouCmdDialog::OnEvent(const ViewNotification& n) {
    const bool click = n.Is(ViewNotify::Click);
    // The end of a gesture has no branch of its own; the Refresh it triggers reads the strip's
    // selection again and so picks up a changed officer.
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && click) {
        const int32_t i = n.id - record_.clientId;
        if (i == kTransportList && listButton_.IsEnabled()) {
            strip_.RunOfficerList(record_.priority + 0x1000, OfficerCommandViews(kTransportOfficerPage));
        } else if (i == kTransportBulk && texts_[0].IsEnabled()) {
            // Run first so that GoodsRecord hands over amounts already cut to the current
            // officer's limits.
            Refresh();
            RunYusouBusshiCmdDialog(*this);
        } else if (i == kTransportAllMin && texts_[1].IsEnabled()) {
            for (int32_t k = 0; k < kGoodsCount; ++k) ChosenOf(command_, k) = 0;
        } else if (i == kTransportAllMax && texts_[2].IsEnabled()) {
            SetTransportToMaximum(db_, command_);
        } else if (i == kTransportReturn) {
            // Needs no enabled test, unlike "入城": Refresh disables only the latter.
            SetMode(false);
        } else if (i == kTransportEnter && modes_[1].IsEnabled()) {
            SetMode(true);
        } else if (i >= kTransportInput0 && i < kTransportInput0 + kGoodsCount) {
            // The entered number is cut to the field's maximum, which Refresh set from the limits:
            // with a maximum of 3000, an entry of 9999 becomes 3000.
            CAbacusInput& input = inputs_[static_cast<std::size_t>(i - kTransportInput0)];
            uint32_t value = 0;
            // A cancelled entry changes nothing.
            if (input.IsEnabled() && input.RunEntry(value, DialogAllocator()))
                ChosenOf(command_, i - kTransportInput0) = static_cast<int32_t>(std::min<uint32_t>(value, input.Maximum()));
        }
        Refresh();
        strip_.Refresh();
    } else if (built_ && notified) {
        Refresh();
    }
    CCityCmdDialog::OnEvent(n);
}

void CYusouCmdDialog::OnDecide() {
    // Renews preview_, so the test below judges the present officer and amounts and not those of
    // the last drawing.
    Refresh();
    if (preview_.decideReason != 0) return;
    // A refused question keeps the dialog open with the amounts as they are.
    if (!ConfirmTransport(db_, command_)) return;
    SetResult(1);
    ModalResult = 0;
}

// Undoes BuildControls. built_ limits the release to once per build, so a repeated call goes
// straight on to the base class.
void CYusouCmdDialog::DestroyStandardButtons() {
    if (built_) {
        strip_.Release();
        for (CVexorMarkerNarButton& b : modes_) ReleaseChild(b);
        for (CVexorStrNarButton& b : texts_) ReleaseChild(b);
        ReleaseChild(listButton_);
        for (CAbacusInput& input : inputs_) ReleaseChild(input);
        ReleasePanels(panels_);
        for (CImageSprite& s : labels_) {
            s.RemoveFromScreen();
            s.ReleaseSurface();
            s.SetParent(nullptr);
        }
        // The caches must be emptied with the controls. After a rebuild, a text left here would
        // look as if it were already shown, and its new label would stay blank.
        for (std::string& t : labelTexts_) t.clear();
        for (std::string& t : panelValues_) t.clear();
        // Drops the sprites registered through KeepSprite, whose surfaces were released above.
        ForgetSprites();
        // Comes after the controls are gone, so the image set is held for as long as they exist.
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// ---- the goods dialog ------------------------------------------------------------------------

CYusouBusshiCmdDialog::~CYusouBusshiCmdDialog() { Destroy(); }

// Must run before BuildControls, which takes the ranges and values from here. chosen_ is the
// working copy, while received_ keeps the amounts as they arrived, so that Refresh can tell
// whether anything was changed.
void CYusouBusshiCmdDialog::SetGoods(const TransportGoodsRecord& goods) {
    goods_ = goods;
    received_ = goods.chosen;
    stocks_ = goods.stocks;
    chosen_ = goods.chosen;
}

// The step of 8 leaves room for a slider's own buttons: slider 2 has the offset 32 + 16 = 48 and
// slider 3 has 56.
int32_t CYusouBusshiCmdDialog::SliderId(int32_t i) const { return record_.clientId + kGoodsSliderBase + 8 * i; }

void CYusouBusshiCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    sets_.Hold({kPanelImageSet});
    BuildPanels(panels_, kGoodsPanels, a, base, p, client);
    for (int32_t k = 0; k < kGoodsCount; ++k) {
        const std::size_t s = static_cast<std::size_t>(k);
        const VxRect r = GoodsSliderRect(k);
        sliders_[s].Create(a, SliderId(k), p + 2, client, r.x, r.y, r.w, r.h);
        // Negative numbers are raised to 0 before the cast; as an unsigned value, -1 would become
        // 4294967295 and stretch the range.
        sliders_[s].SetRange(0, static_cast<uint32_t>(std::max(0, stocks_[s])), static_cast<uint32_t>(std::max(0, chosen_[s])), true);
        inputs_[s].Create(base + kGoodsInputBase + k, p + 2, client, a, GoodsInputRect(k));
        inputs_[s].SetDefaultImages();
        inputs_[s].SetLimits(0, static_cast<uint32_t>(std::max(0, chosen_[s])), static_cast<uint32_t>(std::max(0, stocks_[s])));
        inputs_[s].SetValue(static_cast<uint32_t>(std::max(0, chosen_[s])));
    }
    BuildTextButton(all_[0], client, base + kGoodsAllMin, p + 2, kGoodsAllButtons[0], kWordAllMin, a);
    BuildTextButton(all_[1], client, base + kGoodsAllMax, p + 2, kGoodsAllButtons[1], kWordAllMax, a);
    built_ = true;
}

void CYusouBusshiCmdDialog::SetPanelValue(int32_t panel, const std::string& text) {
    std::string& shown = panelValues_[static_cast<std::size_t>(panel)];
    // An empty text is always passed on. The cache starts empty, so comparing alone would take a
    // first blank value for one already shown.
    if (shown == text && !text.empty()) return;
    shown = text;
    panels_[static_cast<std::size_t>(panel)].SetValueText(text.c_str());
}

void CYusouBusshiCmdDialog::Refresh() { Refresh(true); }

// Redraws the journey, the rows and the buttons from chosen_. Pass false when a slider caused the
// change, so that its range and knob are not set again while it is being moved.
void CYusouBusshiCmdDialog::Refresh(bool sliders) {
    if (!built_) return;
    // Only amount 0, the troops, enters the food cost; changing the other goods leaves it as it
    // is.
    const int32_t cost = TransportFoodCost(db_, goods_.destination, goods_.source, chosen_[0]);
    SetPanelValue(kPanelTarget, CityNameOf(db_, goods_.destination));
    // The turns are asked for only if both cities exist; otherwise 0 turns are shown.
    const bool path = FindCity(db_, goods_.source) && FindCity(db_, goods_.destination);
    SetPanelValue(kPanelTurns, TurnsText(path ? TransportTurnsBetweenCities(db_, goods_.destination, goods_.source) : 0));
    SetPanelValue(kPanelFoodCost, std::to_string(cost));
    // Calculated in 64 bits so the subtraction cannot overflow. The result may be negative and is
    // shown that way: 500 food at a cost of 800 gives -300.
    SetPanelValue(kPanelFoodLeft, std::to_string(static_cast<int64_t>(goods_.food) - cost));
    bool changed = false, any = false, belowStock = false;
    for (int32_t k = 0; k < kGoodsCount; ++k) {
        const std::size_t s = static_cast<std::size_t>(k);
        SetPanelValue(kGoodsFirstRowPanel + k, std::to_string(static_cast<int64_t>(stocks_[s]) - chosen_[s]));
        CAbacusInput& input = inputs_[s];
        if (input.Value() != static_cast<uint32_t>(chosen_[s])) input.SetValue(static_cast<uint32_t>(chosen_[s]));
        // A field with no stock stays enabled while an amount is chosen, so that the amount can
        // still be taken back.
        SetButtonState(input, chosen_[s] > 0 || stocks_[s] > 0, "");
        if (sliders && sliders_[s].Value() != static_cast<uint32_t>(chosen_[s]))
            sliders_[s].SetRange(0, static_cast<uint32_t>(std::max(0, stocks_[s])), static_cast<uint32_t>(chosen_[s]), true);
        changed = changed || chosen_[s] != received_[s];
        any = any || chosen_[s] != 0;
        belowStock = belowStock || chosen_[s] < stocks_[s];
    }
    // Deciding needs a difference from the received amounts. Raising 1000 to 1200 enables the
    // button, and going back to 1000 disables it again.
    SetDecide(changed, -1);
    // "全最小" is offered while some amount is not 0, and "全最大" while some amount is below its stock,
    // so neither is enabled when it would change nothing.
    SetButtonState(all_[0], any, "");
    SetButtonState(all_[1], belowStock, "");
}

// A slider or number field ends the handling with its own return; the two bulk buttons and all
// other events go on to the base class.
void CYusouBusshiCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t i = n.id - record_.clientId;
        for (int32_t k = 0; k < kGoodsCount; ++k) {
            const std::size_t s = static_cast<std::size_t>(k);
            if (n.id == SliderId(k)) {
                // The slider moved: its value is the amount; the slider keeps its knob.
                chosen_[s] = static_cast<int32_t>(sliders_[s].Value());
                Refresh(false);
                return;
            }
            if (i == kGoodsInputBase + k) {
                uint32_t value = 0;
                if (inputs_[s].IsEnabled() && inputs_[s].RunEntry(value, DialogAllocator())) {
                    // The stock is the only bound here, so with 40 in stock an entry of 100
                    // becomes 40. The officer's limits are applied later, when the transport
                    // dialog takes the amounts.
                    chosen_[s] = static_cast<int32_t>(std::min<uint32_t>(value, static_cast<uint32_t>(std::max(0, stocks_[s]))));
                    Refresh(true);
                }
                return;
            }
        }
        if (i == kGoodsAllMin && all_[0].IsEnabled()) {
            chosen_.fill(0);
            Refresh(true);
        } else if (i == kGoodsAllMax && all_[1].IsEnabled()) {
            // Takes the whole stock of every good, even beyond what the officer can carry; the
            // refresh in TakeGoods cuts it back.
            chosen_ = stocks_;
            Refresh(true);
        }
    }
    CCityCmdDialog::OnEvent(n);
}

void CYusouBusshiCmdDialog::OnDecide() {
    // The edits reach goods_ only here, so after a cancel it still holds the amounts as received.
    goods_.chosen = chosen_;
    SetResult(1);
    ModalResult = 0;
}

void CYusouBusshiCmdDialog::DestroyStandardButtons() {
    if (built_) {
        for (CVexorStrNarButton& b : all_) ReleaseChild(b);
        for (CSliderView& s : sliders_) ReleaseChild(s);
        for (CAbacusInput& input : inputs_) ReleaseChild(input);
        ReleasePanels(panels_);
        for (std::string& t : panelValues_) t.clear();
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// Hides the transport dialog while the goods dialog runs and shows it again afterwards. The inner
// block ends the goods dialog's lifetime before that happens.
void RunYusouBusshiCmdDialog(CYusouCmdDialog& transport) {
    transport.SetVisible(false);
    {
        CYusouBusshiCmdDialog goods(transport.Db());
        CommandDialogShape shape;
        shape.width = kGoodsDialogWidth;
        shape.height = kGoodsDialogHeight;
        shape.screenId = kGoodsDialogScreen;
        SetUpCommandDialog(goods, shape, nullptr, nullptr, kGoodsControlBase);
        // Above the transport dialog.
        DialogCreateRecord record = goods.Record();
        record.priority = transport.Record().priority + 0x10000;
        // The record is set up a second time because its priority was changed after
        // SetUpCommandDialog had filled it.
        goods.Setup(record);
        goods.SetGoods(transport.GoodsRecord());
        goods.SetStyle(kDialogDecide | kDialogCancel);
        TransportGoodsRecord edited;
        // The amounts are taken over only if both calls answer 1. After a cancel the transport
        // command keeps its earlier amounts.
        if (goods.DoModal(nullptr) == 1 && goods.GetGoods(edited) == 1) transport.TakeGoods(edited);
        goods.Destroy();
    }
    transport.SetVisible(true);
}

// ---- the runner ------------------------------------------------------------------------------

int32_t RunYusouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                          int32_t source) {
    std::array<int32_t, 40> targets{};
    // With no reachable destination the command ends with 0 before any window appears.
    const int32_t count = ListTransportTargetCities(db, source, targets);
    if (count <= 0) return 0;
    // Each pass is one choice of a destination and one transport dialog. Cancelling the dialog
    // returns to the list, and cancelling the list ends the command.
    for (;;) {
        // The destinations, fewest transport turns from the source first.
        std::vector<ListItem> rows;
        // The rows are built anew on each pass, so a selection mark from an earlier pass cannot be
        // mistaken for a new choice. Ids that name no city are left out.
        for (int32_t i = 0; i < count; ++i)
            if (const CCity* c = FindCity(db, targets[static_cast<std::size_t>(i)])) rows.push_back(ListItem{c, 1, 0});
        int32_t destination = -1;
        {
            // The source is the reference city only while the list is open; the scope ends with
            // this block, before the transport dialog is created. The list code is likewise pushed
            // and removed around the selection.
            const ListReferenceScope scope(ListReferenceScope::WithReferenceCity(source));
            GetListContextHolder().PushCode(kTransportDestinationListCode);
            ListSelectionRequest request;
            request.items = rows;
            request.code = kTransportCityListKind;
            request.selectionMode = kSingleChoice;
            request.displayKind = kDisplayChooseByClick;
            request.priority = kCommandDialogPriority + 0x1000;
            const int answer = RunListSelection(request);
            GetListContextHolder().RemoveCode(kTransportDestinationListCode);
            if (answer > 0)
                for (const ListItem& r : rows)
                    if (r.selected && r.record) {
                        destination = static_cast<const CCity*>(r.record)->GetId();
                        break;
                    }
        }
        // Still -1 if the list was cancelled or no row was marked.
        if (destination < 0) return 0;
        CYusouCmdDialog dialog(db);
        CommandDialogShape shape;
        shape.width = kTransportDialogWidth;
        shape.height = kTransportDialogHeight;
        shape.screenId = kTransportDialogScreen;
        shape.helpTopic = kTransportHelpTopic;
        // The first function gives the new dialog its journey, with only the two cities set; the
        // second executes the command the dialog hands back. The result is 0 when nothing was
        // decided.
        const int32_t decided = RunMadeCommandDialog(
            dialog, shape, viewAllocator, secondAllocator,
            [&](CYusouCmdDialog& d) {
                TransportCommand command;
                command.source = source;
                command.destination = destination;
                d.SetCommand(command);
            },
            [&](const TransportCommand& command) { ExecuteTransportCommand(db, command); }, nullptr, kTransportControlBase);
        if (decided != 0) return 1;
        // A closing program ends the command instead of reopening the list.
        if (IsQuitting()) return 0;
    }
}

void InstallTransportCommand() {
    // The table's key is used as the source city. The runner's result is dropped, as this callback
    // returns nothing.
    SetCommandRunner(kTransportCommandRow, [](CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap,
                                              int32_t key) { RunYusouCmdDialog(db, viewAllocator, heap, key); });
}

void RemoveTransportCommand() { SetCommandRunner(kTransportCommandRow, nullptr); }
