/*
 * Builds gallery pages out of real start-up screens. BuildStartupPage prepares a temporary user
 * folder and a sample world, then runs one builder per screen. A builder opens its dialog, steps
 * frames, captures the display, copies the backdrop, notes the rectangles where something should
 * have been drawn, and closes the dialog again. The captured panels are then checked region by
 * region against their backdrops and shrunk into one mosaic, which a sprite shows on the display.
 * Everything hangs on the single g_page object, which ReleaseStartupPage takes down in an order
 * that keeps the display and the frame buffer from pointing at freed objects.
 */
#include "tools/gallery/startup/StartupPages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Paths.h"
#include "frame/system/Settings.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "startup/SaveSlots.h"
#include "startup/screens/Layout.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/MiddleMapSelect.h"
#include "startup/screens/SaveDialog.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/ScreenResolution.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/TitleMenus.h"
#include "startup/flow/CollaboPages.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "startup/screens/StartupAnimeView.h"
#include "startup/screens/StartupTitle.h"
#include "tools/world/World.h"
#include "ui/MiddleMap.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace {

// Number of cells in the mosaic, laid out as two by two. Panels past the fourth would still be
// captured and checked, but not shown.
constexpr int kPanels = 4;
// Used twice and has to agree: PrepareWorld marks this force as the player's before saving, and
// ConfirmationPanel opens its dialog for the same force.
constexpr int32_t kPlayerForce = 2;
constexpr int32_t kRegionHoverCity = 12;

// The rectangle is in display coordinates, because CheckRegion uses it unchanged to read both the
// picture and the backdrop. Builders therefore convert layout rectangles with InFrame or Offset
// before adding them.
struct Region {
    std::string name;
    VxRect rect;
};

// One captured screen: its picture, the backdrop it was drawn over and its regions.
struct Panel {
    std::string name;
    // Owned by the panel, though it is a raw pointer: copies of a Panel share it, and FreePanels
    // deletes it. Null means that the capture failed, which BuildStartupPage reports as an error.
    CVexorSurface* picture = nullptr;
    // Owned like the picture. It may be null; CheckRegion then has nothing to compare with and
    // counts each point as drawn, so only the one-colour test can still fail the region.
    CVexorSurface* backdrop = nullptr;
    std::vector<Region> regions;
    std::vector<std::string> failures;  // stand-in checks the screen made itself
};

// All that one page holds until it is released. The flags and the folder name record how far
// PrepareWorld came, so that ReleaseStartupPage can also undo a preparation that stopped half way.
struct PageState {
    std::vector<Panel> panels;
    CVexorSurface* mosaic = nullptr;
    // The display gets only a plain pointer to this view, so it has to be taken off the display
    // before it is destroyed.
    std::unique_ptr<CView> root;
    CImageSprite sprite;
    std::unique_ptr<CVexorFrameBuffer> faces;
    std::string docs;
    // Set once the engine runs and the user folders exist; ReleaseStartupPage stops the engine
    // only when it is set. The next flag does the same for the message store.
    bool engine = false;
    bool store = false;
};
// The one page alive at a time, or null. The game data, the display's top view and the environment
// variables it changes are global, so two pages could not exist side by side.
PageState* g_page = nullptr;

zngl::IMemoryAllocator* Alloc() { return &zngl::GetDefaultAllocator(); }

void Frames(int n) {
    for (int i = 0; i < n; ++i) StepFrame();
}

// Returns a new surface that the caller owns, or null when there is no source, the source has no
// pixels, or the copy cannot be created. Builders need copies because the dialogs' own surfaces
// and the back buffer change or go away once the next screen opens.
CVexorSurface* CopyOf(const CVexorSurface* s) {
    if (!s || !s->pixels) return nullptr;
    CVexorSurface* c = NewSurface(Alloc());
    if (!c || !c->Create(s->width, s->height, Alloc())) {
        DeleteSurface(c);
        return nullptr;
    }
    c->Copy(const_cast<CVexorSurface*>(s), {0, 0, s->width, s->height}, 0, 0);
    return c;
}

// Draws the changes and copies what the display shows.
CVexorSurface* Capture(CVexorDisplayManager& display) {
    // Two more frames run before each capture, so a builder that stops at an exact moment of an
    // animation is photographed two frames later. The whole display is then marked for redrawing,
    // so that the copy doesn't hold remains of an earlier screen.
    Frames(2);
    display.InvalidateAll();
    display.DrawFrame();
    return CopyOf(display.BackBuffer());
}

// Compares the three low bytes one by one and ignores the top byte. A difference of up to 24
// counts as equal: 0x18 against 0x30 is 24 and still the same colour, 0x18 against 0x31 is 25 and
// differs. This lets slight shading pass as the same colour.
bool Differs(uint32_t a, uint32_t b) {
    for (int sh = 0; sh < 24; sh += 8) {
        const int d = static_cast<int>(a >> sh & 0xFF) - static_cast<int>(b >> sh & 0xFF);
        if (d > 24 || d < -24) return true;
    }
    return false;
}

// A region passes when its pixels are not all one colour and at least a tenth of its chosen
// points differ from the backdrop at the same place.
std::string CheckRegion(const Panel& p, const Region& r) {
    const VxRect& a = r.rect;
    if (a.w <= 0 || a.h <= 0) return "empty rectangle";
    int points = 0, differ = 0, distinct = 0;
    uint32_t first = 0;
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 15; ++i) {
            // Takes the middles of a 15 by 15 grid, so no point lies on the outer edge of a large
            // region. With a width of 300 the offsets are 10, 30, 50 and so on up to 290. The
            // multiplication comes before the division to keep small widths from collapsing to
            // offset 0.
            const int32_t x = a.x + a.w * (2 * i + 1) / 30, y = a.y + a.h * (2 * j + 1) / 30;
            const uint32_t* px = p.picture->PixelAt(x, y);
            // Points outside the picture are left out of the total, so a region that is partly off
            // the screen is judged by its visible part alone.
            if (!px) continue;
            const uint32_t* bx = p.backdrop ? p.backdrop->PixelAt(x, y) : nullptr;
            // The first visible point becomes the reference colour for the flatness test; the
            // slower search over all pixels below uses the same reference.
            if (points == 0) first = *px;
            else if (Differs(*px, first)) ++distinct;
            // A point outside the backdrop counts as different, since something must have been
            // drawn where the backdrop does not reach.
            if (!bx || Differs(*px, *bx)) ++differ;
            ++points;
        }
    if (points == 0) return "off the screen";
    // Fine detail (a star, a line of text) can fall between the chosen points: a region is
    // flat only when none of its pixels differs from the first.
    for (int32_t y = a.y; y < a.y + a.h && distinct == 0; ++y)
        for (int32_t x = a.x; x < a.x + a.w && distinct == 0; ++x)
            if (const uint32_t* px = p.picture->PixelAt(x, y); px && Differs(*px, first)) ++distinct;
    if (distinct == 0) return "one flat colour";
    // With all 225 points visible, 23 differing points pass (230 is not below 225) and 22 fail
    // (220 is). A region that only just touches its control can therefore fail although the
    // control is there.
    if (differ * 10 < points) return "shows the backdrop (nothing drawn there)";
    return {};
}

