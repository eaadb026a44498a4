// CStartupBaseDialog: the frame of every full-display menu and set-up dialog of the start-up
// flow (title, menus, scenario choice, region choice, load screen, confirmation, ...): a
// background over the whole display, a top bar with a caption image, a bottom bar with up to
// three standard buttons, a help button in the top-right corner, an optional title plate
// with a caption text, and the modal run. CStartupBaseView is the plain client view under
// which each dialog places its content.
//
// A dialog lives on its caller's stack: construct, SetUp with a creation record, set the
// button flags and kinds and the subclass's inputs, DoModal (or the subclass's runner), read
// the result and the outputs, destroy. A dialog object is run once.
//
// Ids and priorities (id base = the record's clientId, P = the record's priority): client view
// id base at P; design-frame sprite P + 1; bars P + 0x10050; corner plate P + 0x10051;
// standard buttons id base + 0x10000.. + 0x10002 and the corner button + 0x10003 at
// P + 0x10080; title plate P + 0x10110; caption P + 0x10111; bottom band decoration 288.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/Surface.h"
#include "graphics/view/Window.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CVexorSurface;

// Button flag bits.
enum StartupButtonFlag : uint32_t {
    kStartupFirstButton = 1u << 0,
    kStartupSecondButton = 1u << 1,
    kStartupThirdButton = 1u << 2,  // also picks the title plate with a third button (969)
    kStartupHelpButton = 1u << 3,
    kStartupBandInBackground = 1u << 4,  // texture 328 painted into the background
    kStartupBandSprite = 1u << 5,        // texture 328 as a sprite of its own
    kStartupBackground300 = 1u << 6,     // background texture 300 instead of the dialog background
    kStartupBackground498 = 1u << 7,     // background texture 498
};
inline constexpr uint32_t kStartupDefaultButtonFlags = kStartupHelpButton;

// The image sets every start-up dialog holds: 83 during the modal run, 88 while open.
inline constexpr int32_t kStartupModalImageSet = 83;
inline constexpr int32_t kStartupOpenImageSet = 88;
// The set of the start-up pictures at 3592-3623 (the title's logo and bottom line, two menu
// entries, the scenario cards' scroll buttons and mark): the title, the menu view and the
// scenario choice hold it beside the sets above.
inline constexpr int32_t kStartupPictureSet = 197;
// The shared dialog background (1920 x 1200, stretched over the design frame).
inline constexpr int32_t kDialogBackgroundResource = 355;
inline constexpr int32_t kBandTexture = 328;
inline constexpr int32_t kBackground300 = 300;
inline constexpr int32_t kBackground498 = 498;

inline constexpr int32_t kStartupButtonIdOffset = 0x10000;
inline constexpr int32_t kStartupBarPriority = 0x10050;
inline constexpr int32_t kStartupButtonPriority = 0x10080;
inline constexpr int32_t kStartupPlatePriority = 0x10110;
inline constexpr int32_t kStartupBandPriority = 288;

// Skins of the standard buttons by kind (-1 to 2): first, second and third button.
struct StartupButtonSkins {
    int32_t first, second, third;
};
StartupButtonSkins GetStartupButtonSkins(int32_t kind);
// The first image of the caption of a title index (-1 for an index no set holds) and the set
// that holds it (0-53 set 84, 54-96 set 90, 152-165 set 198).
int32_t TitleCaptionImage(int32_t titleIndex, int32_t* imageSet = nullptr);

// ---- textures ------------------------------------------------------------------------------

// A texture resource's surfaces, owned: ReadTextureContainer's array and its count.
class TextureHolder {
public:
    TextureHolder() = default;
    ~TextureHolder() { Release(); }
    TextureHolder(const TextureHolder&) = delete;
    TextureHolder& operator=(const TextureHolder&) = delete;
    void Release();
    CVexorSurface* First() const { return count_ > 0 ? surfaces_ : nullptr; }
    CVexorSurface* At(int32_t i) const;
    int32_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

private:
    friend int LoadTextureResource(int32_t resourceId, TextureHolder& holder, zngl::IMemoryAllocator* allocator);
    CVexorSurface* surfaces_ = nullptr;
    int32_t count_ = 0;
};
// Reads the resource's texture container into the holder (freeing what it held); returns the
// number of textures, 0 when the resource cannot be opened or read (logged once per resource).
int LoadTextureResource(int32_t resourceId, TextureHolder& holder, zngl::IMemoryAllocator* allocator);
// The dialog background (resource 355) with the allocator.
int LoadDialogBackground(TextureHolder& holder, zngl::IMemoryAllocator* allocator);
// Loads resource 355 once into the shared holder (nothing when it holds it already); it stays
// for the program's run, until ReleaseSharedDialogBackground.
void PreloadDialogBackground();
CVexorSurface* SharedDialogBackground();
void ReleaseSharedDialogBackground();
// Draws image `imageId` of the loaded sets into the target at the rectangle (stretched when
// the sizes differ; an empty rectangle means the image's own size at its corner). A missing
// image draws nothing and is logged once. Returns whether it drew.
bool DrawStartupImage(CVexorSurface* target, int32_t imageId, const VxRect& dest, BlitOp op = BlitOp::Blend,
                      uint8_t alpha = 255);

// Draws face `face` (variant 0-4) of the frame buffer scaled into the rectangle of the
// target; when the face has no picture, the unknown face of the variant when `unknown` is set.
// Returns 1 for the face, 2 for the unknown face, 0 when nothing was drawn.
int DrawFaceInto(CVexorSurface* target, const VxRect& rect, int32_t face, int32_t variant, bool unknown);

class CStartupBaseView : public CView {};

