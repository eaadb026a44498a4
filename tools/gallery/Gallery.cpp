// vexor-gallery: the widget toolkit on one screen.
//
//   vexor-gallery [--data DIR] [--headless] [--page N|NAME] [--size WxH] [--frames N]
//                 [--screenshot FILE] [--check-regions]
//
// Named pages (GalleryPages.h) are built at the window's size (--size, 1280x720 when not
// given; the numbered pages keep their 1280 x 720 layout) and name the regions that
// --check-regions reads back after the last frame: the run fails (status 1) when one of
// them shows a single flat colour or misses one of the colours it names (a legend's own).
// "lists-1" shows the city, corps and city technology lists of the sample world. The
// start-up pages (StartupPages.h: startup-a, startup-b) run their screens on the sample
// data and check their own regions against each screen's backdrop; they need at least
// 1024 x 576. "battle-steps" freezes one presentation step (--step KIND --at MS) and, with
// --step-parts NAME,..., fails unless the step shows each named part there.
//
// Page 1 shows every button kind in every state and a button group, the yes/no and
// notice windows (open, without a wait), both scroll bars, the 11 digit fonts, gauges
// (a leftward bar and a fort bar among them), the sliced frames, an animated sprite and
// the dialog area outlined. Page 2: a dialog of frame kind 0 with all four buttons and
// a hint (a small copy of a frame kind 4 dialog in its corner), a text field showing a
// composition and a masked field, a menu of 20 entries with its scroll bar and an open
// sub-menu, a second message window offering two choices and the message window saying
// a two-page text with a speaker's name (it waits at the first page; clicks page on).
// Page 3: an event picture over the loading view's animation. Page 4: officers' faces in
// the five classes, the 11 marker frames and the tooltip balloon as an officer card and a
// city card of the sample world's records (built with the world builder) and a text. Page 5: number fields
// with the keypad and the slider window open, value panels in every flag combination,
// an open pull-down, a radio group, three sliders and the battle flags of eight forces
// in both sizes turning through the directions. Page 6: a list box of 40 lines with a
// check column, sortable columns and columns paged to the right, a scroll view, the 11
// marker views with labels, an image marker and the balloon as an officer card, a city
// card and a text. --data names the data folder (default: the sample data of
// the build); --frames N ends after N frames (headless runs end after one frame when
// not given); --screenshot writes the last frame as a PNG file. Headless runs use the
// virtual clock, 16 ms a frame, so they are reproducible. Exit status 0, 1 when the
// data or the window could not be opened or the screenshot not written, 2 for a bad
// command line.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Screenshot.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextStyle.h"
#include "platform/FileOps.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerStatus.h"
#include "lists/ListColumnTexts.h"
#include "strategy/BalloonCardSource.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/startup/StartupPages.h"
#include "tools/gallery/Tour.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/World.h"
#include "graphics/surface/FramedSurface.h"
#include "frame/Callback.h"
#include "ui/ListContextHolder.h"
#include "ui/inputs/BattleFlags.h"
#include "ui/lists/ColumnDescriptor.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/ScrollView.h"
#include "ui/markers/MarkerViews.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/PullDown.h"
#include "ui/inputs/RadioButtonView.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/BalloonCards.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/pictures/EventPicture.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/SubCommandWindow.h"
#include "ui/widgets/controls/TextEntry.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/controls/Gauge.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/controls/ScrollBars.h"
#include "ui/widgets/pictures/SlicedFrame.h"
#include "ui/widgets/pictures/WorkSurfaces.h"
#include "ui/widgets/Windows.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kPageCount = 6;
constexpr int32_t kHeldSets[] = {96, 14, 44, 60, 61, 62, 63, 79, 80, 83, 84, 89, 222, restools::kSampleGaugeSet};

void Usage() {
    std::string names;
    for (const std::string& n : NamedGalleryPages()) names += (names.empty() ? "" : ", ") + n;
    for (const std::string& n : StartupPageNames()) names += ", " + n;
    std::fprintf(stderr,
                 "usage: vexor-gallery [--data DIR] [--headless] [--page N|NAME] [--size WxH] [--frames N]\n"
                 "                     [--screenshot FILE] [--check-regions] [--step KIND --at MS]\n"
                 "                     [--step-parts NAME,NAME...] [--windows-state docked|popup|menu|delegation]\n"
                 "                     [--log-folder DIR [--log-name NAME]]\n"
                 "       vexor-gallery --tour DIR [--data DIR] [--sizes WxH,WxH] [--pages NAME,NAME] [--jobs N]\n"
                 "pages: 1-%d, %s\n",
                 kPageCount, names.c_str());
}

// "a,b,c" into its non-empty items.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) out.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// "WxH" with both from 320 to 4096.
bool ParseSize(const std::string& text, int32_t& w, int32_t& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!platform::ParseCountArgument(text.substr(0, x), a) || !platform::ParseCountArgument(text.substr(x + 1), b))
        return false;
    if (a < 320 || b < 320 || a > 4096 || b > 4096) return false;
    w = static_cast<int32_t>(a);
    h = static_cast<int32_t>(b);
    return true;
}

// A text in a style at a point of a surface.
void Label(CVexorSurface* s, int32_t x, int32_t y, const char* text, int style = 7) {
    CTextArea area;
    area.InitOnSurface(s);
    area.ApplyTextStyle(style);
    area.SetFontSize(0);
    area.DrawTextAt(x, y, text, 0);
}

// Ticks the animated sprite every frame.
class Ticker : public CView {
public:
    using CView::CView;
    CAnimeSprite* anime = nullptr;
    void OnFrame(uint32_t ms) override {
        if (anime) anime->Tick();
        CView::OnFrame(ms);
    }
};

// Page 1: every widget of the first layer.
class WidgetPage {
public:
    explicit WidgetPage(zngl::IMemoryAllocator* a) : allocator_(a), root_({0, 0, kWidth, kHeight}, 0, nullptr, a) {}
    ~WidgetPage() {
        notice_.Close();
        question_.Close();
        anime_.Release();
        for (auto& b : imageButtons_) b.Release();
        for (auto& b : textButtons_) b.Release();
        for (auto& b : groupMembers_) b.Release();
        marker_.Release();
        narration_.Release();
        balloon_.Release();
        link_.Release();
        scalable_.Release();
        group_.Release();
        vbar_.Release();
        hbar_.Release();
        for (auto& d : digits_) d.Destroy();
        for (auto& g : gauges_) g.Release();
        fort_.Release();
        backdrop_.ReleaseSurface();
        ReleaseDigitFonts();
    }

