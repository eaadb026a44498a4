// The data editors' test world: the tactics editors' world with the steps every editor test
// takes on the editor it shows (open over rows, close, click a list row or a standard button).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/screens/editorframe/EditorFrame.h"
#include "frame/FrameStep.h"
#include "tests/editor/TacticsEditorFixture.h"

namespace tacticstest {

class EditorFrameWorld : public TacticsEditorWorld {
protected:
    // Every program frame while watching (WatchFrames): the test looks at its dialogs here.
    virtual void Watch() {}
    void WatchFrames(bool on) {
        Watching() = on ? this : nullptr;
        SetFrameSlot(FrameSlot::PeerToPeer, on ? &EditorFrameWorld::Frame : nullptr, on ? this : nullptr);
    }
    // The test watching now, for the answers its hooks give from inside a frame.
    template <class Test>
    static Test* Watcher() {
        return static_cast<Test*>(Watching());
    }

    // The editor the test drives now.
    virtual CEditorFrame& Shown() const = 0;

    // Sets the editor up over the rows, lets `select` pick its record (and set what must
    // follow the rows), then opens it and lets it settle.
    template <class Editor, class Select>
    Editor& OpenOver(Editor& editor, int32_t screenId, std::vector<ListItem>& rows, Select&& select) {
        editor.Setup(DetailsCreateRecord(nullptr, screenId));
        editor.SetItemList(rows.data());
        editor.SetItemCount(static_cast<int32_t>(rows.size()));
        std::forward<Select>(select)(editor);
        ResetModalState();
        editor.Open();
        Step(2);
        return editor;
    }
    // Takes an editor's panel down and drops it (nothing when there is none).
    template <class Editor>
    static void Drop(std::unique_ptr<Editor>& editor) {
        if (!editor) return;
        editor->DestroyPanel();
        editor.reset();
    }
    // A click on a row of the shown editor's list.
    void ClickRow(int32_t row) {
        const VxRect l = Shown().ListView()->GetAbsoluteRect();
        ClickIn(0, l.x + 40, l.y + 16 + 32 * row);
        Step(3);
    }
    void ClickStandard(CVexorDialog::Button b) {
        CVexorNarButton* button = Shown().StandardButton(b);
        ASSERT_NE(button, nullptr);
        ClickView(*button);
        Step(3);
    }
    bool ApplyEnabled() const {
        const CVexorNarButton* b = Shown().StandardButton(CVexorDialog::kThirdButton);
        return b && b->IsEnabled();
    }

private:
    static EditorFrameWorld*& Watching() {
        static EditorFrameWorld* watching = nullptr;
        return watching;
    }
    static void Frame(void* self, uint32_t) {
        Watching() = static_cast<EditorFrameWorld*>(self);
        Watching()->Watch();
    }
};

}  // namespace tacticstest