// Moves a rectangle from the design frame to the display without scaling it. With the frame at
// (128, 24), a rectangle at (10, 20) lands at (138, 44) and keeps its width and height.
VxRect InFrame(const VxRect& r) {
    const VxRect f = GetDesignFrame();
    return {f.x + r.x, f.y + r.y, r.w, r.h};
}

VxRect Offset(const VxRect& r, VxPoint by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }

// A record for a dialog as large as the display. It asks the display manager for the size, so the
// manager has to exist and have its final size before a builder calls this.
DialogCreateRecord FullRecord(int32_t priority, int32_t clientId) {
    const VxPoint d{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    DialogCreateRecord r;
    r.priority = priority;
    r.width = d.x;
    r.height = d.y;
    r.clientId = clientId;
    r.screenId = -1;
    return r;
}

// ---- the environment: the documents folder with three saves of the sample world ----

bool PrepareWorld(PageState& s, const std::string& data) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vexor-gallery-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string's own buffer with a unique ending and
    // creates the folder, so the string holds the real path afterwards.
    if (!mkdtemp(tmpl.data())) return false;
    // Stored straight after the folder is made, so that a failure in any later step still leaves
    // ReleaseStartupPage the path it has to delete.
    s.docs = tmpl;
    // Both variables are set before the engine starts and the user folders are created, so that
    // code reading them during start-up already finds the temporary folder.
    setenv("VEXOR_DOCUMENTS", s.docs.c_str(), 1);
    // The configuration pages read and write settings: a folder of the page's own.
    setenv("VEXOR_CONFIG", (s.docs + "/config").c_str(), 1);
    // An engine may already be running with other folders. It is stopped first, so that the new
    // start takes the roots given here.
    zngl::StopEngine();
    zngl::EngineConfig cfg;
    cfg.programRoot = data;
    cfg.userRoot = s.docs;
    if (!zngl::StartEngine(cfg) || !CreateUserDataFolders()) return false;
    s.engine = true;
    s.store = InitMessageStore();
    s.faces = std::make_unique<CVexorFrameBuffer>();
    // Registered as the global frame buffer only when it could be initialised. A failure here
    // doesn't stop the page; the load and region screens then have their portrait checks to tell
    // of missing faces.
    if (s.faces->Initialise(Alloc())) SetFrameBuffer(s.faces.get());
    CGameData& db = GetGameData();
    // The world is built first and reset afterwards; the scenario number and the player's force
    // are set last, so that the reset cannot undo them. All three saves are taken from this one
    // world.
    CWorldBuilder(StandardWorldOptions()).Build(db);
    db.ResetGameData();
    GetGame().SetScenarioNumber(0);
    db.GetForceElement().GetForce(kPlayerForce)->Set(ForceField::isPlayer, 1);
    // Three saves a few months apart; the newest in slot 4.
    const struct {
        int slot;
        int32_t months;
        const char* comment;
        int64_t secondsAgo;
    } saves[] = {{0, 3, "\x8F\x89\x82\xDF\x82\xC4\x82\xCC\x8B\x4C\x98\x5E", 9 * 86400},   // "初めての記録"
                 {4, 27, "\x90\x6D\x82\xC9\x8C\xFC\x82\xA9\x82\xA4", 3600},              // "北に向かう"
                 {12, 14, "\x95\xBA\x82\xF0\x95\xE5\x82\xE9", 2 * 86400}};                 // "兵を募る"
    // A fixed moment, not the clock: the page's pictures are the same on every run.
    const auto now = std::chrono::file_clock::from_sys(std::chrono::sys_seconds{
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 20} + std::chrono::hours{15}});
    // The month counter and the comment are changed in the live game data just before each save,
    // so the files differ in these while the rest of the world is the same. After the loop the
    // game data keeps the last entry's month, 14.
    for (const auto& k : saves) {
        db.SetProgress(ProgressField::monthCounter, k.months);
        SetSaveComment(k.comment);
        if (SaveGameToSlot(k.slot) != SaveSlotResult::Ok) return false;
        // The game's folder names use backslashes; the file system's calls want slashes.
        std::string path = GetPathKindFolder(kPathSave) + "/" + SaveSlotFileName(k.slot);
        std::replace(path.begin(), path.end(), '\\', '/');
        std::error_code ec;
        // The saves are written within moments of each other, so their own times would not give a
        // steady order. Set back by nine days, one hour and two days, slot 4 comes out newest
        // although it is not written last. A failure is only reported, and the page goes on.
        std::filesystem::last_write_time(path, now - std::chrono::seconds(k.secondsAgo), ec);
        if (ec) std::fprintf(stderr, "vexor-gallery: the time of %s: %s\n", path.c_str(), ec.message().c_str());
    }
    // Comes after the times are changed, so that the slot table is read from the files in their
    // final state.
    ListSaveSlots();
    return true;
}

// ---- the screens ----