    bool Build(CVexorDisplayManager& display) {
        display.SetTopView(&root_);
        // The backdrop: titles, sliced frames and the dialog area outline.
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {kWidth, kHeight}, &root_, true)) return false;
        backdrop_.AddToCurrentScreen();
        CVexorSurface* bg = backdrop_.OwnSurface();
        bg->FillRect({0, 0, kWidth, kHeight}, 0xFF1C1A24u, 0);
        const VxRect area = GetDialogArea(kWidth, kHeight);
        for (const VxRect& edge : {VxRect{area.x + 2, area.y + 2, area.w - 4, 2}, VxRect{area.x + 2, area.y + area.h - 4, area.w - 4, 2},
                                   VxRect{area.x + 2, area.y + 2, 2, area.h - 4}, VxRect{area.x + area.w - 4, area.y + 2, 2, area.h - 4}})
            bg->FillRect(edge, 0xFF40C0FFu, 0);
        Label(bg, 8, 6, "buttons: states 0-5");
        Label(bg, 8, 236, "group, marker, narration, balloon, link, strip");
        Label(bg, 600, 6, "sliced frames");
        Label(bg, 600, 300, "digit fonts 0-10");
        Label(bg, 900, 300, "gauges");
        Label(bg, 8, 470, "scroll bars");
        const struct {
            int32_t id;
            VxRect r;
        } slices[] = {{168, {600, 28, 300, 44}}, {172, {600, 80, 200, 32}}, {173, {810, 80, 120, 32}},
                      {171, {600, 120, 140, 60}}, {191, {750, 120, 220, 140}}, {194, {980, 28, 200, 40}},
                      {177, {1200, 28, 8, 120}},  {180, {1220, 28, 16, 120}}, {175, {980, 80, 200, 8}},
                      {174, {980, 100, 120, 40}}};
        for (const auto& s : slices) {
            CVexorSurface* target = bg;
            BuildSlicedSurface(&target, s.id, s.r, allocator_, 1);
        }
        MarkSurfaceWritten(*bg);

        // Image buttons (the yes pictures) and text buttons in each of the six states.
        const char* kCaption = "\x8C\x88\x92\xE8";  // "決定"
        for (int n = 0; n < kButtonStates; ++n) {
            CVexorButton& b = imageButtons_[n];
            b.SetAllocator(allocator_);
            InitViewInParent(&b, 100 + n, 10, &root_, {8 + n * 84, 28, 76, 56});
            b.SetImages({908, 909, 910, 910, 908, 909});
            CVexorStrButton& t = textButtons_[n];
            t.Create(&root_, 200 + n, 10, {8 + n * 96, 100, 88, 36}, allocator_);
            t.SetSkin({350, 351, 352, 352, 350, 351}, 2);
            t.SetText(kCaption);
            CVexorStrButton& p = plainButtons_[n];
            p.Create(&root_, 300 + n, 10, {8 + n * 96, 146, 88, 36}, allocator_);
            p.SetSkin({882 + n % 4, 882, 883, 883, 884, 884}, n < 3 ? 0 : 1);
            p.SetText("OK");
            ForceState(b, n);
            ForceState(t, n);
            ForceState(p, n);
        }
        // A group of three toggles, the middle one checked.
        group_.Init(3, allocator_, 10, {8, 258, 300, 40}, &root_);
        for (int i = 0; i < 3; ++i) {
            CVexorStrButton& m = groupMembers_[i];
            m.Create(nullptr, 400 + i, 11, {i * 96, 0, 88, 36}, allocator_);
            group_.AddButton(&m);
            m.SetSkin({350, 351, 352, 352, 350, 351}, 2);
            m.SetText(i == 0 ? "A" : (i == 1 ? "B" : "C"));
        }
        group_.SelectButton(&groupMembers_[1], false);
        marker_.Create(&root_, 500, 10, {300, 258, 120, 36}, allocator_);
        marker_.SetSkin({350, 351, 352, 352, 350, 351}, 2);
        VxRect checkRect;
        if (CVexorSurface* check = GetImageSurface(821, &checkRect)) {
            const VxRect at{6, 8, 20, 20};
            marker_.SetMarker(check, checkRect, kButtonStates, &at);
        }
        marker_.SetText("marker");
        narration_.SetAllocator(allocator_);
        InitViewInParent(&narration_, 501, 10, &root_, {430, 250, 76, 56});
        narration_.SetImages({905, 906, 907, 907, 905, 906});
        narration_.SetNarrations("narration", "");
        balloon_.SetAllocator(allocator_);
        InitViewInParent(&balloon_, 502, 10, &root_, {510, 250, 76, 56});
        balloon_.SetImages({847, 848, 849, 849, 847, 848});
        balloon_.SetBalloonText("balloon");
        link_.Create(allocator_, 503, 10, &root_, {8, 310, 160, 24});
        link_.SetText("link text", 0);
        // A strip button cut from a three-row strip of the yes pictures.
        strip_ = NewSurface(allocator_);
        if (strip_ && strip_->Create(76, 56 * 4, allocator_)) {
            const int32_t ids[4] = {908, 909, 910, 905};
            for (int k = 0; k < 4; ++k) {
                VxRect r;
                if (CVexorSurface* s = GetImageSurface(ids[k], &r)) strip_->Copy(s, r, 0, k * 56);
            }
            scalable_.SetAllocator(allocator_);
            scalable_.Create(strip_, {0, 0}, {180, 300, 76, 56}, &root_);
            scalable_.SetShownSize(114, 84);
        }
        // Scroll bars.
        vbar_.Create(10, {8, 494, 16, 200}, &root_, allocator_);
        vbar_.SetRange(100, 20, 30);
        hbar_.Create(10, {40, 494, 400, 16}, &root_, allocator_);
        hbar_.SetRange(50, 10, 35);
        // Digit fonts, 0 to 10.
        LoadDigitFonts(allocator_);
        for (int f = 0, y = 322; f < kDigitFontCount; y += kDigitFontCells[f].y + 6, ++f) {
            digits_[f].Create(0, allocator_, f, 1, 10, 10, &root_, 600, y);
            digits_[f].SetNumber(1234567890);
        }
        // Gauges: rightward, leftward and a fort bar.
        const int32_t values[3] = {70, 35, 90};
        for (int g = 0; g < 3; ++g) {
            GaugeLayout l;
            l.cellImageId = restools::kSampleGaugeCells + g;
            l.cellWidth = 10;
            l.barLength = 150;
            l.maximum = 100;
            l.barX = g == 1 ? 150 : 0;
            l.barY = 4;
            l.digitFont = 10;
            l.digitCount = 3;
            l.digitX = 170;
            l.digitY = 2;
            l.parent = &root_;
            l.rect = {900, 330 + g * 40, 220, 16};
            l.priority = 10;
            l.allocator = allocator_;
            l.direction = g == 1 ? TiledGauge::kLeftward : TiledGauge::kRightward;
            if (g < 2) {
                gauges_[g].Create(l);
                gauges_[g].SetValue(values[g]);
            } else {
                l.rect.x += 24;
                fort_.Create(l, restools::kSampleFortIcon);
                fort_.SetValue(values[g]);
            }
        }
        // An animated sprite: the digits of font 8 as ten 32 x 32 frames.
        if (CVexorSurface* cells = GetDigitFont(8)) {
            anime_.Create(&root_, {1200, 200, 32, 32}, 12, allocator_);
            anime_.SetSurface(cells, {32, 32});
            if (anime_.Primary()) {
                anime_.Primary()->flags = SpriteFrameAnim::kLoop;
                anime_.Primary()->ticksPerFrame = 8;
            }
            anime_.Show(0);
            anime_.SetVisible(true);
            ticker_.anime = &anime_;
            ticker_.Setup(allocator_, 0, 0, {0, 0, 0, 0}, &root_);
        }
        // The question and notice windows, open without a wait.
        question_.Create({900, 610}, nullptr, allocator_);
        notice_.Create({220, 600}, nullptr, allocator_);
        return true;
    }

