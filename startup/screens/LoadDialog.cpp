/*
 * Finds the save files, offers them as slots on pages and loads the one the player picks.
 * LoadSavedGame runs the dialog modally; its Open builds the slot view, whose Build scans the save
 * folder once, and captions, enabled buttons and summaries are then drawn from that scan. The view
 * only records a clicked slot. The dialog sees the record on a click, copies the file name and
 * accepts, and the name is loaded after the modal loop has ended.
 */
#include "startup/screens/LoadDialog.h"

#include <algorithm>
#include <vector>

#include "engine/FileFind.h"
#include "engine/System.h"
#include "frame/Game.h"
#include "frame/MainWindow.h"
#include "frame/system/File.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "frame/text/FormatText.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/InputRouter.h"
#include "platform/KeyCodes.h"
#include "startup/SaveSlots.h"
#include "startup/screens/StartupTexts.h"
#include "strategy/turn/GameLoad.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/controls/TextEntry.h"

namespace {

// Added to the view's own id, so both children get ids apart from it; OnEvent turns page-control
// ids back into a slot or page number.
constexpr int32_t kLoadPagesId = 0x100;
constexpr int32_t kLoadSummaryId = 0x200;
constexpr int32_t kLoadOrnament = 1270;
constexpr int kLoadTextStyle = 7;
constexpr const char* kLoadSlotTimeFormat = "%4d/%2d/%2d %02d:%02d";

// A listed name whose write time is filled in by a second pass; known stays false if that pass
// fails.
struct FoundFile {
    std::string name;
    int64_t time = 0;
    bool known = false;
};

// The reason a refused save is told by, as message 5019's choice.
int32_t RefusalReason(GameLoadResult r) {
    switch (r) {
        case GameLoadResult::WrongVersion: return 1;
        case GameLoadResult::Missing: return 2;
        case GameLoadResult::ScenarioFailed: return 3;
        default: return 0;
    }
}

// Null without a display manager or a current screen; the caller then goes without darkening.
CVexorScreenEffect* TopScreenEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(0) : nullptr;
}

}  // namespace

// Fills one entry per slot and returns how many are listed. index[slot] holds the slot's own
// number or -1. The scan is cleared before the folder is looked up, so an early return leaves it
// empty, not with old entries.
int32_t ScanSaveSlotsForLoad(LoadScan& scan) {
    scan.index.fill(-1);
    for (LoadSlotEntry& e : scan.slots) e = LoadSlotEntry{};
    scan.newest = -1;
    scan.count = 0;
    const std::string folder = GetPathKindFolder(kPathSave);
    if (folder.empty()) return 0;
    // One listing of the folder, then the write times.
    std::vector<FoundFile> files;
    {
        zngl::CFileFind find;
        const std::string pattern = folder + "\\SaveDat_??.vxr";
        for (int r = find.FindFirst(pattern.c_str()); r == 0; r = find.FindNext())
            if (!find.IsDirectory()) files.push_back({find.GetFileName(), 0, false});
        find.Close();
    }
    for (FoundFile& f : files) {
        // A file that cannot be opened here stays in the list without a time; whether it gets a
        // slot is decided by ReadSaveHeader below.
        CFile probe;
        if (probe.OpenRead(f.name.c_str(), 1, kPathSave)) {
            f.known = probe.GetTime(f.time);
            probe.Close();
        }
    }
    // Newest first; equal times and unknown ones keep the listing's order (unknown last).
    std::stable_sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) {
        // Two unknown times compare false both ways, which the sort takes as equal. Times 50,
        // unknown, 90 come out as 90, 50, unknown.
        if (a.known != b.known) return a.known;
        return a.known && a.time > b.time;
    });
    if (files.size() > static_cast<size_t>(kSlotCount)) files.resize(static_cast<size_t>(kSlotCount));
    for (const FoundFile& f : files) {
        const int slot = SaveSlotFromFileName(f.name.c_str());
        // Names that give no slot are dropped. If two names give the same slot, the first one with
        // a readable header keeps it, which by the sort is the newer.
        if (slot < 0 || scan.index[static_cast<size_t>(slot)] != -1) continue;
        CSaveDataFile file;
        // An unreadable header leaves the slot at -1, so it appears as empty.
        if (!ReadSaveHeader(f.name.c_str(), file, false)) continue;
        LoadSlotEntry& e = scan.slots[static_cast<size_t>(slot)];
        e.listed = true;
        e.fileName = f.name;
        e.header = file.Header();
        e.writeTime = f.time;
        e.timeKnown = f.known;
        CloseSaveFile(file);
        scan.index[static_cast<size_t>(slot)] = slot;
        // The files come newest first, so the first accepted one is the newest. If the latest file
        // is unreadable, the mark goes to the next one that can be read.
        if (scan.newest < 0) scan.newest = slot;
        ++scan.count;
    }
    return scan.count;
}

