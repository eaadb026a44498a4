/*
 * Keeps edits to fixed-size records apart from the live data until they are applied, and runs the
 * window around them. The working copy holds the records and a snapshot of one of them, and a byte
 * comparison of the two tells whether that record changed. The frame adds a lasting changed flag:
 * closing asks a question when the flag or the comparison reports a change, while the apply button
 * follows the flag alone. A derived editor supplies the comparison and the apply step; arrow keys,
 * page drawing and reset buttons are handled here on top of the details panel.
 */
#include "editor/screens/editorframe/EditorFrame.h"

#include <algorithm>
#include <cstring>

#include "graphics/messages/MessageStore.h"
#include "lists/selection/ListSelectionContext.h"
#include "ui/MessageService.h"
#include "ui/details/PanelWidgets.h"
#include "ui/widgets/WidgetSounds.h"

// ---- the working copy ---------------------------------------------------------------------

void CEditorWorkingCopy::Take(std::span<const uint8_t> records, uint32_t recordBytes) {
    recordBytes_ = recordBytes;
    // The integer division drops a partial record at the end: 250 bytes of 100-byte records keep
    // 200. A record size of 0 keeps nothing and is never divided by.
    const std::size_t whole = recordBytes ? records.size() / recordBytes * recordBytes : 0;
    bytes_.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(whole));
    snapshot_.assign(recordBytes, 0);
    snapshotId_ = -1;
}

uint8_t* CEditorWorkingCopy::Record(int32_t id) {
    if (id < 0 || id >= Count()) return nullptr;
    return bytes_.data() + static_cast<std::size_t>(id) * recordBytes_;
}

const uint8_t* CEditorWorkingCopy::Record(int32_t id) const {
    if (id < 0 || id >= Count()) return nullptr;
    return bytes_.data() + static_cast<std::size_t>(id) * recordBytes_;
}

void CEditorWorkingCopy::TakeSnapshot(int32_t id) {
    const uint8_t* r = Record(id);
    // For an id outside the copy the old snapshot bytes stay in the buffer; the -1 alone makes
    // DiffersFromSnapshot answer false, because Record(-1) is null.
    snapshotId_ = r ? id : -1;
    if (r) std::memcpy(snapshot_.data(), r, recordBytes_);
}

bool CEditorWorkingCopy::DiffersFromSnapshot() const {
    const uint8_t* r = Record(snapshotId_);
    return r && std::memcmp(r, snapshot_.data(), recordBytes_) != 0;
}

void CEditorWorkingCopy::CopyTo(std::span<uint8_t> live) const {
    const std::size_t n = std::min(live.size(), bytes_.size());
    if (n) std::memcpy(live.data(), bytes_.data(), n);
}

// ---- the frame ------------------------------------------------------------------------------

std::string EditorMessageText(int32_t message) {
    MessageRequest request(message);
    const char* text = GetMessageText(request);
    return text ? std::string(text) : std::string();
}

CEditorFrame::CEditorFrame() {
    SetStyle(kDialogDecide | kDialogCancel | kDialogThird);
    SetKinds(kEditorDecideKind, kEditorBackKind, kEditorApplyKind);
}

// The derived editor's part is already gone here, so an override of ReleaseWidgets in it no longer
// runs from this call.
CEditorFrame::~CEditorFrame() { CEditorFrame::ReleaseWidgets(); }

void CEditorFrame::ReleaseWidgets() {
    for (auto& b : resetButtons_) ReleaseOwnedView(b);
    CDetailsInfoBase::ReleaseWidgets();
}

bool CEditorFrame::ConfirmClose() const {
    if (!IsModified()) return true;
    return AskYesNo(EditorMessageText(kEditorDiscardQuestion).c_str()) == 1;
}

void CEditorFrame::OnDecide() {
    if (ConfirmClose()) CDetailsInfoBase::OnDecide();
}

void CEditorFrame::OnCancel() {
    if (ConfirmClose()) CDetailsInfoBase::OnCancel();
}

void CEditorFrame::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (key != kKeyLeft && key != kKeyRight) {
        CDetailsInfoBase::OnKeyDown(key, modifiers);
        return;
    }
    // One flag serves both arrows: while left is held, a press of right does nothing, and
    // releasing either of them clears it.
    if (arrowHeld_ || (modifiers & kKeyRepeatModifier)) return;
    arrowHeld_ = true;
    StepPage(key == kKeyLeft ? -1 : 1);
}

void CEditorFrame::OnKeyUp(int32_t key, uint32_t modifiers) {
    if (key == kKeyLeft || key == kKeyRight) arrowHeld_ = false;
    CDetailsInfoBase::OnKeyUp(key, modifiers);
}

void CEditorFrame::StepPage(int32_t delta) {
    const int32_t page = CurrentPage() + delta;
    // Pages do not wrap. With three pages, right on page 2 gives 3 and is dropped without a sound,
    // as is a press during a slide.
    if (Sliding() || page < 0 || page >= GetPageCount()) return;
    SelectPage(page);
    MarkCurrentTab();
    PlayWidgetSound(kDetailsPageSound);
}

void CEditorFrame::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    for (auto& b : resetButtons_)
        if (b) b->SetVisible(on);
}

void CEditorFrame::RenderPage() {
    if (ComposeSlidePages()) {
        PageSpriteForDrawing().SetVisible(IsShown());
        return;
    }
    PageSpriteForDrawing().SetVisible(false);
    SetPageVisibility();
}

void CEditorFrame::UpdateApplyButton() {
    // The flag is set here but never cleared, so typing a record back to its old bytes leaves
    // apply enabled once a difference was seen.
    if (CurrentRecordChanged()) changed_ = true;
    CVexorNarButton* apply = StandardButton(kThirdButton);
    if (!apply) return;
    apply->SetEnabled(changed_);
    apply->SetDisabledNarration(EditorMessageText(kEditorApplyNarration).c_str());
}

void CEditorFrame::MakeResetButtons(const VxRect& one, const VxRect& all, const char* oneCaption,
                                    const char* allCaption) {
    const VxRect rects[2] = {one, all};
    const char* captions[2] = {oneCaption, allCaption};
    for (int i = 0; i < 2; ++i) {
        auto& slot = resetButtons_[static_cast<size_t>(i)];
        ReleaseOwnedView(slot);
        auto b = std::make_unique<CVexorStrButton>();
        // The old button was released above, so a failed Create leaves the slot null;
        // EnableResetButtons and SetVisible test for that.
        if (!b->Create(ContentParent(), IdBase() + (i == 0 ? kEditorResetOneId : kEditorResetAllId),
                       record_.priority + 2, rects[i], DialogAllocator()))
            continue;
        StyleCommandButton(*b, captions[i]);
        slot = std::move(b);
    }
}

void CEditorFrame::EnableResetButtons(bool one, bool all) {
    if (CVexorStrButton* b = ResetButton(0)) b->SetEnabled(one);
    if (CVexorStrButton* b = ResetButton(1)) b->SetEnabled(all);
}

void CEditorFrame::MarkListChanged() {
    if (listContext_) listContext_->changed = true;
}