private:
    static void ForceState(CButton& b, int n) {
        b.SetFlags(kViewHovered, n == 1 || n == 3 || n == 5);
        b.SetFlags(kViewPressed, n == 2 || n == 3);
        b.SetEnabled(n < 4);
        b.SetFlags(kViewInput, false);  // the shown states stay as they are
        b.Refresh();
    }

    zngl::IMemoryAllocator* allocator_;
    CView root_;
    CImageSprite backdrop_;
    CVexorButton imageButtons_[kButtonStates];
    CVexorStrButton textButtons_[kButtonStates];
    CVexorStrButton plainButtons_[kButtonStates];
    CGroupButton group_;
    CVexorStrButton groupMembers_[3];
    CVexorMarkerButton marker_;
    CVexorNarButton narration_;
    CVexorBalloonButton balloon_;
    CVexorLinkButton link_;
    CScalableButton scalable_;
    CVexorSurface* strip_ = nullptr;
    CVScrollBar vbar_;
    CHScrollBar hbar_;
    CDigitStrip digits_[kDigitFontCount];
    CBarWithNumber gauges_[2];
    CFortBar fort_;
    CAnimeSprite anime_;
    Ticker ticker_;
    CYNWindow question_;
    CNoticeWindow notice_;
};


// Page 2: the dialog, the text fields, the menu and the message windows.
class DialogPage {
public:
    explicit DialogPage(zngl::IMemoryAllocator* a) : allocator_(a), root_({0, 0, kWidth, kHeight}, 0, nullptr, a) {}
    ~DialogPage() {
        speech_.Close();
        speech_.Destroy();
        choices_.Close();
        choices_.Destroy();
        menu_.Close();
        entry_.Deactivate();
        entry_.Release();
        masked_.Release();
        thumb_.ReleaseSurface();
        dialog_.Close();
        dialog_.Destroy();
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager& display) {
        display.SetTopView(&root_);
        CreateWorkSurfaces(allocator_);
        DialogCreateRecord record;
        record.allocator = allocator_;
        // A frame kind 4 dialog (the darkened, stretched background), kept as a small copy.
        {
            CVexorDialog kind4;
            kind4.Setup(record);
            kind4.SetStyle(kDialogDecide | kDialogNoDimming);
            kind4.SetFrameKind(4);
            if (kind4.Create() && kind4.FrameSurface() &&
                thumb_.CreateSurface(allocator_, {700, 40}, kDialogDefaultPriority + 0x100, {320, 180}, &root_, true)) {
                CVexorSurface* f = kind4.FrameSurface();
                thumb_.OwnSurface()->Blit(f, {0, 0, 320, 180}, {0, 0, f->width, f->height}, 255, kNeutralColour,
                                          ScaleMode::Bilinear, BlitOp::Copy);
                Label(thumb_.OwnSurface(), 6, 4, "frame kind 4");
                MarkSurfaceWritten(*thumb_.OwnSurface());
            }
            kind4.Destroy();
        }
        dialog_.Setup(record);
        dialog_.SetStyle(kDialogDecide | kDialogCancel | kDialogThird);
        dialog_.SetKinds(0, 0, 0);
        dialog_.SetHelpTopic(1);
        if (!dialog_.Create()) return false;
        dialog_.CreateStandardButtons();
        dialog_.Open();
        dialog_.SetHintText("\x83\x71\x83\x93\x83\x67: hint line");  // "ヒント"
        thumb_.AddToCurrentScreen();
        thumb_.SetVisible(true);
        // The text fields: one composing, one masked.
        std::snprintf(name_, sizeof name_, "%s", "\x94\x92\x97\xE4");  // "白嶺"
        std::snprintf(password_, sizeof password_, "%s", "secret");
        entry_.Create(allocator_, 900, kDialogDefaultPriority + 0x200, &root_, {370, 60, 300, 40}, kEntryModeKana,
                      std::span<char>(name_, sizeof name_), 16, false, true);
        masked_.Create(allocator_, 901, kDialogDefaultPriority + 0x200, &root_, {370, 110, 300, 40}, kEntryModeMasked,
                       std::span<char>(password_, sizeof password_), 16, false, false);
        entry_.Activate();
        entry_.SetComposition("\x82\xCD\x82\xAD\x82\xEA\x82\xA2");  // "はくれい"
        // The menu: 20 entries, 4 shown, the second with a sub-menu opened by the pointer.
        for (int i = 0; i < 20; ++i) {
            std::snprintf(menuTexts_[i], sizeof menuTexts_[i], "entry %02d", i);
            menuPtrs_[i] = menuTexts_[i];
        }
        static const char* const kSubTexts[2] = {"sub one", "sub two"};
        InitSubCommandMenuDescFromArray(sub_, kSubTexts, 2);
        subs_[1] = &sub_;
        InitSubCommandMenuDescFromArray(menuDesc_, menuPtrs_, 20);
        menuDesc_.flags = kMenuTopRow;
        menuDesc_.subMenus = subs_;
        menuDesc_.x = 10;
        menuDesc_.y = 16;
        menuDesc_.maxRows = 4;
        menu_.Create(menuDesc_, nullptr, allocator_);
        const VxPoint row = menu_.RowPosition(1);
        display.cursor = {row.x + 20, row.y + 10};
        // The second window offers two choices, without waiting.
        if (choices_.Create(allocator_, kMessageWindowId + 8)) {
            choices_.Open(kMessageWindowPriority, true);
            choices_.SetPosition(MessageWindowDefaultRect(kWidth, kHeight).x, 236);
            choices_.SetChoiceCaptions("\x82\xCD\x82\xA2 (first)", "\x82\xA2\x82\xA2\x82\xA6 (second)");
            choices_.Say("two choices:", false, 0, false);
            for (int i = 0; i < 2; ++i) choices_.ChoiceButton(i).SetVisible(true);
        }
        return speech_.Create(allocator_);
    }

