/*
 * Builds and runs a screen of panels, buttons, marker cells and a hint line whose memory comes
 * from one arena. Setup makes the parts and leaves them hidden, ShowPartsOf chooses what is seen,
 * and ReleaseParts undoes Setup. Clicks and keys pass an input gate and end in Dispatch or
 * HandleKey, which open a panel, call an installed hook or write a request for others to carry
 * out. RefreshButtons and RefreshCityPanels bring the looks in line with the game data and do
 * nothing while there is no current city.
 */
#include "strategy/screen/MainScreenBase.h"

#include "strategy/screen/CityGuide.h"

#include "frame/DisplayMode.h"

#include <algorithm>
#include <cstring>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextStyle.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "strategy/commands/plans/StratagemProposals.h"
#include "strategy/screen/ScreenCommon.h"
#include "strategy/screen/ScreenPanels.h"
#include "strategy/screen/SecretPlanPanel.h"
#include "ui/widgets/Balloon.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// Actions supplied from outside this screen. An empty entry is allowed: RefreshButtons disables
// the button that needs it, and Dispatch does nothing for it.
MainScreenHooks g_hooks;

constexpr int32_t kButtonPriority = 2048;
constexpr int32_t kHintPriority = 2049;
constexpr uint32_t kTickLimitMs = 300;

// Messages of the buttons' narrations.
constexpr int32_t kMsgDefaultHint = 10182;
constexpr int32_t kMsgStratagem = 10184;
constexpr int32_t kMsgPlanIdle = 10185;
constexpr int32_t kMsgPlanRunning = 10186;
constexpr std::array<int32_t, 5> kMsgCategories{10187, 10191, 10194, 10198, 10203};  // buttons 16-20
constexpr int32_t kMsgEndTurn = 10207;
constexpr int32_t kMsgPlanMap = 10271;

bool MessageWindowOpen() {
    const CMesWin* w = GetMessageWindow();
    return w && w->IsOpen();
}


// Moves a rectangle given relative to an anchor to the anchor's own coordinates; only the anchor's
// corner counts, so {100, 50, ...} and {5, 8, 56, 36} give {105, 58, 56, 36}.
VxRect Offset(const VxRect& anchor, const VxRect& r) { return {anchor.x + r.x, anchor.y + r.y, r.w, r.h}; }

// The running plan of a force: the turns-left field positive.
bool HasRunningPlan(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f && f->Get(ForceField::hisakuTurns) > 0;
}

int32_t PlayerDistrictForce(CGameData& db) {
    const CDistrict* d = GetPlayerDistrict(db);
    return d ? d->Get(DistrictField::force) : -1;
}

bool PlayerDistrictHasCity(CGameData& db) {
    const CDistrict* d = GetPlayerDistrict(db);
    return d && d->GetCityCount() > 0;
}

}  // namespace

// Replaces the whole set at once. Buttons already on the screen follow at the next RefreshButtons.
void SetMainScreenHooks(const MainScreenHooks& hooks) { g_hooks = hooks; }
const MainScreenHooks& GetMainScreenHooks() { return g_hooks; }

std::string MainScreenMessage(CGameData& db, int32_t id) { return RuleRequestText(db, RuleRequest(id)); }

// ---- COneLineHint ------------------------------------------------------------------

bool COneLineHint::Create(zngl::IMemoryAllocator* allocator, VxPoint position, int32_t priority, CView* parent) {
    created_ = sprite_.CreateSurface(allocator, position, priority, kHintLineSize, parent) != 0;
    return created_;
}

void COneLineHint::Release() {
    sprite_.ReleaseSurface();
    created_ = false;
}

// Draws a text on the line's surface, or the default text when the given one is empty. Null
// changes nothing. The text is copied first, cut to the buffer less its terminator, so the caller
// may pass a temporary string.
void COneLineHint::SetText(const char* text) {
    if (!text) return;
    word_ = 0;
    const char* shown = text[0] ? text : defaultText_.data();
    std::size_t n = 0;
    while (shown[n] && n + 1 < shown_.size()) ++n;
    std::memcpy(shown_.data(), shown, n);
    shown_[n] = '\0';
    CVexorSurface* s = sprite_.OwnSurface();
    // Without a surface the text is still kept in shown_, but nothing is drawn.
    if (!s) return;
    s->Clear();
    CTextArea area;
    area.InitOnSurface(s);
    area.ApplyTextStyle(kPanelTextStyle);
    area.SetFontSize(0);
    area.DrawTextAt(2, 0, shown_.data(), 0);
    MarkSurfaceWritten(*s);
    sprite_.SetSourceRect({0, 0, s->width, s->height});
    sprite_.Invalidate();
}

// Sets the text that SetText falls back on; the line itself changes only with the next SetText.
// Null leaves the default empty.
void COneLineHint::SetDefaultText(const char* text) {
    defaultText_.fill('\0');
    if (!text) return;
    // Whole characters only: a lead byte whose trail byte would not fit is left out.
    std::size_t n = 0;
    while (text[n]) {
        const auto c = static_cast<unsigned char>(text[n]);
        // These are the lead byte ranges of Shift-JIS, where such a byte and the one after it form
        // one character.
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // A lead byte directly before the terminator counts as one byte, otherwise the walk would
        // step over the end of the text.
        const std::size_t len = lead && text[n + 1] ? 2 : 1;
        // One byte stays free for the terminator that the fill above has already written. In a
        // buffer of 8, six single bytes and a two-byte character would need 6 + 2 = 8, more than
        // 7, so the character is dropped whole.
        if (n + len > defaultText_.size() - 1) break;
        n += len;
    }
    std::memcpy(defaultText_.data(), text, n);
}

