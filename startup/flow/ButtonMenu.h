// CStartupButtonMenuDialog: the full-display menus of large buttons that the title's option
// and edit menus and their achievement and collaboration menus share. A row of 164 x 116
// buttons, each over a plate (picture 1278), fades in over 250 ms; a press, while no fade
// runs, fades them out over 83 ms and the dialog accepts with the pressed entry once the fade
// has ended (a back press during the fade-out does not undo it). The back button or a right
// click cancels. What a menu shows is one ButtonMenuLayout: its entries, their row, ids and the
// frame's help topic and title.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "startup/screens/Layout.h"
#include "startup/screens/StartupAnime.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/widgets/controls/Buttons.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int kMenuButtonsMax = 5;
inline constexpr VxPoint kMenuButtonSize{164, 116};
inline constexpr int32_t kMenuPlateImage = 1278;
inline constexpr int32_t kMenuFadeInMs = 250;
inline constexpr int32_t kMenuFadeOutMs = 83;
// The text buttons' skin and text styles per state.
inline constexpr int32_t kMenuTextSkin = 1251;
inline constexpr std::array<int32_t, 6> kMenuTextStyles{58, 60, 61, 59, 59, 61};

struct ButtonMenuEntry {
    int32_t entry;        // what the runner performs
    int32_t skin;         // image buttons: the first skin image; text buttons: -1
    const char* caption;  // text buttons: the Shift-JIS caption; image buttons: null
};

// How the row is placed: from a design position with a step per design, or centred on the
// display at a design height with a step by the display's height.
enum class MenuRow { DesignSteps, DesignTallStep, Centred };

struct ButtonMenuLayout {
    const char* name;
    int32_t helpTopic;   // -1: none
    int32_t titleIndex;  // the frame's title image
    uint32_t buttonFlags;
    int32_t idOffset;    // the first entry's id past the id base
    int32_t noChoice;    // the chosen entry while none is
    MenuRow row;
    DesignRects first;   // the first button (its corner) per design; for Centred only the y counts
    std::array<int32_t, kDesignLevels> steps;  // DesignSteps: per design (1280, 1600, 1920)
    int32_t shortStep;   // DesignTallStep and Centred: on a display below 1000 rows
    int32_t tallStep;    // ... and on a taller one
    std::span<const ButtonMenuEntry> entries;
    bool (*enabled)(int32_t entry);  // null: every entry
    const char* (*disabledNarration)(int32_t entry);  // null: none
    std::span<const int32_t> heldSets;  // held while the dialog is open
};

// The corner of button i of the menu on a display of the size.
VxPoint MenuButtonCorner(const ButtonMenuLayout& layout, int i, VxPoint display);

class CStartupButtonMenuDialog : public CStartupBaseDialog {
public:
    explicit CStartupButtonMenuDialog(const ButtonMenuLayout& layout);
    ~CStartupButtonMenuDialog() override;

    // The chosen entry of the last accepted run (the layout's none value otherwise).
    int32_t ChosenEntry() const { return chosen_; }
    int ButtonCount() const { return count_; }
    CVexorButton& Button(int i);
    const CImageSprite& Plate(int i) const { return plates_[static_cast<size_t>(i)]; }
    const CStartupAnimeManager& Fade() const { return fade_; }
    bool FadingOut() const { return fadingOut_; }
    const ButtonMenuLayout& Layout() const { return layout_; }

    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    void BuildButtons();
    void FreeButtons();
    void ApplyAlpha(uint8_t alpha);
    int IndexOfId(int32_t id) const;

    const ButtonMenuLayout& layout_;
    std::array<CVexorNarButton, kMenuButtonsMax> images_;
    std::array<CVexorStrNarButton, kMenuButtonsMax> texts_;
    std::array<CImageSprite, kMenuButtonsMax> plates_;
    CStartupAnimeManager fade_;
    CImageSetHold sets_;
    int count_ = 0;
    bool textButtons_ = false;
    bool built_ = false;
    bool fadingOut_ = false;
    int32_t pressed_ = -1;
    int32_t chosen_ = -1;
};

// The record of a full-display menu (width and height of the display).
DialogCreateRecord ButtonMenuRecord(int32_t priority, int32_t idBase, int32_t screenId);

// The runner loop: a fresh dialog each pass; unless an entry is waiting (firstEntry at the
// start, -1 none) the menu runs, and a cancel ends the loop with -1; then `perform` does the
// entry while no menu is shown. An answer equal to stopAnswer ends the loop with it;
// otherwise the menu shows again, faded in anew.
int32_t RunButtonMenuLoop(const ButtonMenuLayout& layout, const DialogCreateRecord& record, int32_t firstEntry,
                          int32_t (*perform)(int32_t entry), int32_t stopAnswer);