    // Says the two-page text with a speaker: the first page waits for a click.
    void Run() {
        if (!speech_.IsCreated()) return;
        speech_.Open(kMessageWindowPriority + 0x10, true);
        speech_.SetPosition(MessageWindowDefaultRect(kWidth, kHeight).x, 452);  // the dialog's buttons stay in view
        std::string text;
        for (int line = 1; line <= 6; ++line)
            text += "line " + std::to_string(line) + ": the message window pages a long text.\n";
        speech_.SayBy(-1, kPortraitVariants, "\x94\x92\x97\xE4\x8C\xBA\xE3\xC4", text.c_str(), true);  // "白嶺玄翔"
    }

private:
    zngl::IMemoryAllocator* allocator_;
    CView root_;
    CVexorDialog dialog_;
    CImageSprite thumb_;
    char name_[17] = {};
    char password_[17] = {};
    CIMEInput entry_;
    CIMEInput masked_;
    char menuTexts_[20][16] = {};
    const char* menuPtrs_[20] = {};
    SubCommandMenuDesc sub_{};
    const SubCommandMenuDesc* subs_[20] = {};
    SubCommandMenuDesc menuDesc_{};
    CSubCommandWindow menu_;
    CMesWin choices_;
    CMesWin speech_;
};

// Page 3: an event picture over the loading view.
class PicturePage {
public:
    explicit PicturePage(zngl::IMemoryAllocator* a) : root_({0, 0, kWidth, kHeight}, 0, nullptr, a) {}
    ~PicturePage() {
        HideLoadingView();
        DestroyLoadingView();
    }
    bool Build(CVexorDisplayManager& display) {
        display.SetTopView(&root_);
        if (!CreateLoadingView()) return false;
        LoadLoadingViewImages();
        ShowLoadingView();
        return true;
    }
    void Run() { FadeInEventPicture(3, picture_); }
    // The loading view draws its frame and runs the frame step.
    static bool Step() {
        StepLoadingView();
        return !IsQuitting();
    }

private:
    CView root_;
    EventPicture picture_;
};

// Page 4: 20 officers' faces in all five classes, the 11 marker frames and the balloon as
// an officer card, a city card and a text. The cards show records of the sample world
// (the world builder's scenario, built here): officer 0, taken for the player's officer so
// that the city card of his city carries the player's mark.
class FacePage {
public:
    explicit FacePage(zngl::IMemoryAllocator* a)
        : allocator_(a), root_({0, 0, kWidth, kHeight}, 0, nullptr, a), cards_(&world_, &columns_) {}
    ~FacePage() {
        for (BalloonHolder& h : balloons_) DestroyBalloonInfo(h);
        SetBalloonCardSource(previousCards_);
        SetFrameBuffer(nullptr);
        canvas_.ReleaseSurface();
    }
    bool Build(CVexorDisplayManager& display) {
        display.SetTopView(&root_);
        if (!canvas_.CreateSurface(allocator_, {0, 0}, 0, {kWidth, kHeight}, &root_, true)) return false;
        canvas_.AddToCurrentScreen();
        CVexorSurface* c = canvas_.OwnSurface();
        c->FillRect({0, 0, kWidth, kHeight}, 0xFF202830u, 0);
        if (!faces_.Initialise(allocator_)) return false;
        SetFrameBuffer(&faces_);
        // Each class in a row; class 0 and the items scaled down to fit.
        struct Row {
            int32_t variant, y, w, h, perRow;
        };
        const Row rows[] = {{0, 8, 45, 64, 20}, {1, 80, 45, 64, 20}, {2, 152, 64, 64, 20}, {3, 224, 32, 32, 20},
                            {4, 264, 48, 48, 20}};
        for (const Row& r : rows)
            for (int32_t i = 0; i < 20; ++i) {
                FacePicture f;
                const int32_t face = r.variant == 4 ? i * 11 : i;  // items 8000 + 11i
                if (!LoadFacePicture(face, r.variant, &f)) continue;
                c->Blit(f.surface, {8 + i * 68, r.y, r.w, r.h}, f.rect, 255, 0x40404040u, ScaleMode::Bilinear,
                        BlitOp::Blend);
            }
        // The marker frames (sets 33-43, the characters '!' to '+') side by side.
        for (int32_t k = 0; k < 11; ++k) {
            const bool held = LoadImageSet(33 + k) != 0;
            CVexorSurface* holder = c;
            const bool drawn = held && BuildFramedSurface(497 + 9 * k, 505 + 9 * k, &holder, {8 + k * 112, 330, 100, 40},
                                                          FrameLayout::Auto, allocator_) != 0;
            if (held) ReleaseImageSet(33 + k);
            if (!drawn) {
                std::fprintf(stderr, "vexor-gallery: marker frame %d (image set %d) is missing\n", k, 33 + k);
                return false;
            }
        }
        MarkSurfaceWritten(*c);
        // The sample world's records for the cards.
        CWorldBuilder(StandardWorldOptions()).Build(world_);
        constexpr int32_t kOfficer = 0;
        world_.SetProgress(ProgressField::emperor, kOfficer);
        const CPerson* officer = FindPerson(world_, kOfficer);
        const CCity* city = FindCity(world_, GetProgressOfficerCityId(world_));
        previousCards_ = SetBalloonCardSource(&cards_);
        // The balloons: an officer card, a city card and a text.
        const struct {
            int32_t kind;
            const void* subject;
            VxRect target;
        } cards[] = {{0, officer, {40, 400, 40, 40}}, {8, city, {560, 400, 40, 40}},
                     {kBalloonTextKind, nullptr, {900, 400, 80, 30}}};
        for (std::size_t i = 0; i < 3; ++i) {
            if (cards[i].kind != kBalloonTextKind) {
                // The card the balloon will draw: from the installed source, with a title at least.
                BalloonCard card;
                IBalloonCardSource* source = GetBalloonCardSource();
                if (!cards[i].subject || !source ||
                    !source->FillCard(cards[i].kind, {cards[i].subject, nullptr, nullptr}, card) || card.title.empty()) {
                    std::fprintf(stderr, "vexor-gallery: the sample world gives no card of kind %d\n", cards[i].kind);
                    return false;
                }
            }
            if (!CreateBalloonInfo(balloons_[i], allocator_)) return false;
            CBalloonInfo& b = *balloons_[i].balloon;
            b.SetTargetRect(cards[i].target.x, cards[i].target.y, cards[i].target.w, cards[i].target.h);
            b.SetSide(1);
            if (cards[i].kind == kBalloonTextKind) b.ShowText("Balloon text");
            else {
                b.SetKind(cards[i].kind);
                b.SetSubject(cards[i].subject, 0);
                b.Refresh();
            }
            b.AddToCurrentScreen();
            b.SetVisible(true);
        }
        return true;
    }

private:
    zngl::IMemoryAllocator* allocator_;
    CView root_;
    CImageSprite canvas_;
    CVexorFrameBuffer faces_;
    std::array<BalloonHolder, 3> balloons_{};
    CGameData world_;
    CListColumnTexts columns_;
    CGameBalloonCards cards_;
    IBalloonCardSource* previousCards_ = nullptr;
};

