/*
 * Builds and runs the configuration dialog, a tabbed set of option rows, volume sliders, a movie
 * switch and a screen-mode panel whose values live in CConfigEditManager. RunConfigurationDialog
 * opens the dialog, Open starts or continues the edit and creates the view, and the view makes its
 * rows from one table, the opening page first and the other rows a frame at a time. Controls hold
 * their own values until CollectSettings copies them into the manager on accept; ApplySettings
 * then stores them. Choosing a screen mode takes another path: it sets the screen-changed flag and
 * ends the dialog without storing, and the next Open continues the same edit. Sound volumes change
 * while the sliders move, so cancelling has to put them back.
 */
#include "startup/flow/ConfigurationDialog.h"

#include <algorithm>
#include <cstdio>

#include "engine/SafeAllocators.h"
#include "engine/System.h"
#include "frame/DisplayMode.h"
#include "frame/Geometry.h"
#include "frame/system/Settings.h"
#include "graphics/Surface.h"
#include "graphics/display/ScreenBackground.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "frame/text/SjisString.h"
#include "graphics/view/ButtonSkin.h"
#include "sound/SoundService.h"
#include "startup/flow/ScreenResolution.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "ui/widgets/controls/TextEntry.h"

namespace {

using CO = ConfigOption;
using RK = ConfigRowKind;
using CV = ConfigVolume;

// The index in this table is the row number used for rows_, for the control ids and by
// kEditReflectionRow, so inserting a row shifts all of them. A null caption means the text comes
// from the option table. CO::Count marks a row with no option behind it, and the volume column has
// meaning for Slider rows alone. The last column is the message id of the help text.
constexpr ConfigRowInfo kRows[kConfigRowCount] = {
    {0, nullptr, RK::Choices, CO::Difficulty, CV::Music, 5179},
    {0, nullptr, RK::Choices, CO::Lifespan, CV::Music, 5185},
    {0, nullptr, RK::Choices, CO::Women, CV::Music, 5181},
    {0, nullptr, RK::Choices, CO::AppearanceCities, CV::Music, 5186},
    {0, nullptr, RK::Choices, CO::HistoricalEvents, CV::Music, 5182},
    {1, nullptr, RK::Choices, CO::DeathInBattle, CV::Music, 5180},
    {1, nullptr, RK::Choices, CO::OfficerPromotion, CV::Music, 5183},
    {1, nullptr, RK::Choices, CO::NewItems, CV::Music, 5191},
    {1, nullptr, RK::Choices, CO::EditReflection, CV::Music, 5192},
    {1, nullptr, RK::Choices, CO::InGameEditing, CV::Music, 5193},
    {2, nullptr, RK::Choices, CO::StrategyAdvice, CV::Music, 5187},
    {2, nullptr, RK::Choices, CO::TroopInformation, CV::Music, 5194},
    {2, nullptr, RK::Choices, CO::GoldIncome, CV::Music, 5188},
    {2, nullptr, RK::Choices, CO::FoodIncome, CV::Music, 5189},
    {2, nullptr, RK::Choices, CO::Recruitment, CV::Music, 5190},
    {3, nullptr, RK::Choices, CO::OtherBattles, CV::Music, 5184},
    {3, nullptr, RK::Choices, CO::ControlType, CV::Music, 5195},
    {3, nullptr, RK::Choices, CO::BattlePresentation, CV::Music, 5196},
    {3, nullptr, RK::Choices, CO::ScrollSpeed, CV::Music, 5197},
    {3, nullptr, RK::Choices, CO::PauseWhileSelecting, CV::Music, 5198},
    {4, "\x89\xE6\x96\xCA\x83\x82\x81[\x83h", RK::ScreenMode, CO::Count, CV::Music, 5200},           // "画面モード"
    {4, nullptr, RK::Choices, CO::MessageSpeed, CV::Music, 5201},
    {4, "\x83\x80\x81[\x83r\x81[", RK::Movie, CO::Count, CV::Music, 5202},                         // "ムービー"
    {4, "\x82\x61\x82\x66\x82l\x89\xB9\x97\xCA", RK::Slider, CO::Count, CV::Music, 5203},          // "ＢＧＭ音量"
    {4, "\x8C\xF8\x89\xCA\x89\xB9\x89\xB9\x97\xCA", RK::Slider, CO::Count, CV::Effects, 5204},     // "効果音音量"
    {4, "\x83{\x83\x43\x83X\x89\xB9\x97\xCA", RK::Slider, CO::Count, CV::Voices, 5205},            // "ボイス音量"
};
// An index into kRows; it has to move with the EditReflection entry when rows are added or removed
// above it.
constexpr int32_t kEditReflectionRow = 8;
// The index is the value of the switch: BuildRow selects choice 1 when the movie is on, and
// CollectSettings reads index 1 as on.
constexpr std::array<const char*, 2> kMovieChoices{"\x82n\x82\x65\x82\x65", "\x82n\x82m"};  // "ＯＦＦ", "ＯＮ"

constexpr std::array<const char*, kConfigPageCount> kTabCaptions{
    "\x83Q\x81[\x83\x80\x90\xDD\x92\xE8\x82P", "\x83Q\x81[\x83\x80\x90\xDD\x92\xE8\x82Q",
    "\x83Q\x81[\x83\x80\x90\xDD\x92\xE8\x82R", "\x90\xED\x93\xAC\x8A\xC2\x8B\xAB\x90\xDD\x92\xE8",
    "\x83V\x83X\x83\x65\x83\x80\x90\xDD\x92\xE8"};
constexpr const char* kChangeCaption = "\x95\xCF\x8DX";  // "変更"

// The page lists give the tabs from left to right. They must stay in ascending order, because
// DrawSlideHalves and OnFrame compare page numbers to decide which page lies on the left.
constexpr int32_t kAllPages[] = {0, 1, 2, 3, 4};
constexpr int32_t kRunningGamePages[] = {2, 3, 4};
constexpr int32_t kTitlePages[] = {1, 3, 4};

// The sets the dialog holds while open: the standard buttons and checks, the page backdrop,
// the help panels, the rows' backdrops and framed skins, the text-button skins, the tab skin.
constexpr int32_t kConfigSets[] = {83, 44, 69, 80, 96, 88};
constexpr int32_t kBodyFirst = 596, kBodyLast = 604;
constexpr int32_t kHelpFirst = 726, kHelpLast = 734;
constexpr int32_t kRowFirst = 783, kRowLast = 791;
// The skins for the left end, the inner buttons and the right end of a row of choices; SkinFor
// picks among them.
constexpr int32_t kSkinFirst = 374, kSkinMiddle = 386, kSkinLast = 398;
constexpr int32_t kSwipeSound = 2;
constexpr int32_t kEffectSample = 1, kVoiceSample = 881;
// PlaySample treats sample ids from this one up as voices and lower ones as effects, so sample 1
// follows the effect volume and sample 881 the voice volume.
constexpr int32_t kFirstVoiceId = 204;
constexpr int32_t kHelpStyle = 0;

// Placement in the view (the dialog rectangle, 1024 x 420).
constexpr int32_t kTabWidth = 208, kTabHeight = 48, kTabStep = 198, kTabLeft = 20;
// Starts below the 48 pixel tabs and reaches the bottom of the view: 52 + 368 = 420.
constexpr VxRect kPageRect{0, 52, 1024, 368};
// The fullest page has six rows, so its last row starts at 60 + 5 * 50 = 310 and ends at 352,
// still inside the page.
constexpr int32_t kRowTop = 60, kRowStep = 50, kRowHeight = 42;
// The captions' column holds seven full-width characters ("スクロール速度"); the choices take
// the rest, so that four of them show seven characters each ("自勢力のみ多め").
constexpr int32_t kCaptionX = 16, kCaptionW = 160;
// The controls end at 184 + 600 = 784, which leaves 16 pixels before the help panel at 800. The
// change button (652 + 132) and the volume numbers (692 + 92) end at the same 784.
constexpr int32_t kControlX = 184, kControlW = 600;
constexpr VxRect kHelpRect{800, 60, 212, 300};
constexpr int32_t kScreenPanelW = 420, kChangeX = 652, kChangeW = 132;
constexpr int32_t kSliderW = 460, kNumberX = 692, kNumberW = 92;

// Id offsets (from the view's id).
constexpr int32_t kRowButtonIds = 0x100;  // + row * 8 + choice
// The id blocks must not overlap. Even row 25 with four choices would end the row buttons at 0x100
// + 25 * 8 + 3 = 0x1CB, well below this block.
constexpr int32_t kCaptionIds = 0x400;    // + row
constexpr int32_t kTabIds = 0x1200;       // + page
// The step of 0x10 leaves room for the ids of a slider's own parts, which are counted from the
// slider's id.
constexpr int32_t kSliderIds = 0x1400;    // + volume * 0x10
constexpr int32_t kNumberIds = 0x1500;    // + volume
constexpr int32_t kScreenPanelId = 0x1600;

// The row's place among the rows its page shows in the mode.
int32_t RowIndexOnPage(int32_t row, int32_t mode) {
    // Hidden rows are not counted, so the rows below them move up. InGameEditing is row 9: in mode
    // 2 rows 5 to 8 come before it, which gives index 4 and y 260; in mode 0 row 8 is hidden,
    // which gives index 3 and y 210.
    int32_t k = 0;
    for (int32_t r = 0; r < row; ++r)
        if (kRows[r].page == kRows[row].page && ConfigRowShownInMode(r, mode)) ++k;
    return k;
}
int32_t RowY(int32_t row, int32_t mode) { return kRowTop + RowIndexOnPage(row, mode) * kRowStep; }

// With four choices the skins are 374, 386, 386 and 398. The first choice is tested before the
// last, so a single choice would get the left end.
int32_t SkinFor(int32_t choice, int32_t count) {
    return choice == 0 ? kSkinFirst : choice == count - 1 ? kSkinLast : kSkinMiddle;
}

const char* MessageText(int32_t id) {
    MessageRequest request(id);
    return GetMessageText(request);
}

// The right and bottom edges lie outside: the caption column at 16 with width 160 covers x 16 to
// 175.
bool Inside(const VxRect& r, VxPoint p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

}  // namespace

std::span<const ConfigRowInfo> ConfigRowTable() { return kRows; }

// A page outside 0 to 4 gives an empty string instead of reading past the table.
const char* ConfigTabCaption(int32_t page) {
    return page >= 0 && page < kConfigPageCount ? kTabCaptions[static_cast<size_t>(page)] : "";
}

// Mode 1 is the running game and mode 2 the title; any other value, 0 included, shows all five
// pages.
std::span<const int32_t> ConfigModePages(int32_t mode) {
    if (mode == 1) return kRunningGamePages;
    if (mode == 2) return kTitlePages;
    return kAllPages;
}

// Gives page 2 in a running game, page 1 on the title and page 0 otherwise. A page list must
// therefore not be empty.
int32_t ConfigModeFirstPage(int32_t mode) { return ConfigModePages(mode).front(); }

// The edit reflection row exists in mode 2 alone. Layout, drawing and help all ask here, so they
// agree on which rows a page has.
bool ConfigRowShownInMode(int32_t row, int32_t mode) { return row != kEditReflectionRow || mode == 2; }

std::string ConfigScreenText(const ConfigScreen& screen) {
    // Any fullScreen value other than 1 is described as a window.
    return ResolutionLineText({screen.fullScreen == 1 ? 1 : 0, screen.width, screen.height});
}

DialogCreateRecord ConfigurationDialogRecord() {
    DialogCreateRecord record;
    // The start-up dialogs' own allocator: under the title and the set-up the system
    // allocator already holds the full-display surfaces, and the pages' rows and the screen
    // mode list's lines (the list runs on this record's allocator) would find no room there.
    record.allocator = &zngl::GetSafeAllocator(zngl::SafeAllocatorId::StartupDialogs);
    record.priority = kConfigDialogPriority;
    record.width = kConfigDialogWidth;
    record.height = kConfigDialogHeight;
    record.clientId = kConfigDialogIdBase;
    record.screenId = -1;
    return record;
}

// ---- the slider ------------------------------------------------------------------------------

void CConfigSliderView::PlaySample() {
    // A slider without a sample stays silent. BuildRow gives samples to the effect and voice
    // sliders and none to the music slider.
    if (!sampleOn_ || sample_ < 0) return;
    const int32_t value = static_cast<int32_t>(Value());
    // The volume goes to the sound at once, before the sample starts, so the player hears the
    // level being chosen. The system record is not touched here; OnCancel undoes the change by
    // applying the saved volumes again.
    if (sample_ < kFirstVoiceId) {
        StopAllSounds(0);
        SetSeVolume(value);
    } else {
        StopVoices(0);
        SetVoiceVolume(value);
    }
    // A sample still running on this slider's channel is left to finish instead of being started a
    // second time.
    if (channel_ >= 0 && IsSoundChannelPlaying(channel_)) return;
    channel_ = PlaySound(sample_);
}

void CConfigSliderView::OnLButtonDown(VxPoint p) {
    // Taken before the base class handles the press, so a change made by the press itself also
    // counts as a change when the button is released.
    pressValue_ = Value();
    PlaySample();
    CSliderView::OnLButtonDown(p);
}

void CConfigSliderView::OnLButtonUp(VxPoint p) {
    // The base class goes first so that Value() is final. A drag from 40 to 70 plays the sample
    // again at 70; a release at the old value adds no second sample.
    CSliderView::OnLButtonUp(p);
    if (Value() != pressValue_) PlaySample();
}

void CConfigSliderView::OnEvent(const ViewNotification& n) {
    // The value before the click is kept so that a step button which can move no further, such as
    // up at 100, stays silent.
    const uint32_t before = Value();
    CSliderView::OnEvent(n);
    if (n.Is(ViewNotify::Click) && (n.id == Id() + kStepDownId || n.id == Id() + kStepUpId) && Value() != before)
        PlaySample();
}

// ---- the skin buttons --------------------------------------------------------------------------

CVexorSurface* CSkinPictureCache::Scaled(int32_t imageId, int32_t w, int32_t h, zngl::IMemoryAllocator* allocator) {
    // The key is picture id and size, so buttons of equal size with the same skin share one scaled
    // picture. The allocator is not part of the key.
    for (const Entry& e : entries_)
        if (e.id == imageId && e.w == w && e.h == h) return e.surface;
    VxRect r;
    CVexorSurface* picture = FindWidgetImage(imageId, &r);
    // Nothing is stored on failure, here or below, so a later request for the same picture tries
    // again.
    if (!picture || w < 1 || h < 1) return nullptr;
    CVexorSurface* s = NewSurface(allocator);
    if (!s || !s->Create(w, h, allocator)) {
        DeleteSurface(s);
        return nullptr;
    }
    StretchImage(s, {0, 0, w, h}, picture, r, BlitOp::Blend);
    MarkSurfaceWritten(*s);
    // From here the cache owns the surface. The pointer it hands out is good until Release, and a
    // caller must not delete it.
    entries_.push_back({imageId, w, h, s});
    return s;
}

void CSkinPictureCache::Release() {
    // Buttons built earlier do not depend on these surfaces, because Build copies the pixels into
    // the buttons' own.
    for (Entry& e : entries_) DeleteSurface(e.surface);
    entries_.clear();
}

void CConfigSkinButton::Build(const char* caption, int32_t skin, CSkinPictureCache& cache) {
    // Works in two passes: first it fetches a scaled picture for each button state, then it
    // changes the button. A missing picture is thus noticed before any state has been altered, and
    // the button does not end up with mixed skins.
    const std::array<int32_t, kButtonStates> ids = GetButtonSkinImages(skin);
    std::array<CVexorSurface*, kButtonStates> pictures{};
    bool complete = true;
    for (int n = 0; n < kButtonStates && complete; ++n) {
        CVexorSurface* base = base_[static_cast<size_t>(n)];
        pictures[static_cast<size_t>(n)] =
            base ? cache.Scaled(ids[static_cast<size_t>(n)], base->width, base->height, allocator_) : nullptr;
        complete = pictures[static_cast<size_t>(n)] != nullptr;
    }
    // When one state's base surface or scaled picture is missing, the button takes the plain skin
    // through SetSkin instead and keeps its caption.
    if (!complete) {
        SetSkin(ids, 2);
        SetText(caption);
        return;
    }
    for (int n = 0; n < kButtonStates; ++n) {
        const auto i = static_cast<size_t>(n);
        imageIds_[i] = -1;
        base_[i]->Copy(pictures[i], {0, 0, base_[i]->width, base_[i]->height}, 0, 0);
        MarkSurfaceWritten(*base_[i]);
        baseKey_[i] = ids[i];
    }
    CopySjisString(caption_.data(), caption_.size(), caption);
    captionRect_ = {};
    Redraw();
}

// ---- the view --------------------------------------------------------------------------------

CStartupConfigurationView::CStartupConfigurationView() = default;
CStartupConfigurationView::~CStartupConfigurationView() { Release(); }

bool CStartupConfigurationView::Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                                       const VxRect& rect, int32_t mode, int32_t openPage) {
    // Lets Create be called again on a view in use. On a fresh view built_ is false and Release
    // returns at once.
    Release();
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Setup(allocator_, id, priority, rect, parent);
    mode_ = mode;
    pageRect_ = kPageRect;
    // The pictures' sprites are placed on the display, the controls in the view.
    const VxPoint o = GetAbsolutePosition();
    // The framed page backdrop.
    if (body_.CreateSurface(allocator_, {o.x + pageRect_.x, o.y + pageRect_.y}, priority, {pageRect_.w, pageRect_.h}, this, true)) {
        CVexorSurface* s = body_.OwnSurface();
        BuildFramedSurface(kBodyFirst, kBodyLast, &s, {0, 0, pageRect_.w, pageRect_.h}, FrameLayout::Auto, allocator_);
        MarkSurfaceWritten(*s);
    }
    // The help panel: the current page's help text is shown in it.
    if (helpFrame_.CreateSurface(allocator_, {o.x + kHelpRect.x, o.y + kHelpRect.y}, priority + 2, {kHelpRect.w, kHelpRect.h},
                                 this, true)) {
        CVexorSurface* s = helpFrame_.OwnSurface();
        BuildFramedSurface(kHelpFirst, kHelpLast, &s, {0, 0, kHelpRect.w, kHelpRect.h}, FrameLayout::Auto, allocator_);
        MarkSurfaceWritten(*s);
    }
    helpText_.CreateSurface(allocator_, {o.x + kHelpRect.x + 12, o.y + kHelpRect.y + 12}, priority + 3,
                            {kHelpRect.w - 24, kHelpRect.h - 24}, this);
    // Must be read before the first rows are built, since BuildRow uses it to set the range of the
    // sliders.
    soundFixed_ = IsSoundModeFixed();
    // The page to open on.
    const std::span<const int32_t> pages = ConfigModePages(mode);
    // A page the mode has no tab for falls back to the first page: in mode 2 page 4 is accepted,
    // while 2 or -1 opens page 1.
    const bool openShown = std::find(pages.begin(), pages.end(), openPage) != pages.end();
    current_ = previous_ = openShown ? openPage : ConfigModeFirstPage(mode);
    // The rows: those of the first page now, the others in the frames that follow
    // (BuildPendingRows), a page a slide goes to at once.
    for (Row& row : rows_) row.pending = true;
    BuildPendingRows(current_, kConfigRowCount);
    // The tabs of the mode.
    tabGroup_.Init(kConfigPageCount, allocator_, priority + 5, {0, 0, rect.w, kTabHeight}, this);
    // A slot of -1 marks a page without a tab, and OnSwipe skips it.
    tabSlot_.fill(-1);
    // Counts the tabs really created, so a failed one leaves no gap. On the title pages 1, 3 and 4
    // take slots 0, 1 and 2 at x 20, 218 and 416. Tabs are 208 wide but 198 apart, so neighbours
    // overlap by 10 pixels and have different priorities.
    int32_t slot = 0;
    for (int32_t page : pages) {
        CConfigSkinButton& t = tabs_[static_cast<size_t>(page)];
        if (!t.Create(&tabGroup_, id + kTabIds + page, priority + 6 + slot, {kTabLeft + slot * kTabStep, 0, kTabWidth, kTabHeight},
                      allocator_))
            continue;
        t.Build(kTabCaptions[static_cast<size_t>(page)], kConfigTabSkin, skins_);
        tabGroup_.AddButton(&t);
        tabSlot_[static_cast<size_t>(page)] = slot++;
    }
    if (TabShown(current_)) tabGroup_.SelectButton(&tabs_[static_cast<size_t>(current_)], false);
    // The transition surface (uncleared: the first frame of every slide clears it).
    slide_.CreateSurface(allocator_, {o.x + pageRect_.x, o.y + pageRect_.y}, priority + 3, {pageRect_.w * 2, pageRect_.h}, this, true,
                         CVexorSurface::Init::Uncleared);
    // The surface is two pages wide, one half for each page of a slide. It stays hidden until
    // OnFrame has drawn both halves, as its contents are undefined before that.
    slide_.SetVisible(false);
    // Has to be set before the next call, because ShowCurrentPage does nothing while the view is
    // not built.
    built_ = true;
    ShowCurrentPage();
    return true;
}