// An empty string means that the slot is out of range or has no listed save; the drawing callback
// in Build relies on this to leave the button without text.
std::string LoadSlotCaption(const LoadScan& scan, int32_t slot) {
    if (slot < 0 || slot >= kSlotCount || scan.index[static_cast<size_t>(slot)] == -1) return {};
    const LoadSlotEntry& e = scan.slots[static_cast<size_t>(slot)];
    const std::string ruler = HeaderText(e.header, SaveHeaderField::rulerName.offset, 10);
    // Slots count from 0 but are shown from 1: slot 4 reads " 5". The ruler's name is padded to 20
    // so that the times line up.
    std::string caption = FormatToString("%2d  %-20s", slot + 1, ruler.c_str());
    caption += FormatSlotTime(e.writeTime, e.timeKnown, kLoadSlotTimeFormat);
    caption += FormatToString("  \x1B[33x%s\x1B[0x", slot == scan.newest ? startup_text::kNewest : "");
    return caption;
}

// ---- the view -------------------------------------------------------------------------------

CSavedataLoadView::~CSavedataLoadView() { Release(); }

bool CSavedataLoadView::Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                              const VxRect& rect) {
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    Setup(a, id, priority, rect, parent);
    // Has to come before the pages are created, because their drawing callback reads scan_.
    ScanSaveSlotsForLoad(scan_);
    selected_ = -1;
    const SaveScreenLayout& layout = GetLoadDialogLayout();
    pages_.Create(a, layout, id + kLoadPagesId, priority + 1, this, [this](int slot, int, CVexorSurface* s) {
        const std::string caption = LoadSlotCaption(scan_, slot);
        if (caption.empty()) return;
        CTextArea area;
        area.InitOnSurface(s);
        area.SetClipRect({12, 0, s->width - 16, s->height});
        area.ApplyTextStyle(kLoadTextStyle);
        area.SetFontSize(0);
        // Centres the line vertically: on a 60-pixel slot, 20-pixel cells start at row 20.
        area.DrawTextAt(0, (s->height - area.GetCellHeight()) / 2, caption.c_str(), 0);
    }, scan_.newest >= 0 ? scan_.newest / kSlotsPerPage : 0);
    summary_.Create(a, layout, id + kLoadSummaryId, priority + 1, this);
    for (int s = 0; s < kSlotCount; ++s) pages_.SetSlotEnabled(s, scan_.index[static_cast<size_t>(s)] != -1);
    // With no saves at all the page buttons are left as they were created.
    if (scan_.count > 0)
        for (int p = 0; p < kSlotPages; ++p) {
            bool any = false;
            // Page p covers slots 5p to 5p + 4, so page 2 is enabled when any of slots 10 to 14 is
            // listed.
            for (int r = 0; r < kSlotsPerPage; ++r) any = any || scan_.index[static_cast<size_t>(p * kSlotsPerPage + r)] != -1;
            pages_.SetPageEnabled(p, any);
        }
    // Opens at the page of the newest save: slot 13 gives 13 / 5 = page 2. Without saves it is
    // page 0.
    pages_.ShowPage(scan_.newest >= 0 ? scan_.newest / kSlotsPerPage : 0);
    built_ = true;
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // penFlicks_ remembers that this view switched the flag on, so that Release switches it
        // off exactly once.
        d->SetFlags(kDisplayPenFlicks, true);
        ApplyTabletPenSettings(*d, GetMainWindow());
        penFlicks_ = true;
    }
    return true;
}