Panel TitlePanel(CVexorDisplayManager& display, bool sliding) {
    Panel p;
    p.name = sliding ? "title, mid-slide" : "title";
    CStartupTitleDialog dialog;
    dialog.SetUp(FullRecord(16, 0x10000));
    dialog.Open();
    Frames(45);
    CStartupTitleView& view = dialog.View();
    if (sliding) {
        view.OnEvent(ViewNotification::Make(ViewNotify::Click, view.Id(), display.Now()));
        // Steps single frames until the view has covered half the distance: for a distance of 400
        // it stops at the first offset of 200 or more. The limit of 200 frames keeps a slide that
        // never starts from hanging the tool.
        for (int i = 0; i < 200 && view.ShownOffset() * 2 < view.SlideDistance(); ++i) Frames(1);
    }
    p.picture = Capture(display);
    p.backdrop = CopyOf(dialog.AreaSurface());
    const VxRect f = GetDesignFrame();
    // A strip near the top of the screen that has to show the tall backdrop in both variants. The
    // width is cut to the narrower of display and design frame, so that the strip holds to the
    // drawn area on wide displays.
    const VxRect sky{std::max(0, f.x), 8, std::min(display.Width(), f.w) - 16, 120};
    if (sliding) {
        p.regions = {{"tall backdrop", sky}, {"backdrop sliding in", {0, display.Height() - 160, display.Width(), 150}}};
    } else {
        p.regions = {{"logo", view.PartSprite(CStartupTitleView::kLogo).Rect()},
                     {"prompt", view.PartSprite(CStartupTitleView::kPrompt).Rect()},
                     {"bottom line", view.PartSprite(CStartupTitleView::kBottomLine).Rect()},
                     {"tall backdrop", sky}};
    }
    // The backdrop and the part rectangles are read before this, while the dialog still has its
    // surface and its view.
    dialog.Close();
    return p;
}

// The menu view in a plain start-up dialog (the main menu's host comes later).
Panel MenuPanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "menu view";
    CStartupBaseDialog host;
    host.SetUp(FullRecord(16, 0x1000));
    // The image sets are loaded before the host and the view are created and released after the
    // host is closed, so the pictures outlast the sprites that use them.
    LoadImageSet(83);
    LoadImageSet(88);
    host.Create();
    host.CreateStandardButtons();
    CStartupAnimeView view;
    const VxRect c = host.Client()->Rect();
    // The view is a child of the client area but has to cover the whole display, so it is placed
    // at the negative of the client's origin. With the client at (0, 40), the view sits at (0,
    // -40) in it and so at the top left of the screen.
    view.Init(Alloc(), 0x1001, 17, {-c.x, -c.y, display.Width(), display.Height()}, host.Client());
    host.SetTitleImage(56);
    host.Open();
    host.ShowStandardControls(false);
    Frames(20);
    // Entries are addressed by id, counted from the view's own id plus a fixed offset, so this
    // marks entry 1. The marker is then moved to the same entry, and the illustration checked
    // below is also that of entry 1.
    view.MarkEntry(view.Id() + kMenuEntryIdOffset + 1);
    view.MoveHoverMarkerTo(1);
    Frames(20);
    p.picture = Capture(display);
    p.backdrop = CopyOf(host.AreaSurface());
    for (int i = 0; i < kMenuEntries; ++i) {
        const VxRect r = view.Entry(i).GetAbsoluteRect();
        // Checks a 112 pixel square inside the entry instead of its full rectangle, so that the
        // result rests on the entry's picture and not on the surroundings.
        p.regions.push_back({"entry " + std::to_string(i), {r.x + 72, r.y + 8, 112, 112}});
    }
    p.regions.push_back({"band", view.Band().Rect()});
    p.regions.push_back({"map tile 0", view.MapSprite(0).Rect()});
    p.regions.push_back({"illustration of entry 1", view.Illustration(1).Rect()});
    if (!view.HoverMarker().IsVisible()) p.failures.push_back("hover marker: not shown");
    // The view hangs on the host's client area, so its sprites and the view itself are released
    // before the host closes and takes the parent away.
    view.DetachSprites();
    view.Release();
    host.Close();
    ReleaseImageSet(88);
    ReleaseImageSet(83);
    return p;
}

Panel ScenarioPanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "scenario cards";
    CVexOpeningScenarioSelectionDialog dialog;
    dialog.SetButtonFlags((dialog.ButtonFlags() & ~kStartupFirstButton) | kStartupSecondButton);
    dialog.SetUpWithFade(FullRecord(16, 0x1000), 250);
    LoadImageSet(83);
    dialog.Open();
    Frames(20);
    CStartupScenarioView& view = dialog.View();
    // The third card, or the last one when fewer are visible. With two cards this gives 1; with
    // none it gives -1, and the hover is left out.
    const int hovered = std::min(2, view.VisibleCount() - 1);
    if (hovered >= 0) view.Card(hovered).OnMouseEnter();
    Frames(4);
    p.picture = Capture(display);
    p.backdrop = CopyOf(dialog.AreaSurface());
    for (int i = 0; i < view.VisibleCount(); ++i) p.regions.push_back({"card " + std::to_string(i), view.Card(i).GetAbsoluteRect()});
    p.regions.push_back({"start map", view.StartMap().GetAbsoluteRect()});
    const ScenarioLayout& l = GetScenarioLayout(CurrentDesignLevel());
    // Only the left half of the line is checked. A short text in a long line would leave too many
    // points on bare backdrop and fail the tenth that CheckRegion asks for.
    p.regions.push_back({"info line", InFrame({l.info.x, l.info.y, l.info.w / 2, l.info.h})});
    if (CVexorButton* b = view.ScrollButton(true)) p.regions.push_back({"scroll right", b->GetAbsoluteRect()});
    if (view.ScenarioCount() < 8) p.failures.push_back("fewer than eight scenarios listed");
    dialog.Close();
    ReleaseImageSet(83);
    return p;
}

