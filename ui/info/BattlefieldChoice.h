// The battlefield choice: a city may have a second battle map for attacks from some of
// its neighbours. The main screen's battlefield command shows the main battlefield at
// once when there is no second one; otherwise this window asks which side to view: one
// button names the neighbours that attack over the main battlefield, one those that
// attack over the second, and a back button. Any number of views may be opened from one
// run; back or a right click ends it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/info/InfoSeams.h"
#include "ui/info/SystemSubWindow.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

class CCity;
class CGameData;

inline constexpr VxPoint kBattlefieldChoiceSize{294, 262};
inline constexpr int32_t kBattlefieldChoiceButtons = 3;  // main side, second side, back
inline constexpr int32_t kBattlefieldBackButton = 2;
inline constexpr VxRect kBattlefieldTitleRect{47, 55, 200, 30};
// A caption holds at most this many bytes (cut at the last whole character).
inline constexpr std::size_t kBattlefieldCaptionBytes = 16;
VxRect BattlefieldButtonRect(int32_t button);

// Which neighbours each button names: the second side's are the city's second-battlefield
// neighbours in order; the main side's are its other neighbours in order, three at most.
struct BattlefieldSides {
    std::vector<int32_t> mainCities;
    std::vector<int32_t> secondCities;
    std::array<std::string, 2> captions;  // Shift-JIS, names joined by "･", cut to 16 bytes
};
BattlefieldSides BuildBattlefieldSides(CGameData& db, const CCity& city);
// Whether the city has a second battlefield (its field is not none).
bool HasSecondBattlefield(const CCity& city);

struct BattlefieldChoiceParams {
    zngl::IMemoryAllocator* allocator = nullptr;
    zngl::IMemoryAllocator* viewAllocator = nullptr;
    int32_t idBase = 4096;
    int32_t priority = 0x58000;
};

class CInfoSubWin_BtlFieldConfirm : public CTacKinouSubWin_Help {
public:
    explicit CInfoSubWin_BtlFieldConfirm(CGameData& db);
    ~CInfoSubWin_BtlFieldConfirm() override;

    // Keeps the city (null: no buttons) and the main screen's link (null: no refresh);
    // centres the window on the display.
    virtual void SetUp(const BattlefieldChoiceParams& params, const CCity* city, IMainScreenLink* link);
    void Open() override;
    virtual void CreateButtons();
    virtual void DestroyButtons();
    // Choice 0 or 1 views that side's battlefield; choice 2 ends the window.
    virtual void ShowBattlefield(int32_t choice);
    void OnEvent(const ViewNotification& n) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    CVexorStrNarButton* Button(int32_t i) const {
        return i >= 0 && i < kBattlefieldChoiceButtons ? buttons_[static_cast<std::size_t>(i)].get() : nullptr;
    }
    CParamView2* Title() const { return title_.get(); }
    const VxRect& WindowRect() const { return rect_; }
    const BattlefieldSides& Sides() const { return sides_; }

private:
    void DestroyTitle();

    CGameData& db_;
    BattlefieldChoiceParams params_{};
    const CCity* city_ = nullptr;
    IMainScreenLink* link_ = nullptr;
    VxRect rect_{0, 0, kBattlefieldChoiceSize.x, kBattlefieldChoiceSize.y};
    BattlefieldSides sides_{};
    std::array<std::unique_ptr<CVexorStrNarButton>, kBattlefieldChoiceButtons> buttons_{};
    std::unique_ptr<CParamView2> title_;
    bool setsHeld_ = false;
};

// The main screen's battlefield command on a city: without a second battlefield the main
// one is shown at once, otherwise the choice runs. The link (null: none) refreshes the
// main screen after each view.
void RunBattlefieldView(IMainScreenLink* link, int32_t cityId, zngl::IMemoryAllocator* allocator,
                        zngl::IMemoryAllocator* viewAllocator, CGameData& db);
