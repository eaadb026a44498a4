// The dialog base: every full-screen dialog of the game. A dialog composes one
// full-screen frame picture (background, top and bottom plates, the framed panel, the
// title banner and the help plate), owns up to four standard buttons (decide, cancel,
// a third one and help) and a hint line, and runs modally: open, wait, close; the
// result word tells the caller what was chosen. Its client area is a plain child view
// in which subclasses place their own widgets.
//
// Order of use: Setup with a creation record; style, kinds, frame kind and help topic;
// Create; CreateStandardButtons; the dialog's own widgets in the client view; DoModal
// (or Open, WaitModalResult, Close); read the result.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

// Style bits.
inline constexpr uint32_t kDialogDecide = 1u << 0;
inline constexpr uint32_t kDialogCancel = 1u << 1;
inline constexpr uint32_t kDialogThird = 1u << 2;
inline constexpr uint32_t kDialogNoDimming = 1u << 4;

inline constexpr int32_t kDialogDefaultPriority = 0x50000;
inline constexpr int32_t kDialogButtonIdBase = 0x10000;  // + the client id: decide, cancel, third, help
inline constexpr VxPoint kDialogButtonSize{76, 56};
inline constexpr VxPoint kDialogPlateSize{360, 88};
inline constexpr VxPoint kDialogHintSize{484, 40};
inline constexpr VxPoint kDialogHelpPlateSize{80, 60};
inline constexpr int32_t kDialogPanelWidth = 1184;
inline constexpr int32_t kDialogDimLevel = 178;
inline constexpr uint32_t kDialogDimMs = 1000;

// The eleven-word creation record.
struct DialogCreateRecord {
    zngl::IMemoryAllocator* allocator = nullptr;  // null: the system allocator
    void* reserved1 = nullptr;
    int32_t id = 0;
    int32_t priority = kDialogDefaultPriority;
    int32_t reserved4 = 0;
    int32_t reserved5 = 0;
    int32_t width = 1024;
    int32_t height = 576;
    int32_t clientId = 1024;
    int32_t screenId = -1;  // pushed on the code stack while open; selects the title banner
    int32_t framePreference = 0;
};

// First images of the standard buttons' skins by kind (other kinds: the last entry's
// rule, see the functions).
inline constexpr std::array<int32_t, 13> kDecideSkins = {828, 913, 925, 929, 933, 937, 941,
                                                         945, 949, 908, 965, 970, 990};
inline constexpr std::array<int32_t, 4> kCancelSkins = {843, 953, 921, 953};
inline constexpr int32_t kHelpSkin = 825;
inline constexpr int32_t DecideSkin(int32_t kind) {
    return kind >= 0 && kind < static_cast<int32_t>(kDecideSkins.size()) ? kDecideSkins[static_cast<size_t>(kind)] : 828;
}
inline constexpr int32_t CancelSkin(int32_t kind) {
    return kind >= 0 && kind < static_cast<int32_t>(kCancelSkins.size()) ? kCancelSkins[static_cast<size_t>(kind)] : 843;
}
inline constexpr int32_t ThirdSkin(int32_t kind) { return kind == 0 ? 925 : kind == 2 ? 982 : 828; }

// Offsets of the buttons from the bottom plate's x for a style (-1: absent):
// decide, cancel, third.
std::array<int32_t, 3> DialogButtonOffsets(uint32_t style);

// The top and bottom plates of a dialog rectangle on the program's display (coordinates of
// the rectangle's own space). Plate kind 1 is the dialog base's pair; kind 2 (wide plates)
// gives the same rectangles.
VxRect GetTopPlateRect(const VxRect& dialogRect, int32_t plateKind = 1);
VxRect GetBottomPlateRect(const VxRect& dialogRect, int32_t plateKind = 1);

// ---- neighbour seams ------------------------------------------------------------

// Opens the help dialog on a topic over its owner (nothing while unset).
using OpenHelpFn = void (*)(zngl::IMemoryAllocator* allocator, int32_t topic, CView* owner, int32_t frameKind);
void SetOpenHelpFunction(OpenHelpFn fn);
void OpenHelp(zngl::IMemoryAllocator* allocator, int32_t topic, CView* owner, int32_t frameKind);
// The start-up menus' plates for frame kind 3, from the dialog rectangle. While unset,
// kind 3 is laid out like kind 0.
using StartupPlateFn = VxRect (*)(const VxRect& dialogRect);
void SetStartupPlateFunctions(StartupPlateFn plate0, StartupPlateFn plate1);
VxRect GetStartupPlateRect0(const VxRect& dialogRect);
VxRect GetStartupPlateRect1(const VxRect& dialogRect);

// Frees the background picture and the framed panel kept from the last dialog (dialogs
// keep the last ones made while the same archives are open).
void ReleaseDialogBackgrounds();