// Opens the load screen on the saves that PrepareWorld wrote and hovers over the newest, so that
// the summary beside the list has something to show.
Panel LoadPanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "load screen";
    CSavedataLoadDlg dialog;
    DialogCreateRecord r;
    r.width = 1024;
    r.height = 458;
    r.priority = 0x50000;
    r.clientId = 0x10000;
    r.screenId = -1;
    dialog.SetUp(r);
    dialog.Open();
    CSavedataLoadView& view = dialog.View();
    const int32_t newest = view.Scan().newest;
    if (newest >= 0) view.Pages().SlotButton(newest).OnMouseEnter();
    Frames(4);
    p.picture = Capture(display);
    p.backdrop = CopyOf(dialog.AreaSurface());
    const VxPoint at = view.GetAbsolutePosition();
    for (int s = 0; s < kSlotsPerPage; ++s) {
        // Slot numbers run on across the pages: with 10 slots a page, row 4 of page 1 is slot 14.
        // Slots whose scan index is -1 hold no listed save and get no region, and the name shown
        // counts from 1.
        const int slot = view.Pages().CurrentPage() * kSlotsPerPage + s;
        if (view.Scan().index[static_cast<size_t>(slot)] != -1)
            p.regions.push_back({"slot " + std::to_string(slot + 1), view.Pages().SlotButton(slot).GetAbsoluteRect()});
    }
    const SaveScreenLayout& l = GetLoadDialogLayout();
    // Layout rectangles are nested: the texts, portrait and map are relative to the summary, which
    // is relative to the view. The view's absolute position and the summary's offset are added
    // here once for all three.
    const VxPoint summary{at.x + l.summary.x, at.y + l.summary.y};
    p.regions.push_back({"summary texts", Offset(l.scenarioLine, summary)});
    p.regions.push_back({"portrait", Offset(l.portrait, summary)});
    p.regions.push_back({"map", Offset(l.map, summary)});
    if (newest < 0) p.failures.push_back("no save listed");
    if (view.Summary().PortraitIsUnknownFace()) p.failures.push_back("portrait: the unknown face stands in");
    dialog.Close();
    return p;
}

Panel SavePanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "save screen with its comment dialog";
    ListSaveSlots();
    CSaveDlg dialog;
    DialogCreateRecord r;
    r.width = 1024;
    r.height = 389;
    r.priority = 0x50000;
    r.clientId = 4096;
    r.screenId = kSaveContextCode;
    dialog.Setup(r);
    dialog.Open();
    Frames(2);
    // Taken before the comment dialog opens and from the frame surface, so that both the save
    // screen and the dialog over it count as drawn.
    p.backdrop = CopyOf(dialog.FrameSurface());
    // Used directly as an index into the slot table below, so this builder relies on at least one
    // save being listed. PrepareWorld sees to that by failing when a save cannot be written.
    const int32_t slot = dialog.NewestSlot();
    SaveRequest request;
    request.hasSave = IsSaveSlotValid(slot) ? 1 : 0;
    request.slot = slot;
    const SaveSlotEntry& e = GetSaveSlotTable().slots[static_cast<size_t>(slot)];
    // The request starts out with the comment stored in the slot's header, so the entry field
    // opens with a text to show.
    SetRequestComment(request, HeaderText(e.header, SaveHeaderField::comment.offset, 81).c_str());
    // The comment dialog gets a sprite screen of its own on top of the save screen's. It is popped
    // only after the dialog is torn down and before the save screen closes; each step undoes the
    // latest one still open.
    PushSpriteScreen();
    CSaveImeDlg comment;
    const VxRect own = dialog.GetAbsoluteRect();
    // Placed exactly over the save screen's inner dialog rectangle, which is relative to the save
    // screen and so needs that screen's absolute position added.
    comment.Create(Alloc(), {own.x + dialog.DialogRect().x, own.y + dialog.DialogRect().y, dialog.DialogRect().w,
                             dialog.DialogRect().h},
                   0x70000, request);
    comment.Open();
    comment.Entry().Activate();
    Frames(4);
    p.picture = Capture(display);
    p.regions.push_back({"comment field", comment.Entry().GetAbsoluteRect()});
    p.regions.push_back({"decide", comment.DecideButton().GetAbsoluteRect()});
    const VxRect d = dialog.DialogRect();
    const SaveScreenLayout& l = GetSaveDialogLayout();
    for (int s = 0; s < kSlotsPerPage; ++s) {
        const VxRect slotRect = Offset(dialog.Pages().SlotButton(dialog.Pages().CurrentPage() * kSlotsPerPage + s).GetAbsoluteRect(), {0, 0});
        // Keeps only the rows that lie fully above or below the comment dialog. A row it covers
        // would be judged by the dialog's pixels and would say nothing about the row.
        if (slotRect.y + slotRect.h < comment.GetAbsoluteRect().y || slotRect.y > comment.GetAbsoluteRect().y + comment.Rect().h)
            p.regions.push_back({"slot row " + std::to_string(s), slotRect});
    }
    // One region across all page buttons: one step per page, less 8 pixels at the end. Three pages
    // with a step of 40 would give a width of 112.
    p.regions.push_back({"page buttons", Offset({l.firstPage.x, l.firstPage.y, kSlotPages * l.pageStep - 8, l.firstPage.h},
                                                {own.x + d.x, own.y + d.y})});
    comment.TearDown();
    PopSpriteScreen();
    dialog.Close();
    return p;
}

// A borrowed pointer to the map that the factory made last; the dialog side owns the object. It
// lets RegionPanel drive the map from outside and is set back to null when that builder is done.
CScriptedMiddleMap* g_scripted = nullptr;
std::unique_ptr<IMiddleMap> ScriptedMapFactory() {
    auto map = std::make_unique<CScriptedMiddleMap>();
    g_scripted = map.get();
    return map;
}

