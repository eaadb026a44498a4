// The screen-mode choice that the configuration dialog opens over its system page: every
// mode of the resolution list as a line ("  1280 X  720 フルスクリーン"), full-screen lines
// first; a click on a line chooses it and accepts, the back button (or a right click, or
// Escape) cancels. CStratupSubCommandDialog is the base of dialogs that run on top of a
// start-up dialog; CRenderResolution draws the lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "startup/flow/ResolutionList.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/lists/ScrollView.h"

inline constexpr int32_t kResolutionDialogWidth = 1024;
inline constexpr int32_t kResolutionDialogHeight = 388;
inline constexpr int32_t kResolutionContextCode = 26;
inline constexpr int32_t kResolutionListId = 0x1700;  // from the id base
inline constexpr int32_t kResolutionLineHeight = 40;
inline constexpr int32_t kResolutionHighlightStyle = 31;

class CStartupConfigurationDlg;

// A dialog run over a parent start-up dialog.
class CStratupSubCommandDialog : public CStartupBaseDialog {
public:
    // Over a configuration dialog: its pages and standard controls give way, this dialog's
    // back button takes the place of the parent's second standard button; afterwards the
    // parent shows again. Returns the result word (1 accepted, 0 otherwise).
    int32_t RunOver(CStartupBaseDialog* parent);
};

class CRenderResolution final : public CRenderScrollSpriteBase {
public:
    explicit CRenderResolution(const std::vector<ResolutionEntry>* entries) : entries_(entries) {}
    ~CRenderResolution() override;
    CRenderResolution(const CRenderResolution&) = delete;
    CRenderResolution& operator=(const CRenderResolution&) = delete;
    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override;
    void DrawEmptyLine(CImageSprite& sprite) override;

private:
    // The framed line without its text, made at the first line of a size and copied after.
    CVexorSurface* Plate(int32_t w, int32_t h);

    const std::vector<ResolutionEntry>* entries_;
    CVexorSurface* plate_ = nullptr;
};

class CScreenResolution final : public CStratupSubCommandDialog {
public:
    CScreenResolution();
    ~CScreenResolution() override;

    void Open() override;
    void Close() override;
    bool DetachSprites() override;
    void OnEvent(const ViewNotification& n) override;
    // The list runs over its parent dialog, whose backdrop shows through: it draws no
    // backdrop of its own and never shows its full-display picture.
    void DrawBackground() override {}
    void SetVisible(bool on) override;

    ResolutionEntry GetChosenMode() const { return chosen_; }
    const std::vector<ResolutionEntry>& Entries() const { return entries_; }
    CScrollView* List() const { return list_.get(); }
    // The absolute rectangle of a line's sprite while it is on the page (empty otherwise).
    VxRect LineRect(int32_t line) const;
    // Where the back button goes (the parent's second standard button); empty: its own place.
    void SetBackButtonRect(const VxRect& r) { SetStandardButtonPlace(kSecond, r); }

private:
    std::vector<ResolutionEntry> entries_;
    std::unique_ptr<CRenderResolution> renderer_;
    std::unique_ptr<CScrollView> list_;
    CParamView2 caption_;
    bool captionMade_ = false;
    CImageSprite frame_;
    ResolutionEntry chosen_{};
    CImageSetHold sets_;
    bool touchSaved_ = false;
};