// Reached from the dialog's DetachSprites and again from the destructor; the two flags make the
// second call do nothing.
void CSavedataLoadView::Release() {
    if (penFlicks_) {
        if (CVexorDisplayManager* d = GetDisplayManager()) {
            d->SetFlags(kDisplayPenFlicks, false);
            ApplyTabletPenSettings(*d, GetMainWindow());
        }
        penFlicks_ = false;
    }
    if (!built_) return;
    // Cleared before the children go, so OnEvent, OnFrame and SetVisible leave them alone from
    // here on.
    built_ = false;
    pages_.Release();
    summary_.Release();
    RemoveChild(&pages_);
    RemoveChild(&summary_);
    ReleaseSprite();
}

void CSavedataLoadView::ShowSummaryOf(int32_t slot) {
    const bool listed = slot >= 0 && slot < kSlotCount && scan_.index[static_cast<size_t>(slot)] != -1;
    // The header lies in scan_, which is refilled only by Build; null stands for no save to show.
    summary_.Show(listed ? &scan_.slots[static_cast<size_t>(slot)].header : nullptr);
}

void CSavedataLoadView::OnEvent(const ViewNotification& n) {
    if (!built_) return;
    const int slot = pages_.SlotOfId(n.id);
    const int page = pages_.PageOfId(n.id);
    if (n.Is(ViewNotify::Click) && slot >= 0) {
        // The first valid click sticks: selected_ goes back to -1 only in Build. A click on an
        // empty slot leaves it at -1, so the dialog does not accept.
        if (selected_ == -1 && scan_.index[static_cast<size_t>(slot)] != -1 && pages_.SlotButton(slot).IsEnabled())
            selected_ = slot;
    } else if (n.Is(ViewNotify::Click) && page >= 0) {
        // A page change clears the summary, since it described a slot of the page being left. If
        // the page is disabled or the change is turned down, the current page is shown again and
        // the summary stays.
        if (pages_.IsPageEnabled(page) && pages_.ChangePage(page)) summary_.Show(nullptr);
        else pages_.ShowPage(pages_.CurrentPage());
    } else if (n.Is(ViewNotify::MouseEnter) && slot >= 0) {
        ShowSummaryOf(slot);
    } else if (n.Is(ViewNotify::Key)) {
        // For key notifications the id carries the key code.
        const uint32_t key = static_cast<uint32_t>(n.id);
        if ((key == platform::vk::Left || key == platform::vk::Right) && pages_.PageKey(key == platform::vk::Left ? -1 : 1))
            summary_.Show(nullptr);
    }
}

void CSavedataLoadView::OnFrame(uint32_t elapsedMs) {
    if (built_ && pages_.Advance(elapsedMs)) summary_.Show(nullptr);
    CView::OnFrame(elapsedMs);
}

void CSavedataLoadView::SetVisible(bool on) {
    SetFlags(kViewShown, on);
    if (!built_) return;
    pages_.SetVisible(on);
    summary_.SetVisible(on);
}

// ---- the dialog -----------------------------------------------------------------------------

namespace {
// Held from Open to Close, as the pictures drawn in between come from these sets.
constexpr int32_t kLoadSets[] = {83, 88, kSaveScreenImageSet};
}

CSavedataLoadDlg::CSavedataLoadDlg() {
    SetHelpTopic(kLoadHelpTopic);
    SetButtonFlags(kStartupSecondButton | kStartupHelpButton);
}

CSavedataLoadDlg::~CSavedataLoadDlg() {
    if (IsOpen()) Close();
    ornament_.ReleaseSurface();
}

void CSavedataLoadDlg::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    // The image sets are taken before anything is drawn, and the band flag is set before Create.
    // The view needs the client that Create provides; without one viewBuilt_ stays false and
    // events go straight to the base dialog.
    sets_.Hold(kLoadSets);
    if (!inGame_) buttonFlags_ |= kStartupBandSprite;
    Create();
    CreateStandardButtons();
    if (CStartupBaseView* client = Client()) {
        viewBuilt_ = view_.Build(DialogAllocator(), record_.clientId + 1, record_.priority + 1, client,
                                 {0, 0, dialog_.w, dialog_.h});
    }
    if (!inGame_) {
        // The title decoration: an ornament over the slot column.
        const SaveScreenLayout& l = GetLoadDialogLayout();
        // The ornament is placed in display coordinates, hence the dialog's corner is added. With
        // the dialog at x = 128 it runs from 168 to 688, the width of the slot column.
        const VxRect r{dialog_.x + l.firstPage.x, dialog_.y + 2, l.firstSlot.w, 16};
        if (ornament_.CreateSurface(DialogAllocator(), {r.x, r.y}, record_.priority + 2, {r.w, r.h}, this, true))
            DrawStartupImage(ornament_.OwnSurface(), kLoadOrnament, {0, 0, r.w, r.h});
    }
    SetTitleImage(kLoadTitleIndex);
    CStartupBaseDialog::Open();
    // In a running game no ornament surface was made, so nothing is added.
    if (ornament_.OwnSurface()) ornament_.AddToCurrentScreen();
}