// Page 6: the lists and the markers.
// A drawer of 40 generated lines: a check column, a name, and seven number columns, more
// than fit, so the columns page.
class GalleryListDrawer : public CDrawListLine {
public:
    GalleryListDrawer() : selected_(40, false) {
        static const char* kNames[] = {"Akane", "Benkei", "Chiyo", "Daigo", "Eiji", "Fuyu", "Gen", "Hana"};
        for (int32_t l = 0; l < 40; ++l) {
            names_.push_back(std::string(kNames[l % 8]) + " " + std::to_string(l));
            for (int32_t c = 0; c < 7; ++c) values_[static_cast<size_t>(l)][static_cast<size_t>(c)] = (l * 37 + c * 11) % 100;
        }
        for (int32_t l = 0; l < 40; ++l) order_.push_back(l);
    }
    int32_t GetColumnCount(int32_t) const override { return 8; }
    // Light text on the sample art's dark lines; the hovered line in gold.
    void PrepareLine(int32_t, bool highlighted, int32_t) override {
        SetTextColour(highlighted ? 0xFFF0D070u : 0xFFE8E0D0u);
    }
    const ColumnDescriptor* GetColumnDescriptor(int32_t c, int32_t) const override {
        static const ColumnDescriptor kColumns[8] = {
            {0, 0, 120, "Name"}, {2, 0, 60, "Lead"}, {2, 0, 60, "War"},  {2, 0, 60, "Int"},
            {2, 0, 60, "Pol"},   {2, 0, 60, "Loy"},  {1, 0, 60, "Age"},  {2, 0, 60, "Pay"}};
        return c >= 0 && c < 8 ? &kColumns[c] : nullptr;
    }
    std::string GetCellText(int32_t line, int32_t column, int32_t*, int32_t textLine) const override {
        if (line < 0 || line >= 40 || textLine != 0) return {};
        const int32_t row = order_[static_cast<size_t>(line)];
        return column == 0 ? names_[static_cast<size_t>(row)]
                           : std::to_string(values_[static_cast<size_t>(row)][static_cast<size_t>(column - 1)]);
    }
    bool Sort(int32_t column, bool descending, int32_t*) override {
        std::stable_sort(order_.begin(), order_.end(), [&](int32_t a, int32_t b) {
            const int32_t x = column == 0 ? a : values_[static_cast<size_t>(a)][static_cast<size_t>(column - 1)];
            const int32_t y = column == 0 ? b : values_[static_cast<size_t>(b)][static_cast<size_t>(column - 1)];
            return descending ? x > y : x < y;
        });
        ++key_;
        return true;
    }
    int32_t GetSortKey() const override { return key_; }
    int32_t GetSelectionLimit() const override { return 5; }
    int32_t GetSelectedCount() const override {
        return static_cast<int32_t>(std::count(selected_.begin(), selected_.end(), true));
    }
    bool HasCheckColumn() const override { return true; }
    bool CanSelectLine(int32_t line) const override { return line % 7 != 6; }
    bool IsLineSelected(int32_t line) const override { return line >= 0 && line < 40 && selected_[static_cast<size_t>(line)]; }
    void SetLineSelected(int32_t line, bool on) override {
        if (line >= 0 && line < 40) selected_[static_cast<size_t>(line)] = on;
    }

private:
    std::vector<std::string> names_;
    std::array<std::array<int32_t, 7>, 40> values_{};
    std::vector<int32_t> order_;
    std::vector<bool> selected_;
    int32_t key_ = 0;
};

// The scroll view's lines: a plate and the line's number.
class GalleryScrollRenderer : public CRenderScrollSpriteBase {
public:
    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override {
        CVexorSurface* s = sprite.OwnSurface();
        const uint32_t fill = line.hovered ? 0xE0406080u : line.clicked ? 0xE0605030u : 0xC0283040u;
        s->FillRect({0, 1, s->width, s->height - 2}, fill, 0);
        Label(s, 8, 2, ("Scroll line " + std::to_string(line.record.words[0])).c_str(), 0);
    }
    void DrawEmptyLine(CImageSprite& sprite) override {
        CVexorSurface* s = sprite.OwnSurface();
        s->FillRect({0, 1, s->width, s->height - 2}, 0x60202020u, 0);
    }
};

// Cards for the gallery's balloons: an officer and a city of our own (the gallery loads no
// game data).
class GalleryCards : public IBalloonCardSource {
public:
    bool FillCard(int32_t kind, const std::array<const void*, 3>&, BalloonCard& card) override {
        if (kind == 0) {
            card.title = "Sample Officer";
            const char* abilities[4] = {"Lead", "War", "Int", "Pol"};
            for (int k = 0; k < 4; ++k) card.values.push_back({abilities[k], std::to_string(60 + 9 * k), 0});
            const char* skills[12] = {"Farm", "Trade", "Build", "Study", "Talk", "Spy",
                                      "Heal", "Train", "Guard", "Fire", "Ship", "Ride"};
            for (int k = 0; k < 12; ++k) card.tags.push_back({skills[k], k % 3 == 0 ? '&' : '*'});
            return true;
        }
        if (kind == 8) {
            card.title = "Sample City";
            card.values.push_back({"", "North Army", 0});
            card.icons = {1086};
            return true;
        }
        return false;
    }
};