void COneLineHint::SetPosition(VxPoint p) { sprite_.SetPosition(p.x, p.y); }

// ---- CMainScreenButton ---------------------------------------------------------------

void CMainScreenButton::BindImages(const std::array<int32_t, kButtonStates>& ids) {
    SetImages(ids);
    // The pictures stay what they were when the button was made.
    imageIds_.fill(-1);
}

// Makes the button the owner of the given surfaces. Its earlier ones are freed first, while the
// ownership flag still describes them; the flag is set again only once the new ones are in place.
// The caller must not delete the surfaces afterwards. An entry may be null, as MakeButton passes
// null for a state it could not create.
void CMainScreenButton::TakeStateSurfaces(const std::array<CVexorSurface*, kButtonStates>& surfaces) {
    FreeOwnedStates();
    SetFlags(kViewOwnsImages, false);
    for (int n = 0; n < kButtonStates; ++n) SetStateSurface(n, surfaces[static_cast<std::size_t>(n)], nullptr);
    SetFlags(kViewOwnsImages, true);
    imageIds_.fill(-1);
    Refresh();
}

// ---- CTacMainBase --------------------------------------------------------------------

CTacMainBase::CTacMainBase(CGameData& db) : db_(db) {}

CTacMainBase::~CTacMainBase() { ReleaseParts(); }

// Returns null for an index out of range and for a button that was not made, such as a city view
// button on another screen. Loops over the whole index range rely on this and test the result.
CMainScreenButton* CTacMainBase::Button(int32_t index) {
    return index >= 0 && index < kMainScreenButtons && made_[static_cast<std::size_t>(index)]
               ? &buttons_[static_cast<std::size_t>(index)]
               : nullptr;
}
const CMainScreenButton* CTacMainBase::Button(int32_t index) const {
    return const_cast<CTacMainBase*>(this)->Button(index);
}

CVexorSurface* CTacMainBase::PanelSurface(int32_t slot) const {
    return slot >= 0 && slot < 5 ? panels_[static_cast<std::size_t>(slot)].OwnSurface() : nullptr;
}

// Takes the widget image sets once, however often it is called, and only after Setup. ReleaseParts
// gives them back through the same flag.
void CTacMainBase::HoldWidgetSkins() {
    if (!widgetSetsHeld_ && allocator_) widgetSetsHeld_ = AcquireImageSets6To9(1) != 0;
}

const CommandReason& CTacMainBase::ReasonOf(int32_t index) const {
    // Static, so that the reference returned for a bad index stays valid after the call.
    static const CommandReason kEmpty;
    return index >= 0 && index < kMainScreenButtons ? reasons_[static_cast<std::size_t>(index)] : kEmpty;
}