void CSavedataLoadDlg::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    ornament_.ReleaseSurface();
    // Released last, after the sprites that show these pictures are gone.
    sets_.Release();
}

bool CSavedataLoadDlg::DetachSprites() {
    if (viewBuilt_) {
        view_.DetachSprites();
        view_.Release();
        viewBuilt_ = false;
    }
    ornament_.RemoveFromScreen();
    return CStartupBaseDialog::DetachSprites();
}

void CSavedataLoadDlg::OnAccept() {
    const int32_t slot = view_.SelectedSlot();
    // The name is copied into the dialog because the view is released when the sprites are
    // detached. With no slot chosen it is left unset, which LoadSavedGame treats as nothing to
    // load.
    if (slot >= 0) selectedFile_ = view_.Scan().slots[static_cast<size_t>(slot)].fileName;
    CStartupBaseDialog::OnAccept();
}

void CSavedataLoadDlg::OnEvent(const ViewNotification& n) {
    // The keys reach the modal dialog: the page keys are the slot view's.
    if (n.Is(ViewNotify::Key) && viewBuilt_) {
        // Left and Right go to the view alone; other keys continue to the base dialog.
        const uint32_t key = static_cast<uint32_t>(n.id);
        if (key == platform::vk::Left || key == platform::vk::Right) {
            view_.OnEvent(n);
            return;
        }
    }
    // Works only once the view has recorded the slot. The test of result_ keeps a dialog that
    // already has a result from being accepted again.
    if (n.Is(ViewNotify::Click) && viewBuilt_ && view_.SelectedSlot() >= 0 && result_ == 0) {
        OnAccept();
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        // An open text entry ends first (its caret, its input method).
        GetImeManager().EndEdit();
        GetImeManager().RestoreImeState();
        textInputClosed_ = true;
    }
    CStartupBaseDialog::OnEvent(n);
}

// Returns true only when a game was loaded; a cancelled dialog and a refused save both give false.
// An owner means the dialog opens over a running game, null that it belongs to the start-up.
bool LoadSavedGame(CView* owner) {
    const int32_t restart = GetGame().GetRestartValue();
    if (restart < 0 || restart > 8) {
        GetErrLog().Writef("load screen refused: restart value %d\n", restart);
        return false;
    }
    CSavedataLoadDlg dialog;
    DialogCreateRecord record;
    record.width = 1024;
    record.height = 458;
    record.priority = 0x50000;
    record.clientId = 0x10000;
    record.screenId = -1;
    dialog.SetUp(record);
    CVexorScreenEffect* effect = nullptr;
    if (owner) {
        dialog.SetLoadDialogInGame();
        effect = TopScreenEffect();
        // One priority below the dialog (0x4FFFF under 0x50000), so the picture behind it darkens
        // but the dialog does not.
        if (effect) effect->Start(kLoadDarkenInMs, record.priority - 1, kLoadDarkening, 0);
    }
    const int32_t r = dialog.DoModal(owner);
    // Stands before the result is examined, so the darkening ends on a cancel as well.
    if (owner && effect) effect->Stop(false, kLoadDarkenOutMs);
    if (r != 1 || dialog.SelectedFileName().empty()) return false;
    // The overload taking a file name, which does the loading; it runs after the dialog has ended.
    const GameLoadResult loaded = LoadSavedGame(dialog.SelectedFileName());
    if (loaded == GameLoadResult::Ok) return true;
    MessageRequest m(kLoadRefusedMessage);
    // The message names the slot as the captions do, counted from 1.
    m.SetNumber(0, SaveSlotFromFileName(dialog.SelectedFileName().c_str()) + 1);
    m.SetNumber(1, RefusalReason(loaded));
    GetMessageService().ShowMessage(GetMessageText(m), 1, 0);
    return false;
}