class CStartupBaseDialog : public CWindow {
public:
    enum Button { kFirst = 0, kSecond = 1, kThird = 2, kHelp = 3 };

    CStartupBaseDialog();
    ~CStartupBaseDialog() override;

    // ---- the operations of the frame -----------------------------------------------------
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnTimer(uint32_t timerId, uint32_t count) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    // The title plate and the caption are shown exactly when the text is not empty.
    virtual void SetCaption(const char* text);
    // Holds set 88, pushes the context code and becomes the current modal view (recorded
    // once: an open dialog only becomes current again). Subclasses build themselves first.
    void Open() override;
    void Close() override;
    // Holds set 83, hides the parent, Open, the modal wait (waiting for the buttons to come
    // up), Close, shows the parent, releases set 83; returns the result word.
    virtual int32_t DoModal(CView* parent = nullptr);
    virtual void SetUp(const DialogCreateRecord& record);
    virtual bool Create();
    virtual void CreateStandardButtons();
    virtual void DestroyStandardButtons();
    virtual void LayoutStandardButtons();
    // Kinds of the three buttons, -1 for an absent one.
    virtual void SetStandardButtons(int32_t first, int32_t second, int32_t third);
    virtual void OnAccept();
    virtual void OnCancel();
    virtual void OnThirdButton() {}
    virtual void OnHelp();
    virtual void UpdateButtons() {}
    virtual void ReleaseSurface();
    virtual void DrawBackground();

    // The caption image of a title index on the top bar (-1: nothing).
    void SetTitleImage(int32_t titleIndex);
    // Groups subclasses switch off while the frame is hidden: the standard buttons and both
    // bars; both bars; the bottom bar; the corner button and its plate.
    void ShowStandardControls(bool on);
    void ShowBars(bool on);
    void ShowBottomBar(bool on);
    void ShowHelpButton(bool on);

    // ---- settings before DoModal ---------------------------------------------------------------
    void SetButtonFlags(uint32_t flags) { buttonFlags_ = flags; }
    uint32_t ButtonFlags() const { return buttonFlags_; }
    void SetButtonKinds(int32_t first, int32_t second, int32_t third) { kinds_ = {first, second, third}; }
    void SetHelpTopic(int32_t topic) { helpTopic_ = topic; }
    int32_t HelpTopic() const { return helpTopic_; }
    // A screen rectangle for one of the three standard buttons instead of its place on the
    // bottom bar (an empty one restores that place); the bar's socket and the button's
    // picture painted under it follow the button, so no copy stays at the usual place.
    void SetStandardButtonPlace(Button b, const VxRect& screenRect);

    // ---- state -------------------------------------------------------------------------
    int32_t Result() const { return result_; }
    void SetResult(int32_t r) { result_ = r; }
    uint32_t TickCount() const { return ticks_; }
    const DialogCreateRecord& Record() const { return record_; }
    const VxRect& AreaRect() const { return area_; }
    const VxRect& DialogRect() const { return dialog_; }
    const VxRect& TopBarRect() const { return topBarRect_; }
    const VxRect& BottomBarRect() const { return bottomBarRect_; }
    const VxRect& PlateRect() const { return plateRect_; }
    CVexorNarButton* StandardButton(Button b) const { return buttons_[static_cast<size_t>(b)]; }
    CStartupBaseView* Client() { return clientMade_ ? &client_ : nullptr; }
    CVexorSurface* AreaSurface() const { return surface_; }
    const CImageSprite& TopBar() const { return topBar_; }
    const CImageSprite& BottomBar() const { return bottomBar_; }
    const CImageSprite& TitlePlate() const { return plate_; }
    const CImageSprite& FrameSprite() const { return frameSprite_; }
    bool IsCreated() const { return created_; }
    // The bottom bar's plate image for the present buttons (1000, 1001 or 1002).
    int32_t BottomPlateImage() const { return bottomPlateImage_; }

protected:
    zngl::IMemoryAllocator* DialogAllocator() const;
    // The design-frame sprite's surface (subclasses draw into it); null before
    // CreateStandardButtons. It is made, cleared, when first asked for: until something is
    // drawn into it, it would only be blended over the screen as a transparent picture.
    CVexorSurface* FrameSurface();
    void FreeSprites();
    void ApplyGroupVisibility();

    DialogCreateRecord record_{};
    uint32_t buttonFlags_ = kStartupDefaultButtonFlags;
    std::array<int32_t, 3> kinds_{0, 0, 0};
    std::array<CVexorNarButton*, 4> buttons_{};
    std::array<VxRect, 3> buttonPlaces_{};  // empty: the button's place on the bar
    VxRect plateRect_{};
    VxRect topBarRect_{};
    VxRect bottomBarRect_{};
    CView* previousActive_ = nullptr;
    CVexorSurface* surface_ = nullptr;
    CImageSprite band_;
    CImageSprite cornerPlate_;
    CImageSprite topBar_;
    CImageSprite bottomBar_;
    CImageSprite frameSprite_;
    VxRect frameRect_{};
    bool frameWanted_ = false;  // CreateStandardButtons ran: FrameSurface makes the surface
    CStartupBaseView client_;
    bool clientMade_ = false;
    VxRect area_{};
    VxRect dialog_{};
    int32_t result_ = 0;
    uint32_t ticks_ = 0;
    int32_t helpTopic_ = -1;
    CFontSprite caption_;
    CImageSprite plate_;
    bool captionOn_ = false;
    bool created_ = false;
    bool controlsOn_ = true;
    bool barsOn_ = true;
    bool bottomBarOn_ = true;
    bool helpOn_ = true;
    bool openSetHeld_ = false;
    int32_t bottomPlateImage_ = 0;
};