void CStartupConfigurationView::BuildRow(int32_t r) {
    Row& row = rows_[static_cast<size_t>(r)];
    if (!row.pending) return;
    // Cleared before the work starts, so a row that fails is not tried again on later frames. The
    // built flag is set at the end and tells the other methods that the row's controls exist.
    row.pending = false;
    const ConfigRowInfo& info = kRows[r];
    const int32_t id = Id(), priority = Priority();
    const int32_t y = RowY(r, mode_);
    const VxPoint o = GetAbsolutePosition();
    row.caption.Create(allocator_, {kCaptionX, y, kCaptionW, kRowHeight}, id + kCaptionIds + r, priority + 4,
                       {8, kCaptionW - 16, 0, 0, 0, 0, 0}, this);
    row.caption.SetCaption(info.kind == RK::Choices ? GetConfigOptionInfo(info.option).caption : info.caption);
    // New controls start hidden because rows of other pages are made while a page is on show, and
    // they occupy the same places. ShowCurrentPage reveals those of the current page.
    row.caption.SetVisible(false);
    if (info.kind == RK::ScreenMode) {
        screenPanel_.Create(allocator_, {kControlX, y, kScreenPanelW, kRowHeight}, id + kScreenPanelId, priority + 4,
                            {0, 0, 0, 8, kScreenPanelW - 16, 0, 0}, this);
        RefreshScreenText();
        screenPanel_.SetVisible(false);
        // The change button answers to the dialog's id base (the view's id base + 1).
        if (change_.Create(this, id - 1 + kConfigChangeButtonId, priority + 5, {kChangeX, y, kChangeW, kRowHeight}, allocator_)) {
            change_.SetSkin(GetButtonSkinImages(kConfigChangeSkin), 2);
            change_.SetText(kChangeCaption);
        }
        change_.SetVisible(false);
        row.built = true;
        return;
    }
    if (info.kind == RK::Slider) {
        const ConfigVolume v = info.volume;
        CConfigSliderView& s = sliders_[static_cast<size_t>(v)];
        s.Create(allocator_, id + kSliderIds + static_cast<int32_t>(v) * 0x10, priority + 5, this, kControlX, y + 3, kSliderW, 36);
        const uint32_t value = static_cast<uint32_t>(CConfigEditManager::Volume(v));
        // With a fixed sound mode the range shrinks to the present value: the slider cannot move,
        // and CollectSettings reads back the volume it was given.
        if (soundFixed_) s.SetRange(value, value, value, true);
        else s.SetRange(0, 100, value, true);
        // The music slider gets no sample; OnEvent changes the music volume itself as that slider
        // moves.
        if (v == CV::Effects) s.SetSample(kEffectSample);
        if (v == CV::Voices) s.SetSample(kVoiceSample);
        s.SetVisible(false);
        CParamView2& n = numbers_[static_cast<size_t>(v)];
        n.Create(allocator_, {kNumberX, y, kNumberW, kRowHeight}, id + kNumberIds + static_cast<int32_t>(v), priority + 4,
                 {0, 0, 0, 8, kNumberW - 16, 2, 0}, this);
        // Read from the slider and not from the manager, so the number agrees with what the slider
        // really holds.
        n.SetValueNumber(static_cast<int32_t>(s.Value()));
        n.SetVisible(false);
        row.built = true;
        return;
    }
    // A row of choices: its backdrop, its group and a button per choice.
    if (row.backdrop.CreateSurface(allocator_, {o.x + kCaptionX - 8, o.y + y - 2}, priority + 1,
                                   {kControlX + kControlW - kCaptionX + 16, kRowHeight + 4}, this, true,
                                   CVexorSurface::Init::Uncleared)) {
        // Every row's backdrop looks alike: the first is framed, the others copy it.
        CVexorSurface* s = row.backdrop.OwnSurface();
        CVexorSurface* first = nullptr;
        // The row must be finished before its backdrop is copied, because the surfaces are created
        // uncleared. Slider and screen-mode rows own no backdrop and drop out of the search.
        for (const Row& other : rows_)
            if (&other != &row && other.built && other.backdrop.OwnSurface()) first = other.backdrop.OwnSurface();
        if (first && first->width == s->width && first->height == s->height) {
            s->Copy(first, {0, 0, s->width, s->height}, 0, 0);
        } else {
            // Needed because the surface was created uncleared, and the frame is then built on it.
            s->Clear();
            BuildFramedSurface(kRowFirst, kRowLast, &s, {0, 0, s->width, s->height}, FrameLayout::Auto, allocator_);
        }
        MarkSurfaceWritten(*s);
        row.backdrop.SetVisible(false);
    }
    // The movie row is handled apart because its option is CO::Count, which has no entry in the
    // option table.
    const int32_t count = info.kind == RK::Movie ? 2 : GetConfigOptionInfo(info.option).choiceCount;
    row.choices = count;
    row.groupMade = row.group.Init(count, allocator_, priority + 5, {kControlX, y, kControlW, kRowHeight}, this);
    // Leaves built false, so CollectSettings passes over the row and its option stays as loaded.
    if (!row.groupMade) return;
    // Four pixels separate the buttons. Four choices give (600 - 12) / 4 = 147 with starts at 0,
    // 151, 302 and 453; three give 197, where the rounding leaves one pixel unused at the right.
    const int32_t w = (kControlW - 4 * (count - 1)) / count;
    const int32_t value = info.kind == RK::Movie ? (CConfigEditManager::MovieOn() ? 1 : 0)
                                                 : CConfigEditManager::Option(info.option);
    for (int32_t c = 0; c < count; ++c) {
        CConfigSkinButton& b = row.buttons[static_cast<size_t>(c)];
        if (!b.Create(&row.group, id + kRowButtonIds + r * 8 + c, priority + 6, {c * (w + 4), 0, w, kRowHeight}, allocator_))
            continue;
        b.Build(info.kind == RK::Movie ? kMovieChoices[static_cast<size_t>(c)]
                                       : GetConfigOptionInfo(info.option).choices[static_cast<size_t>(c)],
                SkinFor(c, count), skins_);
        row.group.AddButton(&b);
        // A lock takes away single choices and not the whole row: the first two for Lifespan, the
        // first for HistoricalEvents. The others can still be picked.
        const bool locked = (info.option == CO::Lifespan && CConfigEditManager::LifespanLocked() && c < 2) ||
                            (info.option == CO::HistoricalEvents && CConfigEditManager::HistoricalEventsLocked() && c == 0);
        if (locked) b.SetEnabled(false);
    }
    // A stored value outside the choices selects nothing instead of indexing past the buttons.
    if (value >= 0 && value < count) row.group.SelectButton(&row.buttons[static_cast<size_t>(value)], false);
    row.group.SetVisible(false);
    row.built = true;
}

