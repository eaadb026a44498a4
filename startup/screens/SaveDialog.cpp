/*
 * Runs the save screen from slot list to written save. RunSaveDialog refreshes the shared slot
 * table, and the captions, the summary and the newest-slot search then read that table by
 * zero-based slot index. Open builds the slot pages and the summary and sets built_, which the
 * event, frame and redraw paths test before touching them; DetachSprites takes them down again.
 * OnEvent turns clicks into slot presses or page changes and pointer entry into summary changes,
 * while PressSlot runs the nested comment dialog and the save itself with busy_ set, so that slot
 * and page input is ignored meanwhile.
 */
#include "startup/screens/SaveDialog.h"

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "frame/MainWindow.h"
#include "frame/text/FormatText.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/InputRouter.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "startup/SaveSlots.h"
#include "startup/screens/StartupBaseDialog.h"
#include "startup/screens/StartupTexts.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kSavePagesId = 0x100;
constexpr int32_t kSaveSummaryId = 0x200;
constexpr int kSlotTextStyle = 7;
constexpr int32_t kCommentPriority = 0x20000;

void DrawSlotText(CVexorSurface* s, const VxRect& clip, const std::string& text, int placement) {
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect(clip);
    area.ApplyTextStyle(kSlotTextStyle);
    area.SetFontSize(0);
    area.DrawTextAt(0, 0, text.c_str(), placement);
}

// The flag is set on the display manager first, because ApplyTabletPenSettings is then given that
// manager to apply to the main window. Without a display manager nothing happens.
void SetPenFlicks(bool on) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    d->SetFlags(kDisplayPenFlicks, on);
    ApplyTabletPenSettings(*d, GetMainWindow());
}

}  // namespace

int32_t FindNewestSaveSlot() {
    const SaveSlotTable& t = GetSaveSlotTable();
    int32_t newest = -1;
    // Write times 50, 70, 70 in slots 0, 1 and 2 give slot 1: an equal time does not displace the
    // earlier slot. Empty slots are skipped, so their write times never count.
    for (int s = 0; s < kSaveSlotCount; ++s) {
        const SaveSlotEntry& e = t.slots[static_cast<size_t>(s)];
        if (!e.occupied) continue;
        if (newest < 0 || e.writeTime > t.slots[static_cast<size_t>(newest)].writeTime) newest = s;
    }
    return newest < 0 ? 0 : newest;
}

// The number shown is one above the index, so slot 0 reads 1. An empty slot stops after its
// number, which also keeps the mark off slot 0 when FindNewestSaveSlot returned 0 for lack of any
// save.
void DrawSaveSlotButton(int32_t slot, int32_t newestSlot, int look, CVexorSurface* surface) {
    (void)look;
    if (!surface || slot < 0 || slot >= kSaveSlotCount) return;
    const SaveSlotEntry& e = GetSaveSlotTable().slots[static_cast<size_t>(slot)];
    const int32_t h = surface->height;
    DrawSlotText(surface, {12, 0, 40, h}, FormatToString("%2u", static_cast<uint32_t>(slot + 1)), 0);
    if (!e.occupied) return;
    DrawSlotText(surface, {60, 0, 180, h}, HeaderText(e.header, SaveHeaderField::rulerName.offset, 10), 0);
    DrawSlotText(surface, {240, 0, 200, h}, FormatSlotTime(e.writeTime, e.writeTime != 0, startup_text::kSlotTimeFormat), 0);
    if (slot == newestSlot) {
        // The mark is centred vertically and ends 12 pixels before the right edge: a surface 40
        // high puts it at y = (40 - 24) / 2 = 8.
        const VxRect mark{surface->width - 60, (h - 24) / 2, 48, 24};
        DrawStartupImage(surface, kNewestMark, mark);
        DrawSlotText(surface, mark, startup_text::kNewest, 2);
    }
}

CSaveDlg::CSaveDlg() { SetHelpTopic(kSaveHelpTopic); }

CSaveDlg::~CSaveDlg() {
    if (IsOpen()) Close();
    pages_.Release();
    summary_.Release();
}

