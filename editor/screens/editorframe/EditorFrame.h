// The frame every data editor shares: a details panel whose list holds the records of one
// kind, with a private working copy of the whole collection that every change goes into,
// a snapshot of the current record to see whether it changed, a changed flag that
// survives switching records, the apply button (the third standard button) that writes
// the working copy back, and a close that asks before unapplied changes are dropped.
//
// An editor runs in one of two modes: in a game its apply writes the live records; from
// the title's edit menu (edit-data mode) it records edit data instead and shows the two
// reset buttons. Its runner reads back the back flag (left through the second standard
// button) and the jump code (5: none).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/details/DetailsInfoBase.h"

class ListSelectionContext;

// Control ids from the editor's id base: the record list (the details panels' own) and the
// reset buttons of one record and of all records.
inline constexpr int32_t kEditorResetOneId = 0x1700;
inline constexpr int32_t kEditorResetAllId = 0x1701;
// The apply button's narration while it is disabled, and the question before changes that
// were not applied are dropped.
inline constexpr int32_t kEditorApplyNarration = 5216;
inline constexpr int32_t kEditorDiscardQuestion = 5245;
// The standard buttons' looks: decide, back and apply.
inline constexpr int32_t kEditorDecideKind = 10;
inline constexpr int32_t kEditorBackKind = 1;
inline constexpr int32_t kEditorApplyKind = 3;
// The ids a record list holds (a row with another id selects nothing).
inline constexpr int32_t kEditorMaxRecordId = 1499;

// The working copy of one collection: the records of fixed size, one of them current, and
// the snapshot of the current one taken when it became current (or after an apply).
class CEditorWorkingCopy {
public:
    // A copy of `records` (whole records of `recordBytes` each); nothing current.
    void Take(std::span<const uint8_t> records, uint32_t recordBytes);
    int32_t Count() const { return recordBytes_ ? static_cast<int32_t>(bytes_.size() / recordBytes_) : 0; }
    uint32_t RecordBytes() const { return recordBytes_; }
    // The working record of an id, null outside the copy.
    uint8_t* Record(int32_t id);
    const uint8_t* Record(int32_t id) const;
    // The id becomes the snapshot's: its working record is copied into the snapshot.
    // An id outside the copy leaves no snapshot (-1).
    void TakeSnapshot(int32_t id);
    int32_t SnapshotId() const { return snapshotId_; }
    // The snapshot's record differs from its working record in any byte.
    bool DiffersFromSnapshot() const;
    std::span<const uint8_t> Bytes() const { return bytes_; }
    // Writes the copy over `live`, as many bytes as both hold.
    void CopyTo(std::span<uint8_t> live) const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> snapshot_;
    uint32_t recordBytes_ = 0;
    int32_t snapshotId_ = -1;
};

class CEditorFrame : public CDetailsInfoBase {
public:
    // Decide, back and apply standard buttons (kinds 10, 1 and 3).
    CEditorFrame();
    ~CEditorFrame() override;

    // ---- the runner's settings ----------------------------------------------------------
    void SetEditDataMode(bool on) { editDataMode_ = on; }
    // The list whose changed flag an apply in edit-data mode sets (null: none).
    void SetListContext(ListSelectionContext* ctx) { listContext_ = ctx; }

    // ---- reading ----------------------------------------------------------------------------
    bool EditDataMode() const { return editDataMode_; }
    int32_t BackFlag() const { return Cancelled(); }
    int32_t JumpCode() const { return ExitAction(); }
    bool ChangedFlag() const { return changed_; }
    // Changes that an apply would write: the changed flag, or a current record that differs
    // from its snapshot.
    bool IsModified() const { return changed_ || CurrentRecordChanged(); }
    ListSelectionContext* ListContext() const { return listContext_; }
    CVexorStrButton* ResetButton(int i) const {
        return i >= 0 && i < 2 ? resetButtons_[static_cast<size_t>(i)].get() : nullptr;
    }

    // ---- the frame's operations -------------------------------------------------------------
    // Both ask first when anything was changed; "no" keeps the editor open.
    void OnDecide() override;
    void OnCancel() override;
    void OnThird() override { Apply(); }
    // The left and right arrow keys switch one page per press: a key switches again only
    // after it was released.
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void OnKeyUp(int32_t key, uint32_t modifiers) override;
    void SetVisible(bool on) override;
    void ReleaseWidgets() override;
    // While pages slide the composed page picture shows (when the editor is shown); otherwise
    // the picture hides and the current page's own widgets show.
    void RenderPage() override;
    // Shows the widgets of the current page and hides the others (the editor's own).
    virtual void SetPageVisibility() {}
    // Writes the working copy back (per editor and mode), then clears the changed flag.
    virtual void Apply() = 0;
    // Whether the current working record differs from its snapshot.
    virtual bool CurrentRecordChanged() const = 0;

protected:
    void SetChangedFlag(bool on) { changed_ = on; }
    // A click on the record list: the clicked line (none: null) becomes the current index,
    // and its row's record is answered (null for a row without one).
    template <class Record>
    const Record* TakeClickedRecord() {
        const int32_t line = TakeClickedLine();
        if (line < 0) return nullptr;
        currentIndex_ = line;
        return static_cast<const Record*>(rows_[static_cast<size_t>(line)].object);
    }
    // Switching from the record `leftId` (the snapshot's; -1: none) to `id`: a change made
    // to the record left behind sets the changed flag, so it survives the switch.
    void NoteRecordSwitch(int32_t leftId, int32_t id) {
        if (leftId >= 0 && leftId != id && CurrentRecordChanged()) changed_ = true;
    }
    // The changed flag is set when the current record differs from its snapshot; then the
    // apply button is enabled exactly while the flag is set, with message 5216 as its
    // narration while it is not.
    void UpdateApplyButton();
    // True when nothing would be lost, or the player answered "yes" to message 5245.
    bool ConfirmClose() const;
    // The two reset buttons (ids base + 0x1700 and + 0x1701) at client rectangles.
    void MakeResetButtons(const VxRect& one, const VxRect& all, const char* oneCaption, const char* allCaption);
    void EnableResetButtons(bool one, bool all);
    // The changed flag of the list the editor was opened from (edit-data mode's apply).
    void MarkListChanged();

private:
    void StepPage(int32_t delta);

    bool editDataMode_ = false;
    bool changed_ = false;
    bool arrowHeld_ = false;
    ListSelectionContext* listContext_ = nullptr;
    std::array<std::unique_ptr<CVexorStrButton>, 2> resetButtons_;
};

// The text of a message of the store (the empty text when it has none).
std::string EditorMessageText(int32_t message);