// A negative page means rows of any page. The result counts the rows attempted, and zero means
// none was left that matched.
int32_t CStartupConfigurationView::BuildPendingRows(int32_t page, int32_t maxRows) {
    int32_t built = 0;
    for (int32_t r = 0; r < kConfigRowCount && built < maxRows; ++r) {
        if (!rows_[static_cast<size_t>(r)].pending || (page >= 0 && kRows[r].page != page)) continue;
        BuildRow(r);
        ++built;
    }
    return built;
}

bool CStartupConfigurationView::RowsPending() const {
    for (const Row& row : rows_)
        if (row.pending) return true;
    return false;
}

void CStartupConfigurationView::Release() {
    // Makes a second call harmless, for instance the destructor's after the dialog has already
    // released the view.
    if (!built_) return;
    built_ = false;
    for (Row& row : rows_) {
        for (CConfigSkinButton& b : row.buttons) {
            // Children leave their parent before they are released: buttons leave the group, then
            // the group leaves the view. This way no parent keeps a pointer to a released child.
            row.group.RemoveButton(&b);
            b.Release();
        }
        RemoveChild(&row.group);
        row.group.Release();
        row.groupMade = row.pending = row.built = false;
        RemoveChild(&row.caption);
        row.caption.Release();
        row.backdrop.ReleaseSurface();
    }
    for (CConfigSkinButton& t : tabs_) {
        tabGroup_.RemoveButton(&t);
        t.Release();
    }
    RemoveChild(&tabGroup_);
    tabGroup_.Release();
    for (CConfigSliderView& s : sliders_) {
        RemoveChild(&s);
        s.Release();
    }
    for (CParamView2& n : numbers_) {
        RemoveChild(&n);
        n.Release();
    }
    RemoveChild(&screenPanel_);
    screenPanel_.Release();
    RemoveChild(&change_);
    change_.Release();
    helpFrame_.ReleaseSurface();
    helpText_.ReleaseSurface();
    body_.ReleaseSurface();
    slide_.ReleaseSurface();
    skins_.Release();
    ReleaseSprite();
}