// Builds the screen the first time and returns 1, or 0 when there is no allocator or no arena. A
// further call on a built screen only takes the new city and turn flag and refreshes; it neither
// rebuilds the parts nor changes which of them are shown.
int32_t CTacMainBase::Setup(int32_t city, int32_t playerTurn, zngl::IMemoryAllocator* allocator) {
    playerTurn_ = playerTurn;
    if (allocator_) {
        currentCity_ = city;
        RefreshCityPanels();
        RefreshButtons();
        return 1;
    }
    if (!allocator) return 0;
    // Setup does not switch input on again, so keys and clicks are ignored until inputEnabled_ is
    // set.
    inputEnabled_ = 0;
    cursor_ = {0, 0};
    arena_ = allocator->Allocate(kMainScreenArenaBytes, zngl::kGameTag);
    if (!arena_) {
        GetErrLog().Write("the main screen's 30 MiB arena could not be had\n");
        return 0;
    }
    // The screen's two sets stay decoded between openings (the city view opens and closes
    // over the main screen many times a month): a later opening reads and unpacks nothing.
    KeepImageSetDecoded(kImageSetMainScreen);
    KeepImageSetDecoded(kImageSetMainScreenButtons);
    LoadImageSet(kImageSetMainScreen);
    LoadImageSet(kImageSetMainScreenButtons);
    // From here on allocator_ also marks the screen as built: the repeat test above, SetHint and
    // ReleaseParts go by it. It is set after the arena is secured, so a failed Setup can simply be
    // tried again.
    allocator_ = allocator;
    // The parts made below take their memory from this heap inside the arena, which is why they
    // must be released before the arena is.
    heap_.Initialize(arena_, kMainScreenArenaBytes, 4, 4, 16);
    currentCity_ = city;
    const VxPoint display = screen::DisplaySize();
    CView::Setup(&heap_, static_cast<int32_t>(MakeControlIdOfIndex(kMainScreenControlGroup, kMainScreenWindowIndex)),
                 kMainScreenPriority, {0, 0, display.x, display.y}, nullptr);
    SetFlags(kViewShown, false);
    request_ = MainScreenRequest{};
    // The five panel frames.
    for (std::size_t slot = 0; slot < kPanelAnchors.size(); ++slot) {
        const VxRect r = GetMainScreenAnchor(kPanelAnchors[slot]);
        panels_[slot].CreateSurface(&heap_, {r.x, r.y}, kPanelPriority, {r.w, r.h}, this, true);
        panels_[slot].SetVisible(false);
    }
    // With a city, RefreshCityPanels below draws the panels whole.
    if (currentCity_ < 0) DrawPanelBackgrounds(*this);
    // The command frame: one surface serves its six looks.
    {
        const VxPoint size = GetCommandFrameSize();
        commandFrameSurface_ = NewSurface(&heap_);
        // If the surface cannot be created, it is deleted and all states of the frame get null
        // instead.
        if (commandFrameSurface_ && !commandFrameSurface_->Create(size.x, size.y, &heap_)) {
            DeleteSurface(commandFrameSurface_);
            commandFrameSurface_ = nullptr;
        }
        commandFrame_.SetAllocator(&heap_);
        InitViewInParent(&commandFrame_, 0, kButtonPriority, this, {0, 0, size.x, size.y});
        std::array<CVexorSurface*, kButtonStates> surfaces{};
        std::array<VxRect, kButtonStates> rects{};
        // Since the states share one surface, the screen keeps the pointer itself and deletes it
        // once in ReleaseParts.
        surfaces.fill(commandFrameSurface_);
        rects.fill({0, 0, size.x, size.y});
        commandFrame_.SetStateSurfaces(surfaces, rects);
        commandFrame_.SetFlags(kViewAlphaHitTest, true);
        commandFrame_.SetSounds(-1, -1);
        commandFrame_.SetVisible(false);
        commandFrame_.SetInputEnabled(false);
    }
    MakeButtons();
    // The stored view mode; a value outside 0-2 is stored back as 0.
    int32_t mode = GetViewModeOption();
    if (mode < 0 || mode >= kViewModes) {
        mode = 0;
        SetViewModeOption(0);
    }
    viewMode_ = mode;
    if (groupMade_)
        if (CMainScreenButton* tab = Button(8 + mode)) viewModeGroup_.SelectButton(tab, false);
    // The left column's marker cells.
    {
        const VxRect anchor = GetMainScreenAnchor(2);
        bool ok = true;
        for (int32_t which = 0; which < 2; ++which)
            for (int32_t cell = 0; cell < kMarkerCells; ++cell) {
                CMarkerView2& m = markers_[static_cast<std::size_t>(which)][static_cast<std::size_t>(cell)];
                // Create stands before && ok, so the remaining cells are still made after one has
                // failed.
                ok = m.Create(Offset(anchor, MarkerCellRect(cell)), &heap_, 0,
                              which == 0 ? kFirstMarkerPriority : kSecondMarkerPriority,
                              which == 0 ? kImageTechStateFirst : kImageTechHighlight, this) && ok;
                m.SetActive(false);
            }
        markersMade_ = true;
        (void)ok;
    }
    cityPanel_.Create(db_, &heap_, this);
    cityPanel_.SetVisible(false);
    subCommand_.Create(this, {0, 0, GetCommandFrameSize().x, GetCommandFrameSize().y}, kButtonPriority, &heap_);
    // The hint line and its default text.
    {
        const VxRect a0 = GetMainScreenAnchor(0);
        hint_.Create(&heap_, {a0.x + kHintLineOrigin.x, a0.y + kHintLineOrigin.y}, kHintPriority, this);
        if (playerTurn_) {
            RuleRequest r;
            MakeMessageObj3(r, kMsgDefaultHint, OfficerRecord(GetPlayerRulerId(db_)), kNoRecord, kNoRecord);
            hint_.SetDefaultText(RuleRequestText(db_, r).c_str());
        } else {
            hint_.SetDefaultText("");
        }
        hint_.SetText("");
        hint_.SetVisible(false);
    }
    // A fresh start for Tick: the time spent in Setup does not count as elapsed for the effects.
    lastTick_ = platform::NowMs();
    ticked_ = false;
    // Nothing shows before the screen is opened and its parts are chosen.
    ShowPartsOf(0, 0, 0, 0, 0);
    RefreshCityPanels();
    RefreshButtons();
    return 1;
}

// The group must be made before the buttons, because the three view mode tabs become its children.
bool CTacMainBase::MakeButtons() {
    const VxRect a2 = GetMainScreenAnchor(2);
    groupMade_ = viewModeGroup_.Init(3, &heap_, kButtonPriority, a2, this);
    bool ok = true;
    for (const MainScreenButtonShape& shape : MainScreenButtons()) ok = MakeButton(shape) && ok;
    LayoutSubCommandButtons();
    return ok;
}

