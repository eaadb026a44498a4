// The small framed sub-windows of the main screen's system functions (help, records,
// training) and the battlefield choice share one way of opening over a framed surface
// of their own and one close: when open, the display's previous current window comes
// back, the window leaves the modal stack, hides, loses its open mark and frees its
// background. Their modal run opens, waits and closes, and answers the window's own
// result word (the wait's answer unless a window keeps one of its own). Their text
// buttons are made and released one way.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"

class CVexorSurface;

class CTacKinouSubWin_Help : public CWindow {
public:
    CTacKinouSubWin_Help() = default;
    ~CTacKinouSubWin_Help() override;
    CTacKinouSubWin_Help(const CTacKinouSubWin_Help&) = delete;
    CTacKinouSubWin_Help& operator=(const CTacKinouSubWin_Help&) = delete;

    void Close() override;
    // Open, the modal wait, Close; the window's answer.
    virtual int32_t DoModal();

    CVexorSurface* Background() const { return background_; }

protected:
    // The answer of the modal run after a wait that returned `waited` (-1: ended without
    // an answer, also when the program closes).
    virtual int32_t ModalAnswer(int32_t waited) const { return waited; }
    // Builds the window's background from a nine-part frame (the image set held while the
    // window is open; a missing frame gives a plain plate), places the window at the
    // rectangle as a window of its own, shows it and makes it the display's current
    // window, remembering the one before.
    void OpenFramed(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect,
                    int32_t imageSet, int32_t firstImage, int32_t lastImage);

private:
    void FreeBackground();
    void ReleaseFrameSet();
    CVexorSurface* background_ = nullptr;
    CView* previousActive_ = nullptr;
    int32_t heldSet_ = -1;
};

// A text button of these windows: the skin's six pictures (the shared image sets 6-9 held
// by the caller), the caption centred, and the cancel sound for a back button. Null when
// the button cannot be made.
std::unique_ptr<CVexorStrNarButton> MakeSubWindowButton(CView* parent, int32_t id, int32_t priority, const VxRect& rect,
                                                        int32_t skin, const char* caption, bool back,
                                                        zngl::IMemoryAllocator* allocator);
// Releases the buttons (each removed from the window's children and forgotten by the
// display), then, when held, the shared image sets 6-9.
void ReleaseSubWindowButtons(CView& window, std::span<std::unique_ptr<CVexorStrNarButton>> buttons, bool& setsHeld);