// Lists the sprites that are not child views. The CView versions of attach, detach and show do not
// cover them, so the methods below handle both kinds.
void CStartupConfigurationView::ForEachSprite(void (*fn)(CImageSprite&)) {
    fn(body_);
    fn(slide_);
    for (Row& row : rows_) fn(row.backdrop);
    fn(helpFrame_);
    fn(helpText_);
}

void CStartupConfigurationView::AttachSprites() {
    ForEachSprite([](CImageSprite& s) {
        // Sprites without a surface are left out, such as the backdrops of slider rows or of rows
        // not yet made.
        if (s.OwnSurface()) s.AddToCurrentScreen();
    });
    CView::AttachSprites();
}

bool CStartupConfigurationView::DetachSprites() {
    ForEachSprite([](CImageSprite& s) { s.RemoveFromScreen(); });
    return CView::DetachSprites();
}

void CStartupConfigurationView::SetVisible(bool on) {
    // The flag is stored even when the view is not built, and ShowCurrentPage and OnFrame read it
    // to decide whether anything may appear.
    SetFlags(kViewShown, on);
    if (!built_) return;
    if (!on) {
        CView::SetVisible(false);
        ForEachSprite([](CImageSprite& s) { s.SetVisible(false); });
        return;
    }
    SetFlags(kViewShown, true);
    body_.SetVisible(body_.OwnSurface() != nullptr);
    tabGroup_.SetVisible(true);
    for (int32_t page = 0; page < kConfigPageCount; ++page) tabs_[static_cast<size_t>(page)].SetVisible(TabShown(page));
    // During a slide the page's controls must stay hidden, so the slide surface alone is shown;
    // OnFrame calls ShowCurrentPage when the slide ends.
    if (Sliding()) {
        slide_.SetVisible(true);
    } else {
        ShowCurrentPage();
    }
}