// Makes one button from its table entry. Entries that this screen does not use return true, since
// leaving them out is no failure; the sub-command buttons are left to LayoutSubCommandButtons.
bool CTacMainBase::MakeButton(const MainScreenButtonShape& shape) {
    const auto i = static_cast<std::size_t>(shape.index);
    if (shape.pattern == ButtonImagePattern::None || shape.anchor < 0) return true;
    if (shape.owner == ButtonOwner::CityViewOnly && !IsCityView()) return true;
    const bool subCommand = shape.index >= 22 && shape.index <= 38;
    const bool tab = shape.index >= 8 && shape.index <= 10;
    if (subCommand) return true;  // laid out from the command table
    CMainScreenButton& b = buttons_[i];
    b.SetAllocator(&heap_);
    const VxRect anchor = GetMainScreenAnchor(shape.anchor);
    // Tabs normally belong to the group and keep coordinates relative to it. If the group could
    // not be made, they hang on the screen directly and need the anchor added.
    CView* parent = tab && groupMade_ ? static_cast<CView*>(&viewModeGroup_) : this;
    const VxRect rect = tab && groupMade_ ? shape.rect : Offset(anchor, shape.rect);
    InitViewInParent(&b, static_cast<int32_t>(MakeControlIdOfIndex(kMainScreenControlGroup, shape.index)),
                     kButtonPriority, parent, rect);
    b.SetFlags(kViewAlphaHitTest, true);
    if (shape.pattern == ButtonImagePattern::Composed) {
        std::array<CVexorSurface*, kButtonStates> states{};
        // Each state gets its own surface, which passes to the button below. One that cannot be
        // created is deleted and its state stays null.
        for (int n = 0; n < kButtonStates; ++n) {
            CVexorSurface* s = NewSurface(&heap_);
            if (s && s->Create(shape.rect.w, shape.rect.h, &heap_)) {
                BuildSecretPlanButtonState(n, s);
                states[static_cast<std::size_t>(n)] = s;
            } else {
                DeleteSurface(s);
            }
        }
        b.TakeStateSurfaces(states);
    } else {
        b.BindImages(ButtonStateImages(shape));
    }
    made_[i] = true;
    if (tab && groupMade_) viewModeGroup_.AddButton(&b);
    // Starts hidden; ShowPartsOf shows it only with the left column and a current city.
    if (shape.index == 13) {
        b.SetVisible(false);
        b.SetInputEnabled(false);
    }
    return true;
}

// Places the sub-command buttons in a row at anchor 0, from the command table plus the three
// entries 36 to 38, which exist in the city view only. They are made hidden and without input.
void CTacMainBase::LayoutSubCommandButtons() {
    const VxRect a0 = GetMainScreenAnchor(0);
    struct Place {
        int32_t index, x, width, image;
    };
    std::vector<Place> places;
    for (const CommandRow& row : CommandTable()) places.push_back({row.index, row.x, row.width, row.image});
    places.push_back({36, 5, 56, 56});
    places.push_back({37, 71, 56, 60});
    places.push_back({38, 132, 56, 64});
    for (const Place& p : places) {
        if (p.index >= 36 && !IsCityView()) continue;
        CMainScreenButton& b = buttons_[static_cast<std::size_t>(p.index)];
        b.SetAllocator(&heap_);
        InitViewInParent(&b, static_cast<int32_t>(MakeControlIdOfIndex(kMainScreenControlGroup, p.index)),
                         kButtonPriority + 1, this, {a0.x + p.x, a0.y, p.width, 36});
        b.SetFlags(kViewAlphaHitTest, true);
        b.BindImages(StandardStateImages(p.image));
        b.SetVisible(false);
        b.SetInputEnabled(false);
        made_[static_cast<std::size_t>(p.index)] = true;
    }
}

// Takes each button out of the group, its parent and the display manager before releasing it, so
// that none of them keeps a pointer to a released view. made_ is cleared as it goes, so a second
// call finds nothing to do.
void CTacMainBase::ReleaseButtons() {
    CVexorDisplayManager* d = GetDisplayManager();
    for (int32_t i = 0; i < kMainScreenButtons; ++i) {
        if (!made_[static_cast<std::size_t>(i)]) continue;
        CMainScreenButton& b = buttons_[static_cast<std::size_t>(i)];
        if (groupMade_ && i >= 8 && i <= 10) viewModeGroup_.RemoveButton(&b);
        if (CView* p = b.Parent()) p->RemoveChild(&b);
        if (d) d->ForgetView(&b);
        b.Release();
        made_[static_cast<std::size_t>(i)] = false;
    }
}

// Undoes Setup and leaves the object ready for another one. Without a successful Setup, or when
// called twice, it returns at once, which is why the destructor can call it without a test.
void CTacMainBase::ReleaseParts() {
    if (!allocator_) return;
    HideTooltipBalloon();
    if (IsOpen()) CWindow::Close();
    // The buttons go before the group, because removing the tabs still uses it.
    ReleaseButtons();
    CVexorDisplayManager* d = GetDisplayManager();
    if (markersMade_) {
        for (auto& row : markers_)
            for (CMarkerView2& m : row) {
                RemoveChild(&m);
                if (d) d->ForgetView(&m);
                m.Release();
            }
        markersMade_ = false;
    }
    for (CImageSprite& p : panels_) p.ReleaseSurface();
    RemoveChild(&commandFrame_);
    if (d) d->ForgetView(&commandFrame_);
    commandFrame_.Release();
    // Deleted only after the frame that shows it has been released.
    DeleteSurface(commandFrameSurface_);
    commandFrameSurface_ = nullptr;
    hint_.Release();
    for (CEffectAnime*& e : effects_) {
        if (e) e->Stop();
        e = nullptr;
    }
    RemoveChild(&cityPanel_);
    cityPanel_.Release();
    subCommand_.ReleaseParts();
    if (groupMade_) {
        RemoveChild(&viewModeGroup_);
        if (d) d->ForgetView(&viewModeGroup_);
        viewModeGroup_.Release();
        groupMade_ = false;
    }
    ReleaseSprite();
    if (d) d->ForgetView(this);
    ReleaseImageSet(kImageSetMainScreenButtons);
    ReleaseImageSet(kImageSetMainScreen);
    if (widgetSetsHeld_) AcquireImageSets6To9(0);
    widgetSetsHeld_ = false;
    // Parts first, then the heap, then the arena: the parts' memory lies in the heap and the heap
    // lies in the arena, so any earlier step would pull storage from under objects still being
    // released.
    heap_.Clear();
    heap_.Detach();
    allocator_->Free(arena_);
    arena_ = nullptr;
    allocator_ = nullptr;
    openCategory_ = -1;
}

