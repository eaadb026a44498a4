// The frame both menus of the player's own data share (the new-item menu and the new-officer
// menu of the title's edit menu): a caption panel with the counter of what has been made
// against the capacity, a header of column captions over a scrolling list of the made
// records, and a row of command buttons. The menu does not act itself: a click on an enabled
// command button accepts the modal run (result 1) and leaves the button's index in Command();
// the run that owns the menu performs it and opens the menu again, which rebuilds the rows,
// the counter and the button states. Back (or a right click) cancels with result 0.
//
// A menu is described by one UserDataMenuLayout; the subclass gives the rows, the file
// counts, the button states and the line texts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupAnime.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/lists/ScrollView.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int kUserMenuMaxButtons = 7;
inline constexpr int kUserMenuMaxColumns = 7;
// The command buttons' ids past the id base, and their skin and text styles per state.
inline constexpr int32_t kUserMenuButtonIdOffset = 4096;
inline constexpr int32_t kUserMenuButtonSkin = 1251;
inline constexpr std::array<int32_t, 6> kUserMenuButtonStyles{58, 60, 61, 59, 59, 61};
inline constexpr VxPoint kUserMenuButtonSize{124, 72};
inline constexpr int32_t kUserMenuLineHeight = 36;
// The command buttons and the list fade in over this time on every opening.
inline constexpr int32_t kUserMenuFadeMs = 250;
inline constexpr int32_t kUserMenuFadeFrom = 250;

struct UserMenuColumn {
    int32_t width;
    int alignment;  // 0 left, 1 right
};

struct UserDataMenuLayout {
    const char* name;
    int32_t titleIndex;
    int32_t helpTopic;
    int32_t noCommand;  // the command while none has been chosen
    int32_t capacity;   // the counter's second number
    int32_t maxRows;
    std::span<const char* const> captions;  // the command buttons' two-line captions
    int32_t shortStep;                      // the buttons' step on a display below 1000 rows
    int32_t tallStep;                       // ... and on a taller one
    const char* countCaption;               // the first caption panel
    std::span<const UserMenuColumn> columns;
};

class CUserDataMenuDialog;

// Draws one made record per line: a plate, a frame per column and the subclass's texts.
class CUserDataMenuLineRenderer : public CRenderScrollSpriteBase {
public:
    explicit CUserDataMenuLineRenderer(const CUserDataMenuDialog* owner) : owner_(owner) {}
    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override;
    void DrawEmptyLine(CImageSprite& sprite) override;

private:
    void DrawPlate(CVexorSurface& s) const;
    const CUserDataMenuDialog* owner_;
};

class CUserDataMenuDialog : public CStartupBaseDialog {
public:
    explicit CUserDataMenuDialog(const UserDataMenuLayout& layout);
    ~CUserDataMenuDialog() override;

    // ---- what the owning run reads ---------------------------------------------------------
    // The index of the command button of the last accepted run; the layout's none value
    // otherwise.
    int32_t Command() const { return command_; }

    // ---- inspection ----------------------------------------------------------------------------
    const UserDataMenuLayout& Layout() const { return layout_; }
    // The rows (each the id of a made record) and how many of them the counter counts.
    const std::vector<int32_t>& Rows() const { return rows_; }
    int32_t CountedRows() const { return counted_; }
    int ButtonCount() const { return static_cast<int>(layout_.captions.size()); }
    CVexorStrNarButton& CommandButton(int i) { return buttons_[static_cast<size_t>(i)]; }
    const CParamView2& CounterPanel() const { return counter_; }
    const CParamView2& CaptionPanel(int i) const { return panels_[static_cast<size_t>(i)]; }
    CScrollView* List() const { return list_.get(); }
    bool Busy() const { return fade_.IsRunning(); }
    // The texts of a row's line, column by column.
    virtual std::vector<std::string> LineTexts(int32_t id) const = 0;

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    void AttachSprites() override;
    bool DetachSprites() override;

protected:
    // The made records in the order they are listed, and how many of them count.
    virtual void CollectRows(std::vector<int32_t>& rows, int32_t& counted) const = 0;
    // Counts the exchange files the import and export buttons depend on.
    virtual void CountFiles() = 0;
    // Each command button's state: enabled, or disabled with the message as its hover text.
    virtual void UpdateMenuButtons() = 0;
    // The column captions after the first panel.
    virtual const char* ColumnCaption(int column) const = 0;
    // The menu's line renderer.
    virtual std::unique_ptr<CUserDataMenuLineRenderer> MakeRenderer() = 0;

    void SetButtonState(int i, bool enabled, int32_t messageId);
    void ShowCounter();

    void CreatePanels();
    void DestroyPanels();
    void CreateFrames();
    void DestroyFrames();
    void CreateCommandButtons();
    void DestroyCommandButtons();
    void CreateList();
    void DestroyList();

private:
    friend class CUserDataMenuLineRenderer;
    void ApplyAlpha(uint8_t alpha);
    int IndexOfButton(int32_t id) const;
    int32_t TableWidth() const;
    // The table's corner and the rows' top and bottom on this display.
    VxRect TableRect() const;

    const UserDataMenuLayout& layout_;
    std::vector<int32_t> rows_;
    std::vector<ScrollLineRecord> records_;
    int32_t counted_ = 0;
    std::unique_ptr<CUserDataMenuLineRenderer> renderer_;
    std::unique_ptr<CScrollView> list_;
    std::array<CParamView2, kUserMenuMaxColumns + 1> panels_;
    std::array<bool, kUserMenuMaxColumns + 1> panelMade_{};
    CParamView2 counter_;
    bool counterMade_ = false;
    std::array<CImageSprite, 2> frames_;
    std::array<CImageSprite, kUserMenuMaxButtons> buttonFrames_;
    std::array<CVexorStrNarButton, kUserMenuMaxButtons> buttons_;
    bool buttonsMade_ = false;
    bool built_ = false;
    CStartupAnimeManager fade_;
    CImageSetHold sets_;
    int32_t command_ = 0;
};