// A dialog that is already open goes straight to the base class, so its children are not built
// twice. Otherwise the image sets are held before anything that draws from them is created.
void CSaveDlg::Open() {
    if (IsOpen()) {
        CStrategyBaseCmdDialog2::Open();
        return;
    }
    sets_.Hold({kSaveDialogImageSet, kSaveScreenImageSet});
    SetStyle(kDialogCancel);
    Create();
    CreateStandardButtons();
    busy_ = false;
    newest_ = FindNewestSaveSlot();
    hovered_ = newest_;
    zngl::IMemoryAllocator* a = DialogAllocator();
    if (CVexorDialogView* client = Client()) {
        const int32_t p = record_.priority + 1;
        // The callback captures this and reads newest_ at each drawing, so a later RedrawSlots
        // moves the mark without rebuilding the pages. The start page is that of the newest slot:
        // with five slots to a page, slot 13 lies on page 13 / 5 = 2.
        pages_.Create(a, GetSaveDialogLayout(), record_.clientId + kSavePagesId, p, client,
                      [this](int slot, int look, CVexorSurface* s) { DrawSaveSlotButton(slot, newest_, look, s); },
                      hovered_ >= 0 ? hovered_ / kSlotsPerPage : 0);
        summary_.Create(a, GetSaveDialogLayout(), record_.clientId + kSaveSummaryId, p, client);
        built_ = true;
    }
    CStrategyBaseCmdDialog2::Open();
    if (built_) {
        pages_.ShowPage(hovered_ / kSlotsPerPage);
        ShowSummaryOf(hovered_);
    }
    SetPenFlicks(true);
    penFlicks_ = true;
}

// penFlicks_ records that Open switched the pen flicks on, so they are switched off once. The
// image sets are released last, after the base class has closed the dialog that uses them.
void CSaveDlg::Close() {
    if (!IsOpen()) return;
    if (penFlicks_) {
        SetPenFlicks(false);
        penFlicks_ = false;
    }
    CStrategyBaseCmdDialog2::Close();
    sets_.Release();
}

// Both children leave the screen before they are released, and built_ is cleared so that a second
// call skips them and later events fall through to the base class.
bool CSaveDlg::DetachSprites() {
    if (built_) {
        pages_.DetachSprites();
        summary_.DetachSprites();
        pages_.Release();
        summary_.Release();
        built_ = false;
    }
    return CStrategyBaseCmdDialog2::DetachSprites();
}

void CSaveDlg::DrawTitleBanner(int32_t, int32_t y) { CStrategyBaseCmdDialog2::DrawTitleBanner(kSaveScreenTitle, y); }

void CSaveDlg::OnCancel() {
    result_ = 0;
    ModalAbort = 1;
}

void CSaveDlg::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    if (built_) {
        pages_.SetVisible(on);
        summary_.SetVisible(on);
    }
}

// An index outside the table and an empty slot both pass null to the summary instead of a header.
void CSaveDlg::ShowSummaryOf(int32_t slot) {
    if (!built_) return;
    const SaveSlotEntry* e =
        slot >= 0 && slot < kSaveSlotCount ? &GetSaveSlotTable().slots[static_cast<size_t>(slot)] : nullptr;
    summary_.Show(e && e->occupied ? &e->header : nullptr);
}

void CSaveDlg::RefreshSlotsAndSummary() {
    if (!built_) return;
    pages_.RedrawSlots();
    ShowSummaryOf(hovered_);
}