void CTacMainBase::Open() {
    CWindow::Open();
    cityPanel_.SetVisible(false);
}

void CTacMainBase::Close() { CWindow::Close(); }

void CTacMainBase::SetVisible(bool on) {
    // Must be set before ShowPartsOf, which combines it with the choice for each part. When
    // hiding, the choices are not touched, so a later SetVisible(true) brings back the same parts.
    shown_ = on;
    if (!on) {
        for (CImageSprite& p : panels_) p.SetVisible(false);
        commandFrame_.SetVisible(false);
    }
    CView::SetVisible(on);
    // Children follow the flag; the parts keep what ShowParts chose for them.
    if (on) ShowPartsOf(topShown_, leftShown_, rightShown_, 0, bottomShown_);
}

// Stores which of the four areas are wanted and applies that to buttons, cells and panels. The
// choice is kept even while the screen is hidden. The fourth argument is not used. A call also
// closes the command panel and the city panel, so they have to be opened after it.
void CTacMainBase::ShowPartsOf(int32_t top, int32_t left, int32_t right, int32_t, int32_t bottom) {
    topShown_ = top != 0;
    leftShown_ = left != 0;
    rightShown_ = right != 0;
    bottomShown_ = bottom != 0;
    const bool spectator = IsSpectatorMode();
    const bool plan = HasRunningPlan(db_, PlayerDistrictForce(db_));
    for (int32_t i = 0; i < kMainScreenButtons; ++i) {
        CMainScreenButton* b = Button(i);
        if (!b) continue;
        // The rule depends on the index. With bottom and right wanted on the player's turn outside
        // spectator mode, 0 to 3 show and 4 to 7 do not; for a spectator it is 3 to 7 that show.
        // Button 15 also needs a running plan.
        bool on = bottom != 0;
        if (i <= 2) on = bottom && right && !spectator && playerTurn_;
        else if (i == 3) on = bottom && right;
        else if (i <= 7) on = bottom && right && spectator;
        else if (i <= 10) on = left != 0;
        else if (i == 13) on = left != 0 && currentCity_ >= 0;
        else if (i == 14 || (i >= 16 && i <= 21)) on = bottom && playerTurn_;
        else if (i == 15) on = bottom && playerTurn_ && plan;
        else if (i == 39) on = bottom && IsCityGuideOffered(currentCity_);
        b->SetVisible(on && shown_);
        // Input follows the choice alone, not shown_, so it is already right when the screen
        // becomes visible.
        b->SetInputEnabled(on);
    }
    for (auto& row : markers_)
        for (CMarkerView2& m : row) m.SetVisible(left != 0 && shown_);
    panels_[kPanelTopBar].SetVisible(top && shown_);
    panels_[kPanelLeftColumn].SetVisible(left && shown_);
    panels_[kPanelRight].SetVisible(right && !spectator && playerTurn_ && shown_);
    panels_[kPanelBottomRight].SetVisible(right && spectator && !playerTurn_ && shown_);
    panels_[kPanelBottom].SetVisible(bottom && playerTurn_ && shown_);
    CloseCommandPanel();
    cityPanel_.SetVisible(false);
    if (!bottom) HideTooltipBalloon();
    hint_.SetVisible(bottom && shown_);
    OnPartsShown(shown_);
}

// Tests the panels' anchor rectangles, and a hidden panel does not count.
bool CTacMainBase::IsOverShownPanel(VxPoint p) const {
    for (std::size_t slot = 0; slot < panels_.size(); ++slot)
        if (panels_[slot].IsVisible() && IsPointInRect(GetMainScreenAnchor(kPanelAnchors[slot]), p)) return true;
    return false;
}

// True when the current city lies in a ruler's district; a missing city or district record gives
// false.
bool CTacMainBase::CurrentCityIsLed() const {
    const CCity* city = FindCity(db_, currentCity_);
    const CDistrict* d = city ? FindDistrict(db_, city->Get(CityField::district)) : nullptr;
    return d && d->IsRulerDistrict();
}