Panel RegionPanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "region dialog";
    // The factory is global, so the former one is kept and put back at the end. The scripted one
    // has to be in place before the dialog is made, because the dialog gets its map through it.
    const MiddleMapFactory previous = GetMiddleMapFactory();
    SetMiddleMapFactory(&ScriptedMapFactory);
    std::array<ListItem, kMiddleMapItems> items{};
    CGameData& db = GetGameData();
    for (uint32_t f = 0; f < 40; ++f) {
        const CForce* force = db.GetForceElement().GetForce(f);
        // The position in the list is the force number itself. Forces that are missing or have no
        // ruler leave an empty item in their place, so that the later forces don't move up.
        items[f] = force && !force->IsNone(ForceField::ruler) ? ListItem{force, 1, 0} : ListItem{nullptr, 0, 0};
    }
    CVexOpeningMiddleMapSelectDialog dialog;
    DialogCreateRecord r = FullRecord(0x10000, 4096);
    dialog.SetUp(r);
    dialog.SetButtonFlags((dialog.ButtonFlags() & ~kStartupFirstButton) | kStartupSecondButton);
    dialog.SetItems(items);
    LoadImageSet(83);
    dialog.Open();
    // Puts the map into a hover over one city without a real pointer. The mouse-move event that
    // follows gives the dialog the occasion to ask the map again and fill the panel for that city.
    if (g_scripted) {
        g_scripted->script.push_back({-1, kRegionHoverCity, true});
        g_scripted->Advance();
    }
    dialog.OnEvent(ViewNotification::Make(ViewNotify::MouseMove, dialog.Id(), display.Now()));
    Frames(20);
    p.picture = Capture(display);
    p.backdrop = CopyOf(dialog.AreaSurface());
    p.regions.push_back({"regional map", InFrame(SelectDesignRect(kRegionMapRect, false))});
    for (int i = 0; i < kSovereignValues; ++i)
        p.regions.push_back({"value " + std::to_string(i), dialog.Panel().Panel(i).GetAbsoluteRect()});
    const SovereignLayout& l = GetSovereignLayout(CurrentDesignLevel());
    p.regions.push_back({"ruler face", InFrame(l.face)});
    if (!dialog.Panel().FaceShown()) p.failures.push_back("ruler face: not drawn");
    dialog.Close();
    ReleaseImageSet(83);
    SetMiddleMapFactory(previous);
    g_scripted = nullptr;
    return p;
}

Panel ConfirmationPanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "start confirmation";
    CStartupConfirmationDialog dialog;
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    dialog.SetUpWithValues(StartConfirmationRecord(), 0, kPlayerForce);
    LoadImageSet(83);
    dialog.Open();
    Frames(4);
    p.picture = Capture(display);
    p.backdrop = CopyOf(dialog.AreaSurface());
    const ConfirmationLayout& l = GetConfirmationLayout(CurrentDesignLevel());
    // Only the left third of the wide text lines is checked, since the rest may be bare backdrop
    // even when the text is drawn correctly.
    p.regions.push_back({"date line", InFrame({l.dateLine.x, l.dateLine.y, l.dateLine.w / 3, l.dateLine.h})});
    p.regions.push_back({"force line", InFrame({l.forceLine.x, l.forceLine.y, l.forceLine.w / 3, l.forceLine.h})});
    p.regions.push_back({"portrait", InFrame(l.portrait)});
    for (int i = 0; i < kConfirmationRows; ++i) p.regions.push_back({"row " + std::to_string(i), InFrame(l.rows[static_cast<size_t>(i)])});
    // The region test alone cannot tell a portrait from other drawing at that place, so the view
    // is asked directly as well.
    if (!dialog.View().PortraitShown()) p.failures.push_back("portrait: not drawn");
    dialog.Close();
    ReleaseImageSet(83);
    return p;
}

// ---- configuration and screen modes ----

// The configuration dialog of the mode on a page (reached by its tab), or mid-slide towards it.
Panel ConfigurationPanel(CVexorDisplayManager& display, int32_t mode, int32_t page, bool midSlide) {
    Panel p;
    p.name = "configuration, page " + std::to_string(page) + (midSlide ? ", mid-slide" : "") + ", mode " +
             std::to_string(mode);
    CStartupConfigurationDlg dialog;
    dialog.SetUp(ConfigurationDialogRecord());
    dialog.SetMode(mode);
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    LoadImageSet(83);
    dialog.Open();
    Frames(2);
    CStartupConfigurationView& v = dialog.View();
    // A slide needs a neighbour to start from: page 3 is reached from page 2, and page 0, which
    // has none before it, from page 1. Without a slide the start is the wanted page itself.
    const int32_t from = midSlide ? (page == 0 ? 1 : page - 1) : page;
    if (v.TabShown(from) && from != v.CurrentPage()) {
        v.SwitchPage(from);
        // Waits for the first switch to finish, at most 60 frames, so that the slide to be
        // captured begins from a page at rest.
        for (int i = 0; i < 60 && v.Sliding(); ++i) Frames(1);
    }
    if (midSlide) {
        v.SwitchPage(page);
        Frames(12);  // about half of the slide
    }
    // Capture runs two frames of its own, so a mid-slide picture shows the slide after 14 frames.
    p.picture = Capture(display);
    p.backdrop = CopyOf(dialog.AreaSurface());
    if (!dialog.ViewBuilt()) p.failures.push_back("the pages were not built");
    for (int32_t t = 0; t < kConfigPageCount; ++t)
        if (v.TabShown(t)) p.regions.push_back({"tab " + std::to_string(t), v.Tab(t).GetAbsoluteRect()});
    if (midSlide) {
        p.regions.push_back({"slide", v.SlideSprite().Rect()});
        // Asked after the capture: a slide still running now was also running in the picture. If
        // the slide gets shorter than those 14 frames, this is the check that tells of it.
        if (!v.Sliding()) p.failures.push_back("the slide ended too soon");
    } else {
        const std::span<const ConfigRowInfo> rows = ConfigRowTable();
        for (int32_t r = 0; r < kConfigRowCount; ++r) {
            // The table holds the rows of all pages, and some rows exist only in certain modes.
            // Both filters are needed, as controls of other pages are not in the picture.
            if (rows[static_cast<size_t>(r)].page != page || !ConfigRowShownInMode(r, mode)) continue;
            p.regions.push_back({"caption " + std::to_string(r), v.Caption(r).GetAbsoluteRect()});
            if (v.ChoiceCount(r) > 0) p.regions.push_back({"choices " + std::to_string(r), v.Group(r).GetAbsoluteRect()});
        }
        if (page == kConfigSystemPage) {
            p.regions.push_back({"screen mode", v.ScreenPanel().GetAbsoluteRect()});
            p.regions.push_back({"change button", v.ChangeButton().GetAbsoluteRect()});
            for (ConfigVolume vol : {ConfigVolume::Music, ConfigVolume::Effects, ConfigVolume::Voices})
                p.regions.push_back({"slider " + std::to_string(static_cast<int>(vol)), v.Slider(vol).GetAbsoluteRect()});
        }
    }
    dialog.Close();
    ReleaseImageSet(83);
    return p;
}