bool CStartupConfigurationView::RowOnPage(int32_t row, int32_t page) const {
    return kRows[row].page == page && ConfigRowShownInMode(row, mode_);
}

// Brings all rows in line with current_ and the view's shown flag, and ends by hiding the slide
// surface. Create, SetVisible and the end of a slide rely on it.
void CStartupConfigurationView::ShowCurrentPage() {
    if (!built_) return;
    const bool shown = HasFlag(kViewShown);
    for (int32_t r = 0; r < kConfigRowCount; ++r) {
        Row& row = rows_[static_cast<size_t>(r)];
        const bool on = shown && RowOnPage(r, current_);
        row.caption.SetVisible(on);
        // Input is switched along with visibility, since controls of different pages lie on the
        // same spots and a hidden one must not take the click.
        row.caption.SetInputEnabled(on);
        if (row.groupMade) {
            row.group.SetVisible(on);
            row.group.SetInputEnabled(on);
            if (row.built)
                for (int32_t c = 0; c < row.choices; ++c) row.buttons[static_cast<size_t>(c)].SetVisible(on);
        }
        row.backdrop.SetVisible(on && row.backdrop.OwnSurface());
        // The slider, number and screen controls of an unfinished row may not have been created
        // yet.
        if (!row.built) continue;
        if (kRows[r].kind == RK::Slider) {
            const size_t v = static_cast<size_t>(kRows[r].volume);
            sliders_[v].SetVisible(on);
            sliders_[v].SetInputEnabled(on);
            numbers_[v].SetVisible(on);
        }
        if (kRows[r].kind == RK::ScreenMode) {
            screenPanel_.SetVisible(on);
            change_.SetVisible(on);
            change_.SetInputEnabled(on);
        }
    }
    helpFrame_.SetVisible(shown && helpFrame_.OwnSurface());
    // Help text is kept per page, so the panel may need the text of another page after a switch.
    DrawHelpText();
    helpText_.SetVisible(shown && helpText_.OwnSurface());
    slide_.SetVisible(false);
}