class ListControlsPage {
public:
    explicit ListControlsPage(zngl::IMemoryAllocator* a) : allocator_(a), root_({0, 0, kWidth, kHeight}, 0, nullptr, a) {}
    ~ListControlsPage() {
        box_.Release();
        scroll_.Release();
        for (CMarkerView& m : markers_) m.Release();
        image_.Release();
        InstallBalloonHooks(nullptr);
        DestroyBalloonInfo(balloon_);
        for (BalloonHolder& h : cards_) DestroyBalloonInfo(h);
        SetBalloonCardSource(nullptr);
        GetListContextHolder().SetCurrentContext(nullptr);
        CreateCallbackList(false);
        DestroyWorkSurfaces();
        ReleaseImageSet(85);
    }
    bool Build(CVexorDisplayManager& display) {
        display.SetTopView(&root_);
        CreateWorkSurfaces(allocator_);
        CreateCallbackList(true);
        context_.title = 1200;
        context_.limitText = "Five at most";
        GetListContextHolder().SetCurrentContext(&context_);
        ListBoxRecord record;
        record.lineCount = 40;
        record.kind = listbox::kMultiple;
        if (!box_.Create(allocator_, {90, 120, 640, 448}, {0, 0, 780, kHeight}, 0x1000, record, &drawer_))
            return false;
        // Some lines chosen, a sort by the second column and the columns paged right.
        for (int32_t l : {1, 3, 4}) drawer_.SetLineSelected(l, true);
        box_.SortByColumn(1);
        box_.SetFirstVisibleColumn(2);
        box_.CurrentFromSelection();
        box_.UpdateButtons();
        ScrollViewSetup setup;
        setup.lineCount = 30;
        setup.lineWidth = 300;
        setup.lineHeight = 28;
        if (!scroll_.Create(allocator_, 0x2000, 0x1000, &scrollRenderer_, &root_, {820, 60, 340, 280}, setup,
                            scrollview::kHighlight))
            return false;
        scroll_.SetScrollPos(30, 4, true);
        // The marker views: every marker character with its label, and an image marker.
        const char kGlyphs[] = "!\"#$%&'()*+";
        for (int32_t k = 0; k < 11; ++k) {
            CMarkerView& m = markers_[static_cast<size_t>(k)];
            if (!m.Create({820 + (k % 4) * 100, 370 + (k / 4) * 40, 92, 32}, allocator_, 0x3000 + k, 0x1000,
                          kGlyphs[k], &root_))
                return false;
            m.SetText(("Tag " + std::to_string(k + 1)).c_str());
            m.SetSkillTip(k);
        }
        LoadImageSet(85);
        image_.Create({1120, 490, 48, 24}, allocator_, 0x3100, 0x1000, 1086, &root_);
        image_.SetCityTip(3);
        if (!CreateBalloonInfo(balloon_, allocator_)) return false;
        InstallBalloonHooks(&balloon_);
        CBalloonInfo& b = *balloon_.balloon;
        b.SetTargetRect(1090, 676, 10, 10);
        b.SetSide(3);
        b.ShowText("Balloon text");
        b.AddToCurrentScreen();
        b.SetVisible(true);
        // An officer card and a city card from the gallery's own card source.
        SetBalloonCardSource(&cardSource_);
        const struct {
            int32_t kind;
            VxRect target;
        } cards[] = {{0, {800, 584, 10, 10}}, {8, {800, 676, 10, 10}}};
        for (std::size_t i = 0; i < 2; ++i) {
            if (!CreateBalloonInfo(cards_[i], allocator_)) return false;
            CBalloonInfo& c = *cards_[i].balloon;
            c.SetTargetRect(cards[i].target.x, cards[i].target.y, cards[i].target.w, cards[i].target.h);
            c.SetSide(3);
            c.SetKind(cards[i].kind);
            c.Refresh();
            c.AddToCurrentScreen();
            c.SetVisible(true);
        }
        return true;
    }

private:
    zngl::IMemoryAllocator* allocator_;
    CView root_;
    ListContext context_;
    GalleryListDrawer drawer_;
    CListBox box_;
    GalleryScrollRenderer scrollRenderer_;
    CScrollView scroll_;
    std::array<CMarkerView, 11> markers_;
    CMarkerView2 image_;
    BalloonHolder balloon_;
    GalleryCards cardSource_;
    std::array<BalloonHolder, 2> cards_{};
};

// Page 5: the value inputs and the battle flags.
class InputPage {
public:
    explicit InputPage(zngl::IMemoryAllocator* a) : allocator_(a), root_({0, 0, kWidth, kHeight}, 0, nullptr, a) {}
    ~InputPage() {
        DestroyBattleFlags(flags_[0]);
        DestroyBattleFlags(flags_[1]);
        list_.Release();
        pullDown_.RemoveChild(&list_);
        pullDown_.Release();
        keypad_.Release();
        sliderWindow_.Release();
        for (auto& f : fields_) f.Release();
        for (auto& p : panels_) p.Release();
        for (auto& s : sliders_) s.Release();
        radio_.Release();
        backdrop_.ReleaseSurface();
    }
    bool Build(CVexorDisplayManager& display) {
        display.SetTopView(&root_);
        root_.page = this;
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {kWidth, kHeight}, &root_, true)) return false;
        backdrop_.OwnSurface()->FillRect({0, 0, kWidth, kHeight}, 0xFF283038u, 0);
        MarkSurfaceWritten(*backdrop_.OwnSurface());
        backdrop_.AddToCurrentScreen();
        // Number fields; the first one's keypad and the slider window stand open.
        const uint32_t values[2] = {1250, 99999999};
        for (int i = 0; i < 2; ++i) {
            CAbacusInput& f = fields_[static_cast<size_t>(i)];
            if (!f.Create(0x100 + i, 10, &root_, allocator_, {20 + i * 170, 12, 160, 40})) return false;
            f.SetDefaultImages();
            f.SetLimits(0, values[i], 99999999);
            f.SetValue(values[i]);
        }
        keypad_.Create(allocator_, 0x1100, 1290, 0, 1250, 99999999);
        keypad_.SetPosition(20, 60);
        keypad_.Open();
        sliderWindow_.Create(allocator_, 0x1200, 1290, 0, 640, 1000);
        sliderWindow_.SetPosition(250, 60);
        sliderWindow_.Open();
        // Value panels: every flag combination.
        const int32_t flags[8] = {0, kPanelTwoValues, kPanelAltBar, kPanelAltBar | kPanelTwoValues, kPanelThreeSlice,
                                  kPanelNineSlice, kPanelPlusStyle | kPanelMinusStyle | kPanelTwoValues, kPanelAltBar};
        for (int i = 0; i < 8; ++i) {
            CParamView2& p = panels_[static_cast<size_t>(i)];
            const bool extras = i == 7;
            ValuePanelLayout layout{8, 110, 0, extras ? 0 : 130, extras ? 0 : 120, 1, flags[i]};
            if (!p.Create(allocator_, {760, 12 + i * 44, 300, 36}, 0x300 + i, 10, layout, &root_)) return false;
            char caption[32];
            std::snprintf(caption, sizeof caption, "flags 0x%02x", static_cast<unsigned>(flags[i]));
            p.SetCaption(caption);
            if (flags[i] & kPanelTwoValues) {
                if (flags[i] & kPanelPlusStyle) p.SetTwoTexts("+120", "-35");
                else p.SetTwoNumbers(300, 450);
            } else if (!extras) {
                p.SetValueNumber(1234);
            }
            if (extras) {
                const ValuePanelExtraItem items[2] = {{150, 60, 1, 1}, {240, 56, 1, 1}};
                p.CreateExtraItems(items, 2);
                p.SetExtraItemNumber(0, 12);
                p.SetExtraItemNumber(1, 34);
                p.DrawExtraItemMarks();
            }
        }
        // An open pull-down below its button.
        static const char* const kRows[5] = {"Spring", "Summer", "Autumn", "Winter", "Again"};
        if (!pullDown_.Create(&root_, 0x400, 20, {760, 370, 160, 32}, true, true, allocator_)) return false;
        pullDown_.SetText("Season");
        if (!list_.Create(allocator_, kRows, nullptr, true, 0x400 + 4096, 19, &pullDown_, pullDown_.ListRect(5), 5))
            return false;
        list_.Open();
        // A radio group.
        if (!radio_.Create(allocator_, {940, 370, 320, 110}, 0x500, 10, &root_)) return false;
        static const char* const kOptions[4] = {"Attack", "Defend", "Wait", "Retreat"};
        for (int i = 0; i < 4; ++i) radio_.SetOption(i, {16 + (i % 2) * 150, 20 + (i / 2) * 40}, kOptions[i]);
        radio_.Select(1);
        radio_.SetEndPiecesShown(false);
        // Sliders over 0-999, 0-1000 and 0-99,999,999.
        const uint32_t ranges[3][2] = {{999, 400}, {1000, 700}, {99999999, 50000000}};
        for (int i = 0; i < 3; ++i) {
            CSliderView& s = sliders_[static_cast<size_t>(i)];
            if (!s.Create(allocator_, 0x600 + 16 * i, 10, &root_, 20, 330 + i * 44, 520, 36)) return false;
            s.SetRange(0, ranges[i][0], ranges[i][1], true);
        }
        // The flags of eight forces, full size above and three quarters below.
        static const char* const kNames[8] = {"\x91\x84", "\x8D\xB2", "\x93\xA1", "\x97\xE9", "\x8F\xBC",
                                              "\x96\xD8", "A", "\x8E\x9B"};
        const uint32_t colours[8][2] = {{0xff2828e8, 0xffb3b3b3}, {0xff387800, 0xffb3b3b3}, {0xffd00028, 0xffb3b3b3},
                                        {0xff8c6529, 0xffb3b3b3}, {0xff866bb7, 0xff4b4b4b}, {0xffffcd80, 0xff4b4b4b},
                                        {0xff89810d, 0xff4b4b4b}, {0xffe0e0e0, 0xff4b4b4b}};
        std::array<BattleFlagDescription, 8> forces{};
        for (int i = 0; i < 8; ++i) {
            forces[static_cast<size_t>(i)].flagColour = colours[i][0];
            forces[static_cast<size_t>(i)].nameColour = colours[i][1];
            std::snprintf(forces[static_cast<size_t>(i)].name, sizeof forces[0].name, "%s", kNames[i]);
        }
        for (int size = 0; size < 2; ++size) {
            if (BuildBattleFlagsFrom(flags_[static_cast<size_t>(size)], size, forces.data(), 8, allocator_) != 8)
                return false;
            for (int i = 0; i < 8; ++i) {
                SetBattleFlagRow(flags_[static_cast<size_t>(size)], i, i);
                SetBattleFlagPosition(flags_[static_cast<size_t>(size)], i, 40 + i * 80, size == 0 ? 560 : 690);
            }
        }
        return true;
    }
    // Every frame: each flag waves; every half second it turns one direction on.
    void Tick() {
        ++frame_;
        for (int size = 0; size < 2; ++size)
            for (int i = 0; i < 8; ++i) {
                if (frame_ % 30 == 0) SetBattleFlagRow(flags_[static_cast<size_t>(size)], i, (i + frame_ / 30) % 12);
                AdvanceBattleFlag(flags_[static_cast<size_t>(size)], 16, i);
            }
    }

