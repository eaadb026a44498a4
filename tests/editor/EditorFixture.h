// The data editors' test world: the tactics editors' world with the steps every editor test
// takes on the editor it shows (open over rows, close, click a list row or a standard button).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/screens/editorframe/EditorFrame.h"
#include "tests/editor/TacticsEditorFixture.h"

namespace tacticstest {

class EditorFrameWorld : public TacticsEditorWorld {
protected:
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
};

}  // namespace tacticstest