// Recomputes which buttons can be used, with their narrations and some pictures. Each narration
// has two texts, one for the enabled button and one that gives the reason when it is disabled. It
// ends by closing the command panel, so a refresh must not run while that panel should stay open.
void CTacMainBase::RefreshButtons() {
    if (currentCity_ < 0) return;
    const auto narrate = [&](int32_t index, const std::string& enabled, const char* disabled) {
        if (CMainScreenButton* b = Button(index)) b->SetNarrations(enabled.c_str(), disabled);
    };
    // End turn.
    if (CMainScreenButton* b = Button(21)) {
        narrate(21, MainScreenMessage(db_, kMsgEndTurn), "");
        b->SetEnabled(EndTurnLockWord == 0);
    }
    const int32_t playerCity = GetPlayerCityId(db_);
    // The stratagem command.
    if (CMainScreenButton* b = Button(15)) {
        CommandReason& reason = reasons_[15];
        // Reset before the check, because the check may be skipped and would then leave the reason
        // of an earlier refresh standing.
        SetCommandReasonText(reason, "");
        bool on = false;
        if (PlayerDistrictHasCity(db_) && g_hooks.runStratagemCommand) {
            StratagemProposalState state;
            on = CheckKensakuCommand(db_, GetPlayerForceId(db_), playerCity, state, &reason) != 0;
        }
        b->SetEnabled(on);
        narrate(15, MainScreenMessage(db_, kMsgStratagem), reason.text.data());
    }
    // The secret plan.
    if (CMainScreenButton* b = Button(14)) {
        CommandReason& reason = reasons_[14];
        SetCommandReasonText(reason, "");
        const bool running = HasRunningPlan(db_, PlayerDistrictForce(db_));
        // The check runs even while a plan is running, as it also fills the reason. A running plan
        // keeps the button usable although a new one could not be started.
        const bool check = g_hooks.secretPlanActivationCheck &&
                           g_hooks.secretPlanActivationCheck(db_, playerCity, &reason) != 0;
        b->SetEnabled(g_hooks.secretPlanButton && PlayerDistrictHasCity(db_) && (check || running));
        narrate(14, MainScreenMessage(db_, running ? kMsgPlanRunning : kMsgPlanIdle), reason.text.data());
        // A running plan shows its panel on the button (which may disable it again); the
        // plain pieces otherwise.
        const int32_t force = PlayerDistrictForce(db_);
        // The panel is tried only for a running plan; if it cannot be drawn, the plain pieces are
        // built instead. Without a force record the pictures stay as they are.
        if (FindForce(db_, force) && (!running || !DrawSecretPlanPanel(db_, b, force))) {
            for (int n = 0; n < kButtonStates; ++n) BuildSecretPlanButtonState(n, b->GetStateSurface(n));
            b->Refresh();
        }
    }
    // The five categories.
    const bool led = CurrentCityIsLed();
    for (int32_t k = 0; k < 5; ++k) {
        CMainScreenButton* b = Button(16 + k);
        if (!b) continue;
        // Buttons 19 and 20 are enabled in any city; 16 to 18 need one in a ruler's district.
        b->SetEnabled(k >= 3 || led);
        narrate(16 + k, MainScreenMessage(db_, kMsgCategories[static_cast<std::size_t>(k)]),
                MainScreenMessage(db_, screen::kMsgNotLed).c_str());
    }
    // The secret-plan map: some force has a secret plan.
    {
        bool anyPlan = false;
        for (int32_t f = 0; f < kForceCount && !anyPlan; ++f)
            if (const CForce* force = FindForce(db_, f))
                anyPlan = !IsFieldNone(ForceField::activeHisaku, force->Get(ForceField::activeHisaku));
        const std::string text = MainScreenMessage(db_, kMsgPlanMap);
        // Two buttons for one action: ShowPartsOf offers 2 to the player and 7 to a spectator.
        for (int32_t index : {2, 7}) {
            if (CMainScreenButton* b = Button(index)) {
                b->SetEnabled(anyPlan && g_hooks.openSecretPlanMap);
                narrate(index, text, "");
            }
        }
    }
    // Buttons whose actions other screens bring: enabled once their action is installed.
    const std::pair<int32_t, MainScreenActionFn> slots[] = {
        {0, g_hooks.openInfoWindow},  {6, g_hooks.openInfoWindow}, {1, g_hooks.openSystemWindow},
        {4, g_hooks.openSystemWindow}, {5, g_hooks.takeOverForce},  {39, g_hooks.runCityGuide}};
    for (const auto& [index, fn] : slots)
        if (CMainScreenButton* b = Button(index)) b->SetEnabled(fn != nullptr);
    // Button 39's pictures: threatened cities and regions without advice.
    if (CMainScreenButton* b = Button(39)) {
        // The two conditions add up, giving 178, 181, 184 or 187: a threatened city whose region
        // flag is not set gets 178 + 6 + 3 = 187.
        int32_t base = 178;
        if (const CCity* city = FindCity(db_, currentCity_); city && IsCityThreatened(db_, currentCity_, city->GetForceId()))
            base += 6;
        if (!RegionFlag(CityRegion(currentCity_))) base += 3;
        // A copy, so that the shared button table keeps its own image number.
        MainScreenButtonShape shape = MainScreenButtons()[39];
        shape.image = base;
        b->BindImages(ButtonStateImages(shape));
    }
    CloseCommandPanel();
}

void CTacMainBase::RefreshCityPanels() {
    if (currentCity_ < 0) return;
    DrawPanels(-1);
}

// The backgrounds go first, since the top bar and the info column are drawn over them.
void CTacMainBase::DrawPanels(int32_t city) {
    DrawPlainPanelBackgrounds(*this);
    DrawTopBar(*this, city);
    DrawInfoColumn(*this, city);
}

int32_t CTacMainBase::InfoCity() const { return currentCity_; }

// Null is replaced here because COneLineHint::SetText returns at once on null and would leave the
// old text standing.
void CTacMainBase::SetHint(const char* text) {
    if (!allocator_) return;
    hint_.SetText(text ? text : "");
}

// ---- input ------------------------------------------------------------------------------

void CTacMainBase::OnMouseMove(VxPoint p) {
    // Hidden before the base class handles the move, so that a tooltip which the same move brings
    // up through HandleNotification is not taken away again.
    HideTooltipBalloon();
    cursor_ = p;
    CWindow::OnMouseMove(p);
}

// Closes the command panel or, if that is not open, the city panel. The press still goes on to the
// base class, so it can act on what lies under the cursor as well.
void CTacMainBase::OnLButtonDown(VxPoint p) {
    if (IsCommandPanelOpen()) {
        PlaySound(screen::kSoundClose);
        CloseCommandPanel();
    } else if (cityPanel_.IsOpen()) {
        PlaySound(screen::kSoundClose);
        cityPanel_.SetVisible(false);
    }
    CWindow::OnLButtonDown(p);
}