// ---- the dialog -------------------------------------------------------------------

// The client area.
class CVexorDialogView : public CView {};

class CVexorDialog : public CWindow {
public:
    enum Button { kDecide = 0, kCancel = 1, kThirdButton = 2, kHelp = 3 };

    CVexorDialog();
    ~CVexorDialog() override;

    // Takes the record; the area is the dialog area of the display, the dialog's own
    // rectangle is centred in it.
    virtual void Setup(const DialogCreateRecord& record);
    // Builds the frame, the client view and the hint line; dims the screen unless the
    // style says not to.
    virtual bool Create();
    virtual void CreateStandardButtons();
    virtual void DestroyStandardButtons();
    // Re-places and re-creates the standard buttons after a style change.
    void LayoutStandardButtons();
    void Open() override;
    void Close() override;
    virtual int32_t DoModal();
    virtual void OnDecide();
    virtual void OnCancel();
    virtual void OnThird() {}
    virtual void OnHelp();
    virtual void DrawTitleBanner(int32_t screenId, int32_t y);
    // Shows a hint on the hint plate; an empty or null text hides the plate.
    virtual void SetHintText(const char* text);
    // Frees the frame, the buttons, the hint line and the client view.
    void Destroy();

    // ---- view slots ------------------------------------------------------------
    void SetVisible(bool on) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetHint(const char* text) override { SetHintText(text); }

    // ---- settings before Create ---------------------------------------------------
    void SetStyle(uint32_t style) { style_ = style; }
    void SetKinds(int32_t decide, int32_t cancel, int32_t third) {
        decideKind_ = decide;
        cancelKind_ = cancel;
        thirdKind_ = third;
    }
    void SetFrameKind(int32_t kind) { frameKind_ = kind; }
    void SetHelpTopic(int32_t topic) { helpTopic_ = topic; }
    void SetNoPanel(bool on) { noPanel_ = on; }

    uint32_t Style() const { return style_; }
    int32_t Result() const { return result_; }
    void SetResult(int32_t r) { result_ = r; }
    CVexorDialogView* Client() { return client_ ? &clientView_ : nullptr; }
    CVexorNarButton* StandardButton(Button b) const { return buttons_[static_cast<size_t>(b)]; }
    const VxRect& ButtonRect(Button b) const { return buttonRects_[static_cast<size_t>(b)]; }
    const VxRect& AreaRect() const { return area_; }
    const VxRect& DialogRect() const { return dialog_; }
    const VxRect& TopPlateRect() const { return topPlate_; }
    const VxRect& BottomPlateRect() const { return bottomPlate_; }
    const VxRect& HintRect() const { return hintRect_; }
    CVexorSurface* FrameSurface() const { return frame_; }
    int32_t FrameSlot() const { return poolSlot_; }
    bool HintShown() const { return hintPlate_.IsVisible(); }
    const DialogCreateRecord& Record() const { return record_; }
    bool IsCreated() const { return created_; }

protected:
    zngl::IMemoryAllocator* DialogAllocator() const;
    bool BuildFrame();
    void DrawBackground();
    void DrawPlates();
    void DrawPanel();
    void FreeFrame();
    void PlaceButtonRects();
    // The hint plate and the hint text sprites, hidden.
    void MakeHintLine();
    // Takes again what a close gave back, for a dialog opened once more.
    void ComeBack();
    // Dims what lies under the dialog (unless its style keeps it bright).
    void StartDimming();
    // Becomes the display's active window, remembering the one before.
    void TakeActiveWindow();

    uint32_t style_ = 0;
    int32_t decideKind_ = 0;
    int32_t cancelKind_ = 0;
    int32_t thirdKind_ = 0;
    int32_t frameKind_ = 0;
    DialogCreateRecord record_{};
    std::array<CVexorNarButton*, 4> buttons_{};
    std::array<VxRect, 4> buttonRects_{};
    VxRect hintRect_{};
    CFontSprite hintText_;
    CImageSprite hintPlate_;
    bool hintTextOn_ = false;
    bool hintPlateOn_ = false;
    CView* previousActive_ = nullptr;
    CVexorSurface* frame_ = nullptr;
    bool ownFrame_ = false;  // made here because the pool was exhausted
    CVexorDialogView clientView_;
    bool client_ = false;
    VxRect area_{};
    VxRect dialog_{};
    VxRect topPlate_{};
    VxRect bottomPlate_{};
    int32_t result_ = 0;
    int32_t poolSlot_ = -1;
    int32_t helpTopic_ = -1;
    bool noPanel_ = false;
    bool created_ = false;
    bool closed_ = false;  // closed since it was created: an opening builds the frame again
    bool dimmed_ = false;
    bool imageSetHeld_ = false;
    bool buttonSetHeld_ = false;
};