// The screen-mode list over the sample display's modes.
Panel ResolutionPanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "screen modes";
    // Over the configuration, as its change button opens it.
    CStartupConfigurationDlg parent;
    parent.SetUp(ConfigurationDialogRecord());
    parent.SetMode(2);
    parent.SetButtonFlags(parent.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    LoadImageSet(83);
    parent.Open();
    Frames(2);
    // The parent's pages, buttons and bars are hidden, so that its bare area surface can serve as
    // the backdrop for the list above it.
    parent.View().SetVisible(false);
    parent.ShowStandardControls(false);
    parent.ShowBars(false);
    CScreenResolution dialog;
    DialogCreateRecord r;
    r.width = kResolutionDialogWidth;
    r.height = kResolutionDialogHeight;
    r.priority = 0x51000;
    r.clientId = 0x10000;
    r.screenId = kResolutionContextCode;
    dialog.SetUp(r);
    dialog.Open();
    Frames(2);
    if (dialog.List() && !dialog.Entries().empty()) {
        // Hovers over the second line by its middle, so the picture shows both a marked line and
        // plain ones.
        const VxRect line = dialog.LineRect(1);
        dialog.List()->OnMouseMove({line.x + line.w / 2, line.y + line.h / 2});
    }
    p.picture = Capture(display);
    p.backdrop = CopyOf(parent.AreaSurface());
    if (dialog.Entries().empty()) p.failures.push_back("no screen modes listed");
    for (int32_t i = 0; i < 4 && i < static_cast<int32_t>(dialog.Entries().size()); ++i)
        p.regions.push_back({"line " + std::to_string(i), dialog.LineRect(i)});
    if (CVexorNarButton* back = dialog.StandardButton(CStartupBaseDialog::kSecond))
        p.regions.push_back({"back button", back->GetAbsoluteRect()});
    // Closed before the parent that lies beneath it; the image set both may draw from goes last.
    dialog.Close();
    parent.Close();
    ReleaseImageSet(83);
    return p;
}

// ---- end of configuration and screen modes ----

// ---- the main menu host and the title's menus ----

// The main menu host at the ruler step: the view has run its step animation to the ruler
// layer (the force list itself is a list window of its own).
Panel HostRulerPanel(CVexorDisplayManager& display) {
    Panel p;
    p.name = "menu host, ruler step";
    CVexOpeningStartAnimeDialog host;
    host.SetUpWithMode(FullRecord(15, 0x1000), kStartModeMenu, nullptr);
    LoadImageSet(83);
    host.Open();
    Frames(20);
    if (host.HasView()) {
        // Walks the menu through its steps as a player would: the first state runs for 20 frames,
        // is cleared, and the ruler step is then prepared before its state is set.
        host.View().SetState(0);
        Frames(20);
        host.View().ClearState();
        host.View().PrepareOfficerStep(false);
        host.View().SetState(2);
        // Ends as soon as the view reports command 2, or after 60 frames. The same value is read
        // again after the capture, so a step that did not finish becomes a failure and not a hang.
        for (int i = 0; i < 60 && host.View().GetCommand() != 2; ++i) Frames(1);
    }
    p.picture = Capture(display);
    p.backdrop = CopyOf(host.AreaSurface());
    if (!host.HasView()) {
        p.failures.push_back("the menu view was not built");
    } else {
        if (host.View().GetCommand() != 2) p.failures.push_back("the ruler step did not finish");
        p.regions.push_back({"map tile 0", host.View().MapSprite(0).Rect()});
        p.regions.push_back({"map tile 5", host.View().MapSprite(5).Rect()});
    }
    host.Close();
    ReleaseImageSet(83);
    return p;
}

// A button menu of the title, faded in, with the pointer over its first entry.
Panel ButtonMenuPanel(CVexorDisplayManager& display, const ButtonMenuLayout& layout, int32_t priority, int32_t idBase,
                      std::initializer_list<int> checked) {
    Panel p;
    p.name = std::string(layout.name) + " menu";
    CStartupButtonMenuDialog menu(layout);
    // The list `checked` names the entries whose pixels are tested. An empty list leaves only the
    // back button, and numbers beyond the menu's last button are skipped.
    menu.SetUp(ButtonMenuRecord(priority, idBase, -1));
    LoadImageSet(83);
    LoadImageSet(199);
    menu.Open();
    Frames(25);
    p.picture = Capture(display);
    p.backdrop = CopyOf(menu.AreaSurface());
    // Twenty-five frames and the two in Capture have to outlast the fade. If it is still running,
    // the buttons were photographed half transparent.
    if (menu.Fade().IsRunning()) p.failures.push_back("the buttons did not fade in");
    for (int i : checked)
        if (i < menu.ButtonCount()) p.regions.push_back({"entry " + std::to_string(i), menu.Button(i).GetAbsoluteRect()});
    if (CVexorNarButton* back = menu.StandardButton(CStartupBaseDialog::kSecond))
        p.regions.push_back({"back button", back->GetAbsoluteRect()});
    menu.Close();
    ReleaseImageSet(199);
    ReleaseImageSet(83);
    return p;
}

// ---- end of the main menu host and the title's menus ----

// ---- the collaboration and promotion pages ----
// A page dialog opened, its frames run, captured and closed; `regions` names what it drew.
template <class Dialog>
Panel PagePanel(CVexorDisplayManager& display, const char* name, Dialog& dialog, const DialogCreateRecord& record,
                uint32_t flags, const std::function<void(Dialog&, Panel&)>& regions) {
    Panel p;
    p.name = name;
    dialog.SetButtonFlags(flags);
    dialog.SetUp(record);
    LoadImageSet(83);
    dialog.Open();
    Frames(10);
    p.picture = Capture(display);
    p.backdrop = CopyOf(dialog.AreaSurface());
    // Has to run before Close, because the callbacks read rectangles from the dialog's live
    // controls. They may also add failures, as the character page does when its list is missing.
    regions(dialog, p);
    if (CVexorNarButton* back = dialog.StandardButton(CStartupBaseDialog::kSecond))
        p.regions.push_back({"back button", back->GetAbsoluteRect()});
    dialog.Close();
    ReleaseImageSet(83);
    return p;
}

