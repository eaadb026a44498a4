/*
 * Creates and runs a command dialog modally around a creation record. SetUpCommandDialog hands
 * over the record first; DoModal(window) then calls Open, which builds the window and controls on
 * first use, waits, closes and returns the result word.
 */
#include "strategy/dialogs/StrategyBaseCmdDialog.h"

#include <new>

#include "engine/System.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/View.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kCityListKind = 28;

}  // namespace

// The derived part is already gone here, so a derived dialog's overrides no longer run; on the
// runner's path Destroy has been called once before.
CStrategyBaseCmdDialog2::~CStrategyBaseCmdDialog2() { Destroy(); }

void* CStrategyBaseCmdDialog2::operator new(std::size_t size) {
    void* block = zngl::SystemAllocator().Allocate(size);
    // A null return would break operator new's contract, as a throwing form must not yield null.
    if (!block) throw std::bad_alloc();
    return block;
}

void CStrategyBaseCmdDialog2::operator delete(void* block) { zngl::SystemAllocator().Free(block); }

int32_t CStrategyBaseCmdDialog2::DoModal(CView* window) {
    if (window) window->SetVisible(false);
    Open();
    WaitModalResult(1);
    Close();
    if (window) window->SetVisible(true);
    return Result();
}

int32_t CStrategyBaseCmdDialog2::DoModal() { return 0; }

void CStrategyBaseCmdDialog2::Open() {
    // Reopening a created dialog skips this block, so its controls are not added twice.
    if (!IsCreated()) {
        Create();
        CreateStandardButtons();
        BuildControls();
    }
    CVexorDialog::Open();
    // Runs on every opening, after BuildControls, because overrides may touch the controls.
    OnSelectionChanged();
}

void DrawTextAtOffset(CTextArea& area, int32_t x, int32_t y, const char* text) {
    area.SetPosition(x, y);
    area.DrawText(text);
}

void SetUpCommandDialog(CVexorDialog& dialog, const CommandDialogShape& shape, zngl::IMemoryAllocator* viewAllocator,
                        zngl::IMemoryAllocator* secondAllocator, int32_t clientId) {
    DialogCreateRecord record;
    // Each allocator falls back on its own, so one may be null and the other not.
    record.allocator = viewAllocator ? viewAllocator : &zngl::SystemAllocator();
    record.reserved1 = secondAllocator ? secondAllocator : &zngl::SystemAllocator();
    record.id = 0;
    record.priority = kCommandDialogPriority;
    record.reserved4 = 0;
    record.reserved5 = 0;
    record.width = shape.width;
    record.height = shape.height;
    record.clientId = clientId;
    record.screenId = shape.screenId;
    record.framePreference = 0;
    dialog.Setup(record);
}

void SetCommandFocusCity(int32_t city) { GetListContextHolder().SetFocusObject(kCityListKind, city); }

void ClearCommandFocus() { GetListContextHolder().ClearFocusObject(); }