private:
    class Root : public CView {
    public:
        using CView::CView;
        InputPage* page = nullptr;
        void OnFrame(uint32_t ms) override {
            if (page) page->Tick();
            CView::OnFrame(ms);
        }
    };
    zngl::IMemoryAllocator* allocator_;
    Root root_;
    CImageSprite backdrop_;
    std::array<CAbacusInput, 2> fields_;
    CAbacusWin keypad_;
    CAbacusSliderWin sliderWindow_;
    std::array<CParamView2, 8> panels_;
    CPullDownButton pullDown_;
    CPullDownWindow list_;
    CRadioButtonView radio_;
    std::array<CSliderView, 3> sliders_;
    std::array<BattleFlagSet, 2> flags_;
    int frame_ = 0;
};

void AdvanceClock(void*, uint32_t) { platform::AdvanceVirtualClock(16); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> rest;
    platform::StartOptions options = platform::ParseStartOptions(argc, argv, &rest);
    if (!options.error.empty()) {
        std::fprintf(stderr, "vexor-gallery: %s\n", options.error.c_str());
        Usage();
        return 2;
    }
    uint64_t page = 1, frames = 0;
    std::string screenshot, pageName, logFolder, logName = "vexor-gallery.log";
    // ---- the screen tour ----
    std::string tourFolder;
    TourOptions tour;
    // ---- end of the screen tour ----
    int32_t width = kWidth, height = kHeight;
    bool checkRegions = false;
    int32_t stepKind = 15, stepAt = 500;  // battle steps
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const std::string& a = rest[k];
        if (a == "--page" && k + 1 < rest.size()) {
            const std::string& p = rest[++k];
            if (!p.empty() && p[0] >= '0' && p[0] <= '9') {
                if (!platform::ParseCountArgument(p, page) || page < 1 || page > kPageCount) {
                    std::fprintf(stderr, "vexor-gallery: pages run from 1 to %d\n", kPageCount);
                    return 2;
                }
            } else if (IsStartupPage(p)) {
                pageName = p;
            } else if (const std::vector<std::string> names = NamedGalleryPages();
                       std::find(names.begin(), names.end(), p) == names.end()) {
                std::fprintf(stderr, "vexor-gallery: no page named \"%s\"\n", p.c_str());
                Usage();
                return 2;
            } else {
                pageName = p;
            }
        } else if (a == "--size" && k + 1 < rest.size()) {
            if (!ParseSize(rest[++k], width, height)) {
                std::fprintf(stderr, "vexor-gallery: a size is WxH, each from 320 to 4096\n");
                return 2;
            }
        } else if (a == "--check-regions") {
            checkRegions = true;
        } else if (a == "--frames" && k + 1 < rest.size()) {
            if (!platform::ParseCountArgument(rest[++k], frames)) {
                Usage();
                return 2;
            }
        } else if (a == "--screenshot" && k + 1 < rest.size()) {
            screenshot = rest[++k];
        // ---- battle steps ----
        } else if ((a == "--step" || a == "--at") && k + 1 < rest.size()) {
            uint64_t value = 0;
            if (!platform::ParseCountArgument(rest[++k], value) || value > (a == "--step" ? 22u : 60000u)) {
                std::fprintf(stderr, "vexor-gallery: --step takes a kind 0-22, --at a time 0-60000 ms\n");
                return 2;
            }
            if (a == "--step") stepKind = static_cast<int32_t>(value);
            else stepAt = static_cast<int32_t>(value);
            SetGalleryStepFreeze(stepKind, stepAt);
        } else if (a == "--step-parts" && k + 1 < rest.size()) {
            SetGalleryStepParts(SplitList(rest[++k]));
        // ---- end of battle steps ----
        // ---- installed mini map window ----
        } else if (a == "--windows-state" && k + 1 < rest.size()) {
            if (!SetGalleryWindowsState(rest[++k])) {
                std::fprintf(stderr, "vexor-gallery: --windows-state takes docked, popup, menu or delegation\n");
                return 2;
            }
        // ---- end of installed mini map window ----
        // ---- the screen tour ----
        } else if (a == "--tour" && k + 1 < rest.size()) {
            tourFolder = rest[++k];
        } else if (a == "--sizes" && k + 1 < rest.size()) {
            tour.sizes.clear();
            for (const std::string& item : SplitList(rest[++k])) {
                int32_t w = 0, h = 0;
                if (!ParseSize(item, w, h)) {
                    std::fprintf(stderr, "vexor-gallery: a size is WxH, each from 320 to 4096\n");
                    return 2;
                }
                tour.sizes.emplace_back(w, h);
            }
        } else if (a == "--pages" && k + 1 < rest.size()) {
            tour.only = SplitList(rest[++k]);
        } else if (a == "--jobs" && k + 1 < rest.size()) {
            uint64_t jobs = 0;
            if (!platform::ParseCountArgument(rest[++k], jobs) || jobs < 1 || jobs > 256) {
                std::fprintf(stderr, "vexor-gallery: --jobs takes 1 to 256\n");
                return 2;
            }
            tour.jobs = static_cast<uint32_t>(jobs);
        // ---- end of the screen tour ----
        } else if (a == "--log-folder" && k + 1 < rest.size()) {
            logFolder = rest[++k];
        } else if (a == "--log-name" && k + 1 < rest.size()) {
            logName = rest[++k];
            if (logName.empty() || logName.find('/') != std::string::npos) {
                std::fprintf(stderr, "vexor-gallery: --log-name takes a file name\n");
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "vexor-gallery: unknown argument \"%s\"\n", a.c_str());
            Usage();
            return 2;
        }
    }
    const std::string data = options.dataFolder.empty() ? std::string(VEXOR_GALLERY_DATA) : options.dataFolder;
    // ---- the screen tour ----
    if (!tourFolder.empty()) {
        platform::FileInfo self;
        if (!platform::RunningProgramFile(tour.program, self)) tour.program = argc > 0 ? argv[0] : "";
        tour.folder = tourFolder;
        tour.data = data;
        if (tour.sizes.empty()) {
            std::fprintf(stderr, "vexor-gallery: --sizes names no size\n");
            return 2;
        }
        return RunGalleryTour(tour);
    }
    // ---- end of the screen tour ----
    if (!logFolder.empty()) {
        SetLogFileName(logName);
        if (!GetErrLog().Open(logFolder, "")) std::fprintf(stderr, "vexor-gallery: no log in %s\n", logFolder.c_str());
    }
    const bool startupPage = IsStartupPage(pageName);
    if (startupPage && (width < 1024 || height < 576 || width > 1920 || height > 1200)) {
        std::fprintf(stderr, "vexor-gallery: the start-up pages run from 1024x576 to 1920x1200\n");
        return 2;
    }
    platform::Start(options);
    const bool headless = platform::ActiveBackend() == platform::Backend::Headless;
    if (headless) platform::UseVirtualClock(0);
    if (headless && frames == 0) frames = 1;

    int status = 0;
    {
        zngl::CFileSystem fs;
        if (fs.Mount("program", data) != 0 || !OpenResourceArchiveManager(fs) || !InitImageSetManager()) {
            std::fprintf(stderr, "vexor-gallery: no data at %s\n", data.c_str());
            platform::Stop();
            return 1;
        }
        if (!LoadBitmapFont(fs)) std::fprintf(stderr, "vexor-gallery: no font in %s; texts are left out\n", data.c_str());
        std::unique_ptr<platform::IWindow> window =
            platform::Video().CreateWindow({"vexor-gallery", width, height, platform::ScreenMode::Windowed, 0});
        if (!window) {
            std::fprintf(stderr, "vexor-gallery: no window: %s\n", platform::Video().LastError().c_str());
            platform::Stop();
            return 1;
        }
        platform::IWindow* w = window.get();
        SetMainWindow(std::move(window));
        platform::SetMainWindow(w);
        zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
        CVexorDisplayManager display(width, height, a);
        if (!display.Ok()) {
            std::fprintf(stderr, "vexor-gallery: no back buffer\n");
            return 1;
        }
        SetDisplayManager(&display);
        display.SetPresentWindow(w);
        InstallDisplayFrameHooks(&display);
        if (headless) SetFrameSlot(FrameSlot::Sound, &AdvanceClock, nullptr);
        for (int32_t set : kHeldSets) LoadImageSet(set);
        {
            std::unique_ptr<WidgetPage> widgets;
            std::unique_ptr<DialogPage> dialogs;
            std::unique_ptr<PicturePage> pictures;
            std::unique_ptr<FacePage> faces;
            std::unique_ptr<InputPage> inputs;
            std::unique_ptr<ListControlsPage> lists;
            std::unique_ptr<IGalleryPage> named;
            bool built = false;
            // A start-up page runs its screens first: its frame count starts when it is built.
            if (frames != 0 && !startupPage) SetQuitAfterFrames(frames);
            if (startupPage) {
                built = BuildStartupPage(pageName, display, data, checkRegions);
                if (frames != 0) SetQuitAfterFrames(frames);
            } else if (!pageName.empty()) {
                named = MakeNamedGalleryPage(pageName, a);
                built = named && named->Build(display, width, height);
            } else if (page == 1) {
                widgets = std::make_unique<WidgetPage>(a);
                built = widgets->Build(display);
            } else if (page == 2) {
                dialogs = std::make_unique<DialogPage>(a);
                built = dialogs->Build(display);
                if (built) dialogs->Run();
            } else if (page == 4) {
                faces = std::make_unique<FacePage>(a);
                built = faces->Build(display);
            } else if (page == 5) {
                inputs = std::make_unique<InputPage>(a);
                built = inputs->Build(display);
            } else if (page == 6) {
                lists = std::make_unique<ListControlsPage>(a);
                built = lists->Build(display);
            } else {
                pictures = std::make_unique<PicturePage>(a);
                built = pictures->Build(display);
                if (built) pictures->Run();
            }
            if (!built) {
                if (pageName.empty()) std::fprintf(stderr, "vexor-gallery: page %d could not be built\n", static_cast<int>(page));
                else std::fprintf(stderr, "vexor-gallery: page %s could not be built\n", pageName.c_str());
                status = 1;
            }
            for (;;) {
                if (pictures ? !PicturePage::Step() : StepFrame() != 0) break;
                if (!headless) platform::SleepMs(16);
            }
            if (!screenshot.empty() && !WriteSurfacePng(*display.BackBuffer(), screenshot.c_str())) {
                std::fprintf(stderr, "vexor-gallery: could not write %s\n", screenshot.c_str());
                status = 1;
            }
            if (startupPage) {
                ReleaseStartupPage();
            } else if (checkRegions) {
                if (!named) {
                    std::fprintf(stderr, "vexor-gallery: only named pages name their regions\n");
                    status = 1;
                } else if (built && !CheckGalleryRegions(*display.BackBuffer(), named->Regions())) {
                    status = 1;
                }
            }
        }
        for (int32_t set : kHeldSets) ReleaseImageSet(set);
        RemoveDisplayFrameHooks(&display);
        SetDisplayManager(nullptr);
        platform::SetMainWindow(nullptr);
        SetMainWindow(nullptr);
        ShutdownImageSetManager();
        CloseResourceArchiveManager();
        UnloadBitmapFont();
    }
    platform::Stop();
    GetErrLog().Close();
    return status;
}