// Only prepares the slide; the drawing and the movement happen in the OnFrame calls that follow.
// current_ already names the new page while the old one is still moving out.
void CStartupConfigurationView::SwitchPage(int32_t page) {
    if (page < 0 || page >= kConfigPageCount || page == current_) return;
    previous_ = current_;
    current_ = page;
    BuildPendingRows(page, kConfigRowCount);  // the slide draws its captions
    // A clicked tab is already checked, whereas a swipe arrives with the old tab still selected.
    if (TabShown(page) && !tabs_[static_cast<size_t>(page)].HasFlag(kViewChecked))
        tabGroup_.SelectButton(&tabs_[static_cast<size_t>(page)], false);
    slideRemaining_ = kSlideSeconds;
    slidePending_ = true;
    slideDrawn_ = false;
}

// Draws backdrops and captions of both pages side by side, the lower page number on the left.
// Buttons, sliders and numbers are not drawn and return when the slide is over.
void CStartupConfigurationView::DrawSlideHalves() {
    CVexorSurface* s = slide_.OwnSurface();
    if (!s) return;
    s->Clear();
    const int32_t left = std::min(previous_, current_), right = std::max(previous_, current_);
    for (int32_t half = 0; half < 2; ++half) {
        const int32_t page = half == 0 ? left : right;
        // Turns view positions into surface positions. The right half adds 1024, and dy is -52, so
        // a row at y 60 is drawn at y 8.
        const int32_t dx = half * pageRect_.w - pageRect_.x, dy = -pageRect_.y;
        for (int32_t r = 0; r < kConfigRowCount; ++r) {
            if (!RowOnPage(r, page)) continue;
            Row& row = rows_[static_cast<size_t>(r)];
            if (CVexorSurface* b = row.backdrop.OwnSurface()) {
                const VxRect src{0, 0, b->width, b->height};
                s->Blit(b, {kCaptionX - 8 + dx, RowY(r, mode_) - 2 + dy, b->width, b->height}, src, 255, kNeutralColour, ScaleMode::OneToOne,
                        BlitOp::Blend);
            }
            row.caption.DrawItemFrames(s, static_cast<int>(BlitOp::Blend), dx, dy);
        }
    }
    MarkSurfaceWritten(*s);
}

void CStartupConfigurationView::OnFrame(uint32_t elapsedMs) {
    CView::OnFrame(elapsedMs);
    if (!built_) return;
    // One row of the pages not made yet a frame, while no slide runs.
    if (!slidePending_) BuildPendingRows(-1, 1);
    if (!slidePending_) return;
    // The first frame draws the halves and uses up no slide time, so the time spent building the
    // page's rows does not shorten the movement.
    if (!slideDrawn_) {
        slideDrawn_ = true;
        DrawSlideHalves();
        // Every interactive control gives way to the slide.
        for (int32_t r = 0; r < kConfigRowCount; ++r) {
            Row& row = rows_[static_cast<size_t>(r)];
            row.caption.SetVisible(false);
            row.backdrop.SetVisible(false);
            if (row.groupMade) row.group.SetVisible(false);
        }
        for (CConfigSliderView& s : sliders_) s.SetVisible(false);
        for (CParamView2& n : numbers_) n.SetVisible(false);
        screenPanel_.SetVisible(false);
        change_.SetVisible(false);
        helpText_.SetVisible(false);
        slide_.SetVisible(HasFlag(kViewShown));
    } else {
        slideRemaining_ = std::max(0.0f, slideRemaining_ - static_cast<float>(elapsedMs) / 1000.0f);
    }
    // Moving to a higher page runs the offset from 0 to 1024, moving to a lower one from 1024 to
    // 0. Halfway through, both directions show the surface from x 512.
    const float t = current_ < previous_ ? slideRemaining_ : kSlideSeconds - slideRemaining_;
    slideOffset_ = std::clamp(static_cast<int32_t>(t * static_cast<float>(pageRect_.w) / kSlideSeconds), 0, pageRect_.w);
    const VxPoint abs = GetAbsolutePosition();
    slide_.SetSourceRect({slideOffset_, 0, pageRect_.w, pageRect_.h});
    slide_.SetRect({abs.x + pageRect_.x, abs.y + pageRect_.y, pageRect_.w, pageRect_.h});
    if (slideRemaining_ <= 0.0f) {
        slidePending_ = false;
        ShowCurrentPage();
    }
}

void CStartupConfigurationView::OnSwipe(int32_t dx, int32_t dy, uint32_t flags) {
    // One gesture turns one page: after a switch the rest of its events are ignored until the one
    // carrying the end flag.
    if (swiping_) {
        if (flags & kGestureEnd) swiping_ = false;
        return;
    }
    if (Sliding() || (dx == 0 && dy == 0)) return;
    SnapToMainAxis(dx, dy);
    // After the snap a mainly vertical movement has no horizontal part left and turns no page.
    if (dx == 0) return;
    // Neighbours are found by tab slot, not by page number, so on the title a leftward swipe goes
    // from page 1 to page 3. At the outermost tab no target is found and nothing happens.
    const int32_t slot = tabSlot_[static_cast<size_t>(current_)];
    int32_t target = -1;
    for (int32_t page = 0; page < kConfigPageCount; ++page) {
        const int32_t s = tabSlot_[static_cast<size_t>(page)];
        if (s < 0) continue;
        if (dx < 0 && s == slot + 1) target = page;  // leftward: the tab to the right
        if (dx > 0 && s == slot - 1) target = page;
    }
    if (target < 0) return;
    SwitchPage(target);  // selects the tab too
    PlaySound(kSwipeSound);
    // If this event already ends the gesture there is nothing left to ignore, and the next swipe
    // counts again.
    swiping_ = (flags & kGestureEnd) == 0;
}