DialogCreateRecord PageRecord(int32_t priority, int32_t height, int32_t idBase) {
    DialogCreateRecord record;
    record.priority = priority;
    record.width = 1024;
    record.height = height;
    record.clientId = idBase;
    record.screenId = -1;
    return record;
}

void AddCollaboPanels(CVexorDisplayManager& display, PageState& s) {
    // The pages' addresses (the mobile page writes them out).
    for (int i = 0; i < kMobileEntries; ++i) {
        const std::string url = "https://example.com/mobile/" + std::to_string(i + 1);
        // Written before the mobile page is opened, since that page shows these addresses. They
        // count from 1 while the settings count from 0.
        WriteRegistryString(MobileAddressSetting(i), url.c_str());
    }
    const CollaboPageData& first = *CollaboPage(0);
    CStartupCollaboBaseDialog page(first);
    // The template argument is spelled out in these calls because the compiler cannot deduce it
    // from a lambda passed as std::function.
    s.panels.push_back(PagePanel<CStartupCollaboBaseDialog>(
        display, "collaboration page", page, PageRecord(16, 432, 0x10000), kStartupSecondButton | kStartupHelpButton,
        [](CStartupCollaboBaseDialog& d, Panel& p) {
            p.regions.push_back({"page picture", d.View().Picture().Rect()});
            p.regions.push_back({"page text", d.View().Text().Rect()});
            p.regions.push_back({"link button", d.View().LinkButton().GetAbsoluteRect()});
            p.regions.push_back({"character button", d.View().CharaButton().GetAbsoluteRect()});
        }));
    CStartupCollaboBaseCharaDialog chara(first);
    s.panels.push_back(PagePanel<CStartupCollaboBaseCharaDialog>(
        display, "character page", chara, PageRecord(0x50000, 424, 0x20000), kStartupSecondButton | kStartupHelpButton,
        [](CStartupCollaboBaseCharaDialog& d, Panel& p) {
            if (CCollaboImageListCtrl* list = d.View().List()) {
                const VxRect r = list->GetAbsoluteRect();
                p.regions.push_back({"first character", {r.x + 8, r.y + 8, 160, 200}});
            } else {
                p.failures.push_back("the character list was not built");
            }
            p.regions.push_back({"description", d.View().Text().Rect()});
        }));
    // Shown as on a later visit (the first one would tell of its news in the message window):
    // notice 0 shown, the other entries still hidden.
    MarkOnceNoticeShown(0);
    CStartupCelvantorDialog mobile;
    s.panels.push_back(PagePanel<CStartupCelvantorDialog>(
        display, "mobile-service page", mobile, PageRecord(16, 428, 0x10000), kStartupSecondButton | kStartupHelpButton,
        [](CStartupCelvantorDialog& d, Panel& p) {
            // The first entry shows its picture and address; the others their frames and texts.
            p.regions.push_back({"entry 0 picture", d.View().EntryPicture(0).Rect()});
            p.regions.push_back({"entry 0 address", d.View().EntryAddress(0).Rect()});
            p.regions.push_back({"entry 3 frame", d.View().EntryFrame(3).Rect()});
        }));
    CStartupFenmarrowDialog book;
    s.panels.push_back(PagePanel<CStartupFenmarrowDialog>(
        display, "book page", book, PageRecord(0x50000, 428, 0x10000), kStartupSecondButton,
        [](CStartupFenmarrowDialog& d, Panel& p) {
            p.regions.push_back({"book picture", d.View().Picture().Rect()});
            // The text's first line.
            const VxRect text = d.View().Text().Rect();
            // Only the first 16 pixels of height are checked; the full text box may be mostly
            // empty below the text and would then pass for backdrop.
            p.regions.push_back({"book text", {text.x, text.y, 380, 16}});
            p.regions.push_back({"link button", d.LinkButton().GetAbsoluteRect()});
        }));
}
// ---- end of the collaboration and promotion pages ----

void FreePanels(PageState& s) {
    for (Panel& p : s.panels) {
        DeleteSurface(p.picture);
        DeleteSurface(p.backdrop);
    }
    s.panels.clear();
}

}  // namespace

// The names accepted by IsStartupPage. BuildStartupPage has no branch for "startup-b", which falls
// to its last else; a name added here without a branch there would show those same screens.
const std::vector<std::string>& StartupPageNames() {
    static const std::vector<std::string> kNames{"startup-a",      "startup-b",      "startup-config-a",
                                                 "startup-config-b", "startup-menus-a", "startup-menus-b",
                                                 "startup-collabo"};
    return kNames;
}

