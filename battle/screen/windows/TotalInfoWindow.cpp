// The totals window: both sides' troops, the clock, pause and speed.
#include "battle/screen/windows/TotalInfoWindow.h"

#include <algorithm>

#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/TextArea.h"

namespace battle::screen {

namespace {

// Shows both sides' names, troop totals, outside troops and the battle clock, and turns clicks
// into pause and speed changes. Create keeps pointers to the battle's counters and Update reads
// through them, so the counters must outlive their use here. Names, bars and numbers are ordered
// player first, other side second, whereas battle data and pulses_ go by side number. A handled
// click changes the battle, then runs RefreshSpeedButtons, SetVisible and Update in turn, so the
// display follows the battle's state and not a copy of it.
struct ButtonRow {
    int32_t id;
    VxPoint at;
    std::array<int32_t, kButtonStates> pictures;
};
// MakeButtons reads this table by button index, so the row order must match the button constants.
// Rows may share an id and a place: the first four are speed displays and the last two are pause
// and resume, and SetVisible shows at most one of each group.
constexpr ButtonRow kButtonTable[CBtlTotalInfoWindow::kButtons] = {
    {CBtlTotalInfoWindow::kSpeedId, {26, 18}, {2747, 2748, 2749, 2749, 2747, 2747}},
    {CBtlTotalInfoWindow::kSpeedId, {26, 18}, {2770, 2771, 2772, 2772, 2770, 2770}},
    {CBtlTotalInfoWindow::kSpeedId, {26, 18}, {2755, 2756, 2757, 2757, 2755, 2755}},
    {CBtlTotalInfoWindow::kSpeedId, {26, 18}, {2773, 2774, 2775, 2775, 2773, 2773}},
    {CBtlTotalInfoWindow::kFasterId, {91, 83}, {2762, 2763, 2764, 2764, 2765, 2765}},
    {CBtlTotalInfoWindow::kSlowerId, {9, 83}, {2751, 2752, 2753, 2753, 2754, 2754}},
    {CBtlTotalInfoWindow::kPauseId, {50, 110}, {2758, 2759, 2760, 2760, 2761, 2761}},
    {CBtlTotalInfoWindow::kPauseId, {50, 110}, {2766, 2767, 2768, 2768, 2769, 2769}},
};
constexpr int kSpeedDisplays = 4;

// Name sprites of the player's side (below) and the other side (above).
constexpr VxPoint kNameAt[2] = {{145, 77}, {145, 35}};
constexpr int32_t kNameW = 140, kNameH = 20;
// Bars of the player's side (below) and the other side (above).
constexpr VxPoint kBarAt[2] = {{216, 60}, {216, 18}};
constexpr VxPoint kBarDigitsAt[2] = {{278, 60}, {278, 18}};
constexpr int32_t kBarLength = 174;
constexpr VxPoint kOutsideAt[2] = {{310, 80}, {310, 38}};
constexpr VxPoint kClockAt{34, 48};
constexpr uint32_t kNeutralTint = 0x40404040u;

// The clamp keeps the result within the speeds that have a display button; no battle counts as
// speed 0.
int32_t SpeedNow() {
    const CBtlSceneManager* b = SceneBattle();
    return b ? std::clamp(b->state.speedShift, 0, 2) : 0;
}
// A pause that waits for the next step already counts, so the buttons and the clock answer at
// once.
bool PausedNow() {
    const CBtlSceneManager* b = SceneBattle();
    return b && (b->state.paused != 0 || b->state.pauseAtNextStep != 0);
}
// A null counter or a negative value reads as 0, and large values stop at the cap.
int64_t Capped(const int32_t* v) { return v ? std::clamp<int64_t>(*v, 0, kTotalsNumberCap) : 0; }

}  // namespace

// The result points into s and copies nothing, so it is valid only as long as s is. The order of
// the initialisers must match the members of TotalsCounters.
TotalsCounters SceneTotalsCounters(const BattleState& s) {
    const auto player = static_cast<std::size_t>(GetPlayerSide(s));
    const auto other = static_cast<std::size_t>(GetEnemySide(s));
    return {&s.reservePool[player], &s.reservePool[other], &s.totalTroops[player], &s.totalTroops[other], &s.clock};
}

// Steady at 240 while running. When paused, a triangle wave repeats each second: ms 0 gives 127,
// ms 250 gives 127 + 64 = 191 and ms 500 gives 127 + 128 = 255. That is the peak, so the cast to
// eight bits loses nothing.
uint8_t TotalsClockAlpha(bool paused, uint32_t ms) {
    if (!paused) return 240;
    const uint32_t t = ms % 1000;
    const uint32_t tri = t < 500 ? t : 1000 - t;
    return static_cast<uint8_t>(127 + tri * 256 / 1000);
}

// The qualified call names this class's own Release, which is also the version a virtual call
// would reach during destruction.
CBtlTotalInfoWindow::~CBtlTotalInfoWindow() {
    if (created_) CBtlTotalInfoWindow::Release();
}

int32_t CBtlTotalInfoWindow::Create(VxPoint position, zngl::IMemoryAllocator* allocator, const TotalsCounters& c) {
    if (!allocator || !c.playerOutside || !c.otherOutside || !c.playerTotal || !c.otherTotal || !c.clockMs) return 0;
    const CBtlSceneManager* battle = SceneBattle();
    online_ = battle && battle->state.kind != 0;
    // Set before any part is built, so that Release can clean up after a step that fails and
    // returns 0.
    created_ = true;
    const int32_t listed = CBtlMoveWindow::Create(online_ ? kTotalsOnlineBackground : kTotalsBackground, position, allocator);
    counters_ = c;
    const int32_t p = Priority();
    for (int n = 0; n < 2; ++n) {
        CVexorSurface& s = names_[static_cast<std::size_t>(n)];
        if (!s.Create(kNameW, kNameH, allocator)) return 0;
        s.flags |= kSurfaceToolkitOwn;
        CVexorSprite& sprite = nameSprites_[static_cast<std::size_t>(n)];
        sprite.Create(&s, p + 1, this, 2);
        const VxPoint at = GetAbsolutePosition();
        // Name sprites take absolute positions, unlike the bars and digits, which get places
        // relative to the window. SetRect therefore has to move them again.
        sprite.SetPosition(VxPoint{at.x + kNameAt[n].x, at.y + kNameAt[n].y});
        sprite.SetVisible(true);
        sprite.AddToCurrentScreen();
    }
    DrawSideNames();
    // Both bars share the larger starting total as their maximum, so their lengths can be
    // compared. With totals of 300 and 200, and a cap above both, the second bar starts at two
    // thirds. The floor of 1 keeps the scale from being zero when both sides are empty. Update
    // changes the values but not this maximum.
    barMaximum_ = static_cast<int32_t>(std::max<int64_t>(1, std::max(Capped(c.playerTotal), Capped(c.otherTotal))));
    for (int n = 0; n < 2; ++n) {
        GaugeLayout l;
        l.cellImageId = kTotalsBarPicture[n];
        VxRect cell{};
        if (!GetImageSurface(l.cellImageId, &cell))
            GetErrLog().Writef("totals window: bar picture %d is not loaded\n", l.cellImageId);
        // A picture that is not loaded leaves cell.w at 0; the bar is still built, with a cell
        // width of 1.
        l.cellWidth = std::max(1, cell.w);
        l.barLength = kBarLength;
        l.maximum = barMaximum_;
        l.barX = kBarAt[n].x;
        l.barY = kBarAt[n].y;
        l.digitFont = 7;
        l.digitX = kBarDigitsAt[n].x;
        l.digitY = kBarDigitsAt[n].y;
        l.digitCount = 6;
        l.parent = this;
        l.rect = {0, 0, kBarLength, 18};
        l.priority = p + 1;
        l.allocator = allocator;
        if (!bars_[static_cast<std::size_t>(n)].Create(l)) return 0;
    }
    if (!MakeButtons()) return 0;
    for (int n = 0; n < 2; ++n)
        numbers_[static_cast<std::size_t>(n)].Create(1, allocator, 7, 0, 6, p + 1, this, kOutsideAt[n].x, kOutsideAt[n].y);
    clock_.Create(2, allocator, 8, -8, 3, p + 2, this, kClockAt.x, kClockAt.y);
    for (PulseCounter& pulse : pulses_) pulse = {0, 500, 1};
    // Comes last because it runs SetVisible and Update, which touch the names, bars, digits and
    // buttons made above.
    RefreshSpeedButtons();
    return listed;
}

bool CBtlTotalInfoWindow::MakeButtons() {
    for (int b = 0; b < kButtons; ++b) {
        // Online battles show the current speed only: no faster, slower, pause or resume.
        if (online_ && b >= kFaster) break;
        const ButtonRow& row = kButtonTable[b];
        const VxPoint size = BtlButtonPictureSize(row.pictures[0], "totals window");
        auto& owned = buttons_[static_cast<std::size_t>(b)];
        // The slot owns the button before it is built, so Release also reaches one whose creation
        // failed.
        owned = std::make_unique<CBtlButton>();
        CBtlButton* button = owned.get();
        if (!CreateBtlImageButton(row.at, Allocator(), this, size, button, row.id, row.pictures, Priority() + 1))
            return false;
        // Online displays start hidden and without input. SetVisible later shows the one for the
        // current speed but keeps its input off.
        if (online_) {
            button->SetEnabled(false);
            button->SetInputEnabled(false);
            button->SetVisible(false);
        }
    }
    return true;
}

void CBtlTotalInfoWindow::DrawSideNames() {
    const CBtlSceneManager* battle = SceneBattle();
    const BattleSetup* setup = battle ? battle->state.setup : nullptr;
    const int32_t player = battle ? GetPlayerSide(battle->state) : 0;
    for (int side = 0; side < 2; ++side) {
        // Maps side number to display slot: if the player is side 1, side 1 draws into names_[0]
        // and side 0 into names_[1]. The surface is cleared before the setup check, so a missing
        // setup leaves the names blank.
        CVexorSurface& s = names_[static_cast<std::size_t>(side == player ? 0 : 1)];
        s.Clear();
        MarkSurfaceWritten(s);
        if (!setup) continue;
        // The side's first army name; a name of 20 bytes has no terminator.
        char name[kSlotNameBytes + 1];
        // Each side owns half of the army slots, so side 0 reads slot 0 and side 1 reads slot
        // kBattleArmySlots / 2.
        CopySjisStringN(name, sizeof name, setup->slotName[side * (kBattleArmySlots / 2)], kSlotNameBytes);
        CTextArea area;
        area.InitOnSurface(&s);
        area.SetClipRect({0, 0, kNameW, kNameH});
        area.ApplyTextStyle(0);
        area.SetFontSize(0);
        area.DrawAlignedText(kNameW / 2, 0, 2, SJ("%s軍"), name);
    }
}

void CBtlTotalInfoWindow::ReleaseButtons() {
    for (auto& b : buttons_) {
        // Online battles fill only the speed displays, so empty slots are normal here.
        if (!b) continue;
        b->Release();
        b.reset();
    }
}

void CBtlTotalInfoWindow::Release() {
    // Makes a second call do nothing, such as the destructor's after an explicit Release.
    if (!created_) return;
    created_ = false;
    for (CDigitStrip& n : numbers_) n.Destroy();
    clock_.Destroy();
    ReleaseButtons();
    for (CBarWithNumber& b : bars_) b.Release();
    // The name sprites draw from the names_ surfaces, so they leave the screen and are reset
    // before those surfaces are destroyed.
    for (CVexorSprite& s : nameSprites_) {
        s.RemoveFromScreen();
        s.Reset();
    }
    for (CVexorSurface& s : names_) s.Destroy();
    CBtlMoveWindow::Release();
}

void CBtlTotalInfoWindow::SetRect(const VxRect& rect) {
    CBtlMoveWindow::SetRect(rect);
    const VxPoint at = GetAbsolutePosition();
    for (int n = 0; n < 2; ++n)
        nameSprites_[static_cast<std::size_t>(n)].SetPosition(VxPoint{at.x + kNameAt[n].x, at.y + kNameAt[n].y});
}

// Keeps the layers Create set up: background at p, contents at p + 1 and the clock at p + 2. A new
// part needs its priority set both there and here.
void CBtlTotalInfoWindow::SetWindowPriority(int32_t p) {
    SetPriority(p);
    if (Sprite()) Sprite()->SetPriority(p);
    for (CVexorSprite& s : nameSprites_) s.SetPriority(p + 1);
    for (auto& b : buttons_)
        if (b) {
            b->SetPriority(p + 1);
            if (b->Sprite()) b->Sprite()->SetPriority(p + 1);
        }
    for (CBarWithNumber& b : bars_) b.SetGaugePriority(p + 1);
    for (CDigitStrip& n : numbers_) n.SetPriority(p + 1);
    clock_.SetPriority(p + 2);
}

void CBtlTotalInfoWindow::OnEvent(const ViewNotification& n) {
    if (!n.Is(ViewNotify::Click)) return;
    CBtlSceneManager* battle = SceneBattle();
    if (!battle) return;
    const int32_t speed = battle->state.speedShift;
    switch (n.id) {
        case kSpeedId:
        case kPauseId:
            battle->TogglePause();
            break;
        case kFasterId:
            battle->SetBattleSpeed(speed + 1);
            break;
        case kSlowerId:
            battle->SetBattleSpeed(speed - 1);
            break;
        default:
            // Leaves without a refresh, since an unknown id changed nothing.
            return;
    }
    RefreshSpeedButtons();
}

// The enabled states must be set before SetVisible, which reads them to decide whether faster and
// slower take input. At speed 0 slower is off, at speed 2 faster is off, and at speed 1 both are
// on. Passing the current shown flag changes no visibility of the window itself but swaps the
// speed display.
void CBtlTotalInfoWindow::RefreshSpeedButtons() {
    const int32_t speed = SpeedNow();
    CBtlButton* faster = ButtonAt(kFaster);
    CBtlButton* slower = ButtonAt(kSlower);
    if (!online_ && faster && slower) {
        faster->SetInputEnabled(speed < 2);
        faster->SetEnabled(speed < 2);
        slower->SetInputEnabled(speed > 0);
        slower->SetEnabled(speed > 0);
    }
    SetVisible(HasFlag(kViewShown));
}

void CBtlTotalInfoWindow::SetVisible(bool on) {
    CView::SetVisible(on);
    const int32_t speed = SpeedNow();
    const bool paused = PausedNow();
    bool displays = true;
    // The displays are handled only if all four exist, so this can run before MakeButtons or after
    // ReleaseButtons.
    for (int k = 0; k < kSpeedDisplays; ++k) displays = displays && buttons_[static_cast<std::size_t>(k)];
    if (displays) {
        for (int k = 0; k < kSpeedDisplays; ++k) {
            CBtlButton* b = ButtonAt(k);
            // Display k stands for speed k - 1: speed 0 shows button 1 and speed 2 shows button 3.
            // Button 0 is never shown.
            const bool shown = on && k > 0 && speed == k - 1;
            b->SetVisible(shown);
            b->SetInputEnabled(shown && !online_);
        }
    }
    if (!online_ && buttons_[kFaster] && buttons_[kSlower] && buttons_[kResume] && buttons_[kPause]) {
        buttons_[kFaster]->SetVisible(on);
        buttons_[kSlower]->SetVisible(on);
        // Resume and pause share one place, so their conditions are opposites and only the visible
        // one takes input.
        buttons_[kResume]->SetVisible(on && paused);
        buttons_[kResume]->SetInputEnabled(on && paused);
        buttons_[kPause]->SetVisible(on && !paused);
        buttons_[kPause]->SetInputEnabled(on && !paused);
        // Faster and slower take input while shown and enabled.
        buttons_[kFaster]->SetInputEnabled(on && buttons_[kFaster]->IsEnabled());
        buttons_[kSlower]->SetInputEnabled(on && buttons_[kSlower]->IsEnabled());
    }
    for (CDigitStrip& n : numbers_) n.SetShown(on);
    clock_.SetShown(on);
    for (CVexorSprite& s : nameSprites_) s.SetVisible(on);
    for (CBarWithNumber& b : bars_) b.SetVisible(on);
    Update();
}

void CBtlTotalInfoWindow::Update() {
    // SetVisible ends here and can be called while the window is not built.
    if (!created_) return;
    numbers_[0].SetNumber(Capped(counters_.playerOutside));
    numbers_[1].SetNumber(Capped(counters_.otherOutside));
    const bool paused = PausedNow();
    clockAlpha_ = TotalsClockAlpha(paused, NowMs());
    clock_.SetAlpha(clockAlpha_);
    // Whole seconds, rounded down: 59999 ms shows 59. A negative clock shows 0.
    clock_.SetNumber(counters_.clockMs ? std::max(0, *counters_.clockMs / 1000) : 0);
    if (counters_.playerTotal) bars_[0].SetValue(static_cast<int32_t>(Capped(counters_.playerTotal)));
    if (counters_.otherTotal) bars_[1].SetValue(static_cast<int32_t>(Capped(counters_.otherTotal)));
    // Starts from neutral on each call, so a number loses its red as soon as the attack on its
    // headquarters ends.
    tints_ = {kNeutralTint, kNeutralTint};
    const CBtlSceneManager* battle = SceneBattle();
    const CBtlObjManager* objects = battle ? battle->Services().objects : nullptr;
    if (battle && objects) {
        const int32_t player = GetPlayerSide(battle->state);
        for (int side = 0; side < 2; ++side) {
            const CBtlObjHeadQuarters* hq = objects->headquarters[static_cast<std::size_t>(side)];
            // A pulse advances only while its headquarters is under attack; otherwise it keeps its
            // state and goes on from there at the next attack.
            if (!hq || !hq->underAttack) continue;
            PulseCounter& pulse = pulses_[static_cast<std::size_t>(side)];
            StepPulse(pulse, battle->state.frameDelta);
            // A level of 0 gives v = 16, or 0x10, and the tint 0x40401010; a level of 48 gives
            // 0x40 and the neutral tint again.
            const uint32_t v = static_cast<uint32_t>(16 + PulseLevel(pulse, 48)) & 0xFF;
            // Blue and green fall while red stays: the number pulses toward red.
            tints_[static_cast<std::size_t>(side == player ? 0 : 1)] = 0x40400000u | v << 8 | v;
        }
    }
    numbers_[0].SetTint(tints_[0]);
    numbers_[1].SetTint(tints_[1]);
}

}  // namespace battle::screen