void CStartupConfigurationView::SetHelp(int32_t page, int32_t messageId) {
    // A negative id clears the page's text. Text set for a page not on show is kept and drawn when
    // ShowCurrentPage reaches that page.
    helpTexts_[static_cast<size_t>(page)] = messageId >= 0 ? MessageText(messageId) : "";
    if (page == current_) DrawHelpText();
}

void CStartupConfigurationView::DrawHelpText() {
    const std::string& text = helpTexts_[static_cast<size_t>(current_)];
    // Mouse movement and page changes call this often, so the surface is redrawn only when the
    // text differs from what was last drawn.
    if (text == drawnHelp_) return;
    drawnHelp_ = text;
    CVexorSurface* surface = helpText_.OwnSurface();
    if (!surface) return;
    surface->Clear();
    if (!text.empty()) {
        CTextArea area;
        area.InitOnSurface(surface);
        area.SetClipRect({0, 0, surface->width, surface->height});
        area.ApplyTextStyle(kHelpStyle);
        area.DrawTextAt(0, 0, text.c_str(), 0);
    }
    MarkSurfaceWritten(*surface);
}

int32_t CStartupConfigurationView::HelpAt(VxPoint p) const {
    const VxPoint abs = GetAbsolutePosition();
    // The point arrives in display coordinates, while the rows are laid out relative to the view.
    const VxPoint local{p.x - abs.x, p.y - abs.y};
    for (int32_t r = 0; r < kConfigRowCount; ++r) {
        if (!RowOnPage(r, current_)) continue;
        const int32_t y = RowY(r, mode_);
        const VxRect caption{kCaptionX, y, kCaptionW, kRowHeight};
        // Both widths come to 600 pixels, since 692 + 92 - 184 = 600. Rows are 42 high and 50
        // apart, so the 8 pixels between two rows give no help.
        const VxRect control{kControlX, y, kRows[r].kind == RK::Slider ? kNumberX + kNumberW - kControlX : kControlW,
                             kRowHeight};
        if (Inside(caption, local) || Inside(control, local)) return kRows[r].help;
    }
    return -1;
}

void CStartupConfigurationView::UpdateHelpText(VxPoint p) {
    if (!built_ || Sliding()) return;
    const int32_t id = HelpAt(p);
    if (id < 0) {
        // Leaving the rows clears the text of all pages once; further movement over empty space
        // does nothing because lastHelp_ is then -1.
        if (lastHelp_ >= 0)
            for (int32_t page = 0; page < kConfigPageCount; ++page) SetHelp(page, -1);
        lastHelp_ = -1;
        return;
    }
    // The message is looked up again only when the pointer reaches another row.
    if (id == lastHelp_) return;
    lastHelp_ = id;
    SetHelp(current_, id);
}

void CStartupConfigurationView::OnMouseMove(VxPoint p) {
    UpdateHelpText(p);
    CView::OnMouseMove(p);
}

void CStartupConfigurationView::OnMouseLeave() {
    // This point lies outside the rows, so the help text is cleared.
    UpdateHelpText({-1, -1});
    CView::OnMouseLeave();
}

void CStartupConfigurationView::RefreshNumbers() {
    for (size_t v = 0; v < 3; ++v) numbers_[v].SetValueNumber(static_cast<int32_t>(sliders_[v].Value()));
}

void CStartupConfigurationView::RefreshScreenText() {
    screenText_ = ConfigScreenText(CConfigEditManager::Screen());
    screenPanel_.SetValueText(screenText_.c_str());
}

void CStartupConfigurationView::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::MouseMove) || n.Is(ViewNotify::MouseEnter)) UpdateHelpText(n.pos);
    if (n.Is(ViewNotify::MouseLeave)) UpdateHelpText(n.pos);
    if (!n.Is(ViewNotify::Click)) return;
    // Ids are compared as offsets from the view's id. The change button is numbered from the
    // dialog's base instead and is handled by the dialog's OnEvent.
    const int32_t local = n.id - Id();
    if (local >= kTabIds && local < kTabIds + kConfigPageCount) {
        const int32_t page = local - kTabIds;
        if (Sliding()) {
            // A click during the slide keeps the page the slide goes to.
            tabGroup_.SelectButton(&tabs_[static_cast<size_t>(current_)], false);
            return;
        }
        SwitchPage(page);
        return;
    }
    for (size_t v = 0; v < 3; ++v) {
        const int32_t base = kSliderIds + static_cast<int32_t>(v) * 0x10;
        // The range covers the slider and its parts, so a click on a step button also updates the
        // number shown.
        if (local < base || local > base + CSliderView::kMaximumId) continue;
        RefreshNumbers();
        // Music follows its slider from here. The effect and voice volumes are set in PlaySample
        // instead.
        if (static_cast<ConfigVolume>(v) == CV::Music) FadeBgmVolume(static_cast<int32_t>(sliders_[v].Value()), 0);
        return;
    }
}

// Copies the controls into the edit state but stores nothing; OnAccept decides whether
// ApplySettings follows.
void CStartupConfigurationView::CollectSettings() {
    if (!built_) return;
    for (int32_t r = 0; r < kConfigRowCount; ++r) {
        const Row& row = rows_[static_cast<size_t>(r)];
        if (!row.built || !row.groupMade) continue;  // never shown: its option stays as loaded
        const CButton* current = row.group.Current();
        if (!current || !current->HasFlag(kViewChecked)) continue;
        const int32_t index = row.group.IndexOf(current);
        if (index < 0) continue;
        if (kRows[r].kind == RK::Movie) CConfigEditManager::SetMovieOn(index == 1);
        else CConfigEditManager::SetOption(kRows[r].option, index);
    }
    for (size_t v = 0; v < 3; ++v) {
        // A slider whose row has not been made yet has no value to offer, so the loaded volume
        // stays.
        if (!sliders_[v].IsCreated()) continue;
        const int32_t value = static_cast<int32_t>(sliders_[v].Value());
        if (value >= 0) CConfigEditManager::SetVolume(static_cast<ConfigVolume>(v), static_cast<int32_t>(value));
    }
}