bool IsStartupPage(const std::string& name) {
    const auto& n = StartupPageNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

// Returns false when the preparation fails, a screen gives no picture or, with checkRegions, a
// region or a screen's own check fails. After a capture or check failure the mosaic is still
// built, so that the fault can be looked at.
bool BuildStartupPage(const std::string& name, CVexorDisplayManager& display, const std::string& dataFolder,
                      bool checkRegions) {
    ReleaseStartupPage();
    // Stored in the global before the preparation starts. When that fails, the half-built state
    // stays there until ReleaseStartupPage runs, either called directly or by the next build.
    g_page = new PageState;
    PageState& s = *g_page;
    if (!PrepareWorld(s, dataFolder)) {
        std::fprintf(stderr, "vexor-gallery: the sample world and its saves could not be prepared\n");
        return false;
    }
    s.root = std::make_unique<CView>(VxRect{0, 0, display.Width(), display.Height()}, 0, nullptr, Alloc());
    // The top view is in place before any dialog opens, and stays until the page is released.
    display.SetTopView(s.root.get());
    PreloadDialogBackground();
    if (name == "startup-a") {
        s.panels.push_back(TitlePanel(display, false));
        s.panels.push_back(TitlePanel(display, true));
        s.panels.push_back(MenuPanel(display));
        s.panels.push_back(ScenarioPanel(display));
    } else if (name == "startup-config-a") {
        // ---- configuration and screen modes ----
        for (int32_t page = 0; page < 4; ++page) s.panels.push_back(ConfigurationPanel(display, 0, page, false));
    } else if (name == "startup-config-b") {
        s.panels.push_back(ConfigurationPanel(display, 2, kConfigSystemPage, false));
        s.panels.push_back(ConfigurationPanel(display, 2, 1, false));
        s.panels.push_back(ConfigurationPanel(display, 0, 3, true));
        s.panels.push_back(ResolutionPanel(display));
        // ---- end of configuration and screen modes ----
    } else if (name == "startup-menus-a") {
        // ---- the main menu host and the title's menus ----
        s.panels.push_back(HostRulerPanel(display));
        s.panels.push_back(ButtonMenuPanel(display, OptionMenuLayout(), 16, 0x10000, {0, 1, 2, 3, 4}));
        // A handler that does nothing fills this entry while the edit menu is built and captured,
        // and is removed straight afterwards because the table is global and other menus read it
        // too.
        GetTitleMenuSeams().editors[kEditNewOfficers] = [] {};
        // The text buttons stand on the parchment skin, close to the backdrop: only the frame's
        // parts are checked.
        s.panels.push_back(ButtonMenuPanel(display, EditMenuLayout(), 16, 0x10000, {}));
        GetTitleMenuSeams().editors[kEditNewOfficers] = nullptr;
    } else if (name == "startup-menus-b") {
        s.panels.push_back(ButtonMenuPanel(display, AchievementMenuLayout(), 0x50000, 4096, {}));
        s.panels.push_back(ButtonMenuPanel(display, CollaboMenuLayout(), 0x50000, 4096, {0, 1, 2, 3}));
        // ---- end of the main menu host and the title's menus ----
    } else if (name == "startup-collabo") {
        // ---- the collaboration and promotion pages ----
        AddCollaboPanels(display, s);
        // ---- end of the collaboration and promotion pages ----
    } else {
        s.panels.push_back(LoadPanel(display));
        s.panels.push_back(SavePanel(display));
        s.panels.push_back(RegionPanel(display));
        s.panels.push_back(ConfirmationPanel(display));
    }
    bool ok = true;
    for (const Panel& p : s.panels) {
        // A missing picture is an error even without checkRegions, since there is nothing to show
        // in its cell.
        if (!p.picture) {
            std::fprintf(stderr, "vexor-gallery: %s: nothing was captured\n", p.name.c_str());
            ok = false;
            continue;
        }
        std::printf("%s:", p.name.c_str());
        for (const Region& r : p.regions) std::printf(" [%s]", r.name.c_str());
        std::printf("\n");
        if (!checkRegions) continue;
        for (const std::string& f : p.failures) {
            std::fprintf(stderr, "vexor-gallery: %s: %s\n", p.name.c_str(), f.c_str());
            ok = false;
        }
        for (const Region& r : p.regions) {
            const std::string why = CheckRegion(p, r);
            if (why.empty()) continue;
            std::fprintf(stderr, "vexor-gallery: %s: region \"%s\" (%d, %d, %d x %d): %s\n", p.name.c_str(), r.name.c_str(),
                         r.rect.x, r.rect.y, r.rect.w, r.rect.h, why.c_str());
            ok = false;
        }
    }
    // The four screens side by side at half size.
    const int32_t w = display.Width(), h = display.Height();
    s.mosaic = NewSurface(Alloc());
    if (s.mosaic && s.mosaic->Create(w, h, Alloc())) {
        s.mosaic->FillRect({0, 0, w, h}, 0xFF101018u, 0);
        for (int i = 0; i < static_cast<int>(s.panels.size()) && i < kPanels; ++i) {
            CVexorSurface* pic = s.panels[static_cast<size_t>(i)].picture;
            if (!pic) continue;
            // Column from the remainder, row from the quotient, with a margin of 2 pixels on each
            // side. On a 1280 by 720 display, panel 3 goes to (642, 362) with 636 by 356 pixels.
            // Pages with fewer than four panels leave cells in the fill colour.
            const VxRect to{(i % 2) * (w / 2) + 2, (i / 2) * (h / 2) + 2, w / 2 - 4, h / 2 - 4};
            s.mosaic->Blit(pic, to, {0, 0, pic->width, pic->height}, 255, kNeutralColour, ScaleMode::Bilinear, BlitOp::Copy);
        }
        MarkSurfaceWritten(*s.mosaic);
        s.sprite.Bind(0x7FFFFFF, {0, 0, w, h}, s.root.get(), kSpriteOpCopy);
        s.sprite.SetSurface(s.mosaic);
        s.sprite.SetSourceRect({0, 0, w, h});
        s.sprite.AddToCurrentScreen();
    }
    // Only marks the display; the mosaic appears with the next frame that is drawn.
    display.InvalidateAll();
    return ok;
}

// Does nothing without a page, so it can be called at any time and more than once. It also copes
// with a page whose preparation failed early.
void ReleaseStartupPage() {
    if (!g_page) return;
    PageState& s = *g_page;
    // The sprite lets go of the screen and the surface before the mosaic is deleted; otherwise the
    // next drawing would read freed pixels.
    s.sprite.RemoveFromScreen();
    s.sprite.SetSurface(nullptr);
    DeleteSurface(s.mosaic);
    FreePanels(s);
    ReleaseSharedDialogBackground();
    // Cleared only when it is still this page's view, so that a top view set by someone else in
    // the meantime stays. The frame buffer below is treated the same way.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && d->TopView() == s.root.get()) d->SetTopView(nullptr);
    s.root.reset();
    if (GetFrameBuffer() == s.faces.get()) SetFrameBuffer(nullptr);
    s.faces.reset();
    GetGameData().Clear();
    // The message store goes before the engine, in the reverse of the order in which PrepareWorld
    // started them.
    if (s.store) ShutdownMessageStore();
    if (s.engine) zngl::StopEngine();
    unsetenv("VEXOR_DOCUMENTS");
    unsetenv("VEXOR_CONFIG");
    // The name is empty when the folder was never made. The deletion takes an error code, so a
    // file that cannot be removed doesn't throw in the middle of the release.
    if (!s.docs.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(s.docs, ec);
    }
    delete g_page;
    g_page = nullptr;
}