// busy_ stops a second press from starting while the comment dialog, the save or its message is
// still running, since those keep frames and events going.
void CSaveDlg::PressSlot(int32_t slot) {
    if (busy_ || slot < 0 || slot >= kSaveSlotCount) return;
    request_.mode = 1;
    request_.hasSave = IsSaveSlotValid(slot) ? 1 : 0;
    request_.slot = slot;
    const SaveSlotEntry& e = GetSaveSlotTable().slots[static_cast<size_t>(slot)];
    SetRequestComment(request_, e.occupied ? HeaderText(e.header, SaveHeaderField::comment.offset, 81).c_str() : "");
    busy_ = true;
    const bool layered = PushSpriteScreen();
    int32_t answer = 0;
    {
        CSaveImeDlg dialog;
        const VxRect owner = GetAbsoluteRect();
        const VxRect rect{owner.x + dialog_.x, owner.y + dialog_.y, dialog_.w, dialog_.h};
        if (dialog.Create(DialogAllocator(), rect, record_.priority + kCommentPriority, request_)) {
            comment_ = &dialog;
            answer = dialog.RunModal();
            request_ = dialog.Request();
            comment_ = nullptr;
        }
        // This also runs when Create failed; answer is then still 0 and no save is attempted.
        dialog.TearDown();
    }
    if (layered) PopSpriteScreen();
    if (answer == 1) {
        uint8_t* progress = GetGameData().ProgressBlock().data();
        // The old comment is copied out before SetSaveComment replaces it, so the failure branch
        // can put it back. The new one has to be in the progress block before the save is written.
        const std::string before(ReadText(progress, ProgressField::saveComment));
        SetSaveComment(request_.comment.data());
        if (SaveGameToSlot(slot) == SaveSlotResult::Ok) {
            // Frames keep running until both mouse buttons are up; a nonzero StepFrame ends the
            // wait early.
            while (IsKeyDown(platform::vk::LButton) || IsKeyDown(platform::vk::RButton))
                if (StepFrame() != 0) break;
            PlaySound(kSaveDoneSound);
            newest_ = slot;
            RefreshSlotsAndSummary();
            MessageRequest m(kSaveDoneMessage);
            GetMessageService().ShowMessage(GetMessageText(m), 1, 0);
            result_ = 1;
            ModalResult = 0;
        } else {
            // Nothing of the game changes for a save that was not written.
            SetSaveComment(before.c_str());
            MessageRequest m(kSaveFailedMessage);
            m.SetNumber(0, GetLastSaveErrorCode());
            GetMessageService().ShowMessage(GetMessageText(m), 1, 0);
        }
    }
    busy_ = false;
}

void CSaveDlg::OnEvent(const ViewNotification& n) {
    if (busy_ || !built_) {
        CStrategyBaseCmdDialog2::OnEvent(n);
        return;
    }
    const int slot = pages_.SlotOfId(n.id);
    const int page = pages_.PageOfId(n.id);
    if (n.Is(ViewNotify::Click) && slot >= 0) {
        if (pages_.SlotButton(slot).IsEnabled()) PressSlot(slot);
        return;
    }
    if (n.Is(ViewNotify::Click) && page >= 0) {
        // A press on a disabled page, or during a slide, shows the current page again instead of
        // changing it.
        if (pages_.IsPageEnabled(page) && !pages_.IsSliding()) pages_.ChangePage(page);
        else pages_.ShowPage(pages_.CurrentPage());
        return;
    }
    if (n.Is(ViewNotify::MouseEnter) && slot >= 0 && pages_.SlotButton(slot).IsEnabled()) {
        hovered_ = slot;
        ShowSummaryOf(slot);
        return;
    }
    if (n.Is(ViewNotify::Key)) {
        const uint32_t key = static_cast<uint32_t>(n.id);
        if (key == platform::vk::Left || key == platform::vk::Right) {
            pages_.PageKey(key == platform::vk::Left ? -1 : 1);
            return;
        }
        if (key == platform::vk::Escape) {
            PlaySound(3);
            OnCancel();
            return;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CSaveDlg::OnFrame(uint32_t elapsedMs) {
    if (built_ && pages_.Advance(elapsedMs)) {
        // A finished page change moves the summary to the first slot of the new page: page 2 gives
        // slot 10.
        hovered_ = pages_.CurrentPage() * kSlotsPerPage;
        RefreshSlotsAndSummary();
    }
    CStrategyBaseCmdDialog2::OnFrame(elapsedMs);
}

// The slots are listed before the dialog exists, because Open picks the newest slot from that
// table.
bool RunSaveDialog() {
    ListSaveSlots();
    CSaveDlg dialog;
    DialogCreateRecord record;
    record.allocator = &zngl::SystemAllocator();
    record.width = 1024;
    record.height = 389;
    record.priority = 0x50000;
    record.clientId = 4096;
    record.screenId = kSaveContextCode;
    dialog.Setup(record);
    return dialog.DoModal(nullptr) != 0;
}