// A right click that closes the command panel is used up by that; any other goes on to the base
// class.
void CTacMainBase::OnRButtonUp(VxPoint p) {
    if (inputEnabled_ && IsCommandPanelOpen()) {
        PlaySound(screen::kSoundClose);
        CloseCommandPanel();
        return;
    }
    CWindow::OnRButtonUp(p);
}

void CTacMainBase::OnKeyDown(int32_t key, uint32_t) {
    if (!inputEnabled_ || MessageWindowOpen()) return;
    if (currentCity_ < 0) return;
    HandleKey(key);
}

// Reached from OnKeyDown and from a button's key notification, both of which have checked the
// input gate already. Space ends the turn only while the end turn button is shown; the side keys
// change the view mode only on the player's turn with the left column wanted.
void CTacMainBase::HandleKey(int32_t key) {
    namespace vk = platform::vk;
    const auto k = static_cast<uint32_t>(key);
    if (k == vk::Space) {
        const CMainScreenButton* end = Button(21);
        if (playerTurn_ && end && end->IsShown()) {
            CloseCommandPanel();
            cityPanel_.SetVisible(false);
            PlaySound(screen::kSoundConfirm);
            EndTurn();
        }
        return;
    }
    int32_t step = 0;
    // Going back one mode is written as two forward, so the sum never turns negative: with three
    // modes, left from 0 gives (0 + 2) % 3 = 2, and right from 2 gives (2 + 1) % 3 = 0.
    if (k == vk::Left || k == vk::KeyA) step = 2;
    if (k == vk::Right || k == vk::KeyA + ('D' - 'A')) step = 1;
    if (step == 0 || !playerTurn_ || !leftShown_) return;
    SelectViewMode((viewMode_ + step) % kViewModes);
}

// Stores the mode as an option too, from which the next Setup takes it. A mode out of range is
// ignored.
void CTacMainBase::SelectViewMode(int32_t mode) {
    if (mode < 0 || mode >= kViewModes) return;
    viewMode_ = mode;
    SetViewModeOption(mode);
    if (groupMade_)
        if (CMainScreenButton* tab = Button(8 + mode)) viewModeGroup_.SelectButton(tab, false);
    DrawInfoColumn(*this, -1);
}

void CTacMainBase::OnEvent(const ViewNotification& n) { HandleNotification(n); }

// Sorts a child's notification by kind; what passes the gate is handled here or, for a click,
// handed to Dispatch.
void CTacMainBase::HandleNotification(const ViewNotification& n) {
    const int32_t index = GetControlIndex(kMainScreenControlGroup, static_cast<uint32_t>(n.id));
    // 1. Everything but moves, entries and keys hides the balloon.
    if (!n.Is(ViewNotify::MouseMove) && !n.Is(ViewNotify::MouseEnter) && !n.Is(ViewNotify::Key)) HideTooltipBalloon();
    // 2. The gate.
    const bool spectatorButton = IsSpectatorMode() && (index == 0 || index == 1 || index == 2 || (index >= 4 && index <= 7));
    if (currentCity_ < 0 && !spectatorButton) return;
    if (!inputEnabled_ || MessageWindowOpen()) return;
    if (n.Is(ViewNotify::MouseEnter)) {
        // Moving onto another main button closes a panel of category 5, while the sub-command
        // buttons 22 to 38 leave it open because they belong to it.
        if (openCategory_ == 5 && index >= 0 && (index < 22 || index == 39)) CloseCommandPanel();
        if (cityPanel_.IsOpen() && index >= 0 && index < 40) cityPanel_.SetVisible(false);
        return;
    }
    if (n.Is(ViewNotify::MouseMove)) {
        if (index >= 0) ShowButtonTooltip(index);
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        if (!citySubMode_ && IsCommandPanelOpen()) {
            PlaySound(screen::kSoundClose);
            CloseCommandPanel();
        }
        return;
    }
    if (n.Is(ViewNotify::Key)) {
        HandleKey(n.id);
        return;
    }
    if (!n.Is(ViewNotify::Click) || index < 0 || index >= 46) return;
    // Main buttons and sub-commands close both panels before they act. Indexes 40 to 45 belong to
    // the city panel, which must stay open because Dispatch still asks it for its city.
    if (index < 40) {
        CloseCommandPanel();
        cityPanel_.SetVisible(false);
    }
    Dispatch(index);
}

// Notes the wanted city in request_ without switching to it. A city that is not the player's is
// requested all the same, but is not the one to be remembered.
void CTacMainBase::RequestCity(int32_t city) {
    request_.targetCity = city;
    const CCity* c = FindCity(db_, city);
    request_.rememberCity = c && CityIsPlayerCity(db_, *c) ? city : -1;
}