// ---- the dialog --------------------------------------------------------------------------------

CStartupConfigurationDlg::CStartupConfigurationDlg() { SetHelpTopic(kConfigHelpTopic); }

CStartupConfigurationDlg::~CStartupConfigurationDlg() {
    if (IsOpen()) Close();
}

// Other button flags are kept, which lets the caller add its own before or after this call.
void CStartupConfigurationDlg::SetMode(int32_t mode) {
    mode_ = mode;
    if (mode == 1) SetButtonFlags(ButtonFlags() | kStartupBackground300);
    else SetButtonFlags(ButtonFlags() & ~kStartupBackground300);
}

void CStartupConfigurationDlg::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    // A set flag means the last dialog ended with a new screen mode, so the edit continues without
    // reloading and the player's unsaved options survive. Clearing the flag here matters: OnAccept
    // calls ApplySettings only while it is clear.
    if (CConfigEditManager::ScreenChanged()) {
        CConfigEditManager::SetScreenChanged(false);
        reopen_ = true;
    } else {
        CConfigEditManager::BeginEdit(mode_ == 1);
    }
    // Held before anything is created, because the buttons, tabs and frames take their pictures
    // from these sets.
    sets_.Hold(kConfigSets);
    Create();
    CreateStandardButtons();
    if (CStartupBaseView* client = Client()) {
        // The view's id is the client id plus 1, which BuildRow relies on when it numbers the
        // change button. A continued edit opens on the system page, where the screen mode is
        // chosen.
        viewBuilt_ = view_.Create(DialogAllocator(), record_.clientId + 1, record_.priority + 1, client,
                                  {0, 0, dialog_.w, dialog_.h}, mode_, reopen_ ? kConfigSystemPage : -1);
    }
    SetTitleImage(kConfigTitleIndex);
    SetHelpTopic(kConfigHelpTopic);
    CStartupBaseDialog::Open();
}

void CStartupConfigurationDlg::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    // The picture sets go last, after the base class has closed the dialog that used them.
    sets_.Release();
}

bool CStartupConfigurationDlg::DetachSprites() {
    // The view is released here as well as detached. Clearing viewBuilt_ lets this run again
    // without touching the view and stops OnAccept and OnEvent from using it.
    if (viewBuilt_) {
        view_.DetachSprites();
        view_.Release();
        viewBuilt_ = false;
    }
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

void CStartupConfigurationDlg::RunResolutionChoice() {
    ShowStandardControls(false);
    ShowBars(false);
    CScreenResolution dialog;
    DialogCreateRecord record;
    record.allocator = record_.allocator;
    record.width = kResolutionDialogWidth;
    record.height = kResolutionDialogHeight;
    // Places the list 0x1000 above this dialog's own priority.
    record.priority = record_.priority + 0x1000;
    record.clientId = kConfigDialogIdBase;
    record.screenId = kResolutionContextCode;
    dialog.SetUp(record);
    // Points to a local object, so it must be cleared as soon as RunOver returns.
    resolution_ = &dialog;
    const int32_t result = dialog.RunOver(this);
    resolution_ = nullptr;
    if (result == 1) {
        const ResolutionEntry e = dialog.GetChosenMode();
        CConfigEditManager::SetScreen({e.fullScreen, e.width, e.height});
        CConfigEditManager::SetScreenChanged(true);
        if (viewBuilt_) view_.RefreshScreenText();
    }
    ShowStandardControls(true);
    ShowBars(true);
    // Choosing a mode accepts the whole dialog without a further click. Open cleared the flag, so
    // it is set here only if the choice above was accepted.
    if (CConfigEditManager::ScreenChanged()) OnAccept();
}

void CStartupConfigurationDlg::OnEvent(const ViewNotification& n) {
    // The click ends here and is not passed to the base class.
    if (n.Is(ViewNotify::Click) && n.id == record_.clientId + kConfigChangeButtonId) {
        RunResolutionChoice();
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        GetImeManager().EndEdit();
    }
    // In a gesture event the id field carries the gesture flags, among them the end flag that
    // OnSwipe looks for.
    if (n.Is(ViewNotify::Gesture) && viewBuilt_) view_.OnSwipe(n.dx, n.dy, static_cast<uint32_t>(n.id));
    CStartupBaseDialog::OnEvent(n);
}

void CStartupConfigurationDlg::OnAccept() {
    // The controls are read even when nothing is stored yet, because the reopened dialog builds
    // its rows from these values. With a new screen mode the options are written when that next
    // dialog is accepted.
    if (viewBuilt_) view_.CollectSettings();
    if (!CConfigEditManager::ScreenChanged()) CConfigEditManager::ApplySettings();
    CStartupBaseDialog::OnAccept();
}

void CStartupConfigurationDlg::OnCancel() {
    // The manager gets the old volumes back first, since the next call sends the manager's values
    // to the sound. Options need no undoing, as they reach the system record only through
    // ApplySettings.
    CConfigEditManager::RestoreVolumes();
    CConfigEditManager::ApplyVolumesToSound();
    CStartupBaseDialog::OnCancel();
}

// ---- the title's runner ----------------------------------------------------------------------

bool ApplyConfiguredScreenMode() {
    int32_t full = 1, w = 0, h = 0;
    CConfigEditManager::GetScreenSettings(full, w, h);
    // The mode change comes first: a refused mode must leave the stored settings alone, and the
    // steps after it serve the new mode.
    if (!ChangeDisplayMode(w, h, full)) return false;
    WriteWindowSettings({w, h, full == 1});
    RefreshScreenBackground();
    ResetQueryWindowPosition();
    LoadEffectAnimeData(0);
    return true;
}

int32_t RunConfigurationDialog(int32_t mode) {
    CStartupConfigurationDlg dialog;
    dialog.SetUp(ConfigurationDialogRecord());
    dialog.SetMode(mode);
    // The two flags are added to those SetMode has just chosen, not put in their place.
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    const int32_t result = dialog.DoModal(nullptr);
    // Any result other than 1 counts as cancelled.
    if (result != 1) return 2;
    int32_t full = 1, w = 0, h = 0;
    // A false result means the screen-changed flag is clear, so OnAccept has already stored the
    // settings.
    if (!CConfigEditManager::GetScreenSettings(full, w, h)) return 7;
    // The edit stays open (the flag stays set): the reopened dialog continues it. A mode the
    // display refuses changes nothing, and the reopened dialog lets the player choose again.
    ApplyConfiguredScreenMode();
    // The result is 5 even when the display refused the mode. The flag is still set, so the next
    // Open resumes this edit on the system page.
    return 5;
}