// Carries out a clicked button. Indexes without a case here, such as 11 to 13 and 36 to 38, do
// nothing.
void CTacMainBase::Dispatch(int32_t index) {
    const auto run = [&](MainScreenActionFn fn) {
        if (fn) fn(*this);
    };
    switch (index) {
        case 0: case 6: run(g_hooks.openInfoWindow); break;
        case 1: case 4: run(g_hooks.openSystemWindow); break;
        case 2: case 7: run(g_hooks.openSecretPlanMap); break;
        case 3:
            RequestCity(currentCity_);
            request_.requestFlag = 1;
            break;
        case 5: run(g_hooks.takeOverForce); break;
        case 8: case 9: case 10:
            // A click on the tab already chosen is ignored, which saves storing the option and
            // redrawing the column.
            if (viewMode_ != index - 8) SelectViewMode(index - 8);
            break;
        case 14: run(g_hooks.secretPlanButton); break;
        case 15: run(g_hooks.runStratagemCommand); break;
        case 16: OpenMilitaryPanel(); break;
        case 17: OpenCommandPanel(3, nullptr); break;
        case 18: OpenCommandPanel(2, nullptr); break;
        case 19: OpenCommandPanel(1, nullptr); break;
        case 20: OpenDomesticPanel(); break;
        case 21:
            if (!citySubMode_) EndTurn();
            break;
        case 39: run(g_hooks.runCityGuide); break;
        case 40: case 41: case 42: case 43: case 44: {
            const CityFanActionFn fns[] = {g_hooks.showCityOfficerList, g_hooks.showCityDetails,
                                           g_hooks.showCityForeignTribe, g_hooks.showCityBattlefield,
                                           g_hooks.showSecretPlanList};
            // The city is read before the panel is hidden for the action. The panel returns when
            // the action is done; with no action installed it simply stays. Index 42 takes entry
            // 42 - 40 = 2, the foreign tribe.
            const int32_t city = cityPanel_.City();
            if (CityFanActionFn fn = fns[index - 40]) {
                cityPanel_.SetVisible(false);
                fn(*this, city);
                cityPanel_.SetVisible(true);
            }
            break;
        }
        case 45: cityPanel_.SetVisible(false); break;
        default:
            if (index >= 22 && index <= 35) RunSubCommand(index);
            break;
    }
}

// Only buttons 0 to 7 and 13 have a tooltip here, and only while they take input. Button 13
// describes the current city through the installed balloon; the others show the caption from the
// button table.
void CTacMainBase::ShowButtonTooltip(int32_t index) {
    if (index != 13 && (index < 0 || index > 7)) return;
    CMainScreenButton* b = Button(index);
    if (!b || !b->HasFlag(kViewInput)) return;
    const VxRect r = b->GetAbsoluteRect();
    if (index == 13) {
        if (CBalloonInfo* balloon = InstalledBalloon()) {
            balloon->SetKind(8);
            balloon->SetSubject(FindCity(db_, currentCity_), 0);
            balloon->SetTargetRect(r.x, r.y, r.w, r.h);
            balloon->Refresh();
            balloon->SetVisible(true);
        }
        return;
    }
    ShowTooltipBalloon(r, {}, kBalloonTextKind, MainScreenButtons()[static_cast<std::size_t>(index)].caption);
}

// ---- frames -----------------------------------------------------------------------------

void CTacMainBase::OnFrame(uint32_t elapsedMs) {
    CWindow::OnFrame(elapsedMs);
    Tick();
}

// Advances the effects by the time since the last tick. The first tick after Setup counts as 0. A
// gap above 300 ms is dropped instead of made up, so after a long stall the effects go on from
// where they were: 300 still counts, 301 does not.
int32_t CTacMainBase::Tick() {
    const uint32_t now = platform::NowMs();
    const uint32_t elapsed = ticked_ ? now - lastTick_ : 0;
    lastTick_ = now;
    ticked_ = true;
    if (elapsed < kTickLimitMs + 1) UpdateEffectAnimes(elapsed);
    return 0;
}

// The panels and the hint line are sprites that have to be put on the screen one by one;
// DetachSprites must take off the same set.
void CTacMainBase::AttachSprites() {
    for (CImageSprite& p : panels_) p.AddToCurrentScreen();
    hint_.Sprite().AddToCurrentScreen();
    CWindow::AttachSprites();
}

bool CTacMainBase::DetachSprites() {
    for (CImageSprite& p : panels_) p.RemoveFromScreen();
    hint_.Sprite().RemoveFromScreen();
    return CWindow::DetachSprites();
}

// ---- the base's map answers ---------------------------------------------------------------

CityEffectState CTacMainBase::BeginCityEffect(int) {
    CityEffectState s;
    s.startTime = platform::NowMs();
    s.savedInput = inputEnabled_;
    inputEnabled_ = 0;
    return s;
}

void CTacMainBase::EndCityEffect(int, const CityEffectState& state) { inputEnabled_ = state.savedInput; }

void CTacMainBase::Redraw() {
    RefreshCityPanels();
    RefreshButtons();
}

// Shows the top bar for the city where the force's ruler is. An unknown force leaves the bar as it
// was.
void CTacMainBase::DrawTurnForcePanel(int force) {
    const CForce* f = FindForce(db_, force);
    if (!f) return;
    DrawTopBar(*this, GetOfficerCityOf(db_, f->Get(ForceField::ruler)));
}

void CTacMainBase::FadeInTopScreen() { FadeInTopSpriteScreen(); }
void CTacMainBase::FadeOutTopScreen() { FadeOutTopSpriteScreen(); }

bool CTacMainBase::TakeDisplayModeRequest() {
    if (!request_.displayChange) return false;
    // Cleared before the change is tried, so a refused mode is not asked for again on the next
    // call.
    request_.displayChange = 0;
    // A mode the display refuses shows its message, and the screen stays as it is.
    return ChangeDisplayMode(request_.displayWidth, request_.displayHeight, request_.fullScreen);
}
