// CTacCityInfoCmdView: the city fan, a strip of six buttons that grows out of the point
// where the player clicked a city (the officers of the city, its details, its foreign
// tribe, its battlefield, the secret plans of its force and close). The main screen
// routes the buttons' clicks (controls 40-45 of group 10060) to its actions.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

inline constexpr int32_t kFanButtons = 6;
inline constexpr VxPoint kFanSize{429, 48};
inline constexpr int32_t kFanHalfWidth = 214;
inline constexpr int32_t kFanPriority = 0x10000000;
inline constexpr uint32_t kFanStepMs = 33;
inline constexpr int32_t kFanImageSet = 181;

class CTacCityInfoCmdView : public CView {
public:
    CTacCityInfoCmdView() = default;
    ~CTacCityInfoCmdView() override;

    // The panel under the parent with its six buttons (hidden and disabled) and its
    // framed surfaces; the allocator (the system allocator when null) serves them.
    bool Create(CGameData& db, zngl::IMemoryAllocator* allocator, CView* parent);
    // Button i's availability for the city: 0 the city has officers, 2 a foreign army
    // stands there, 4 the city belongs to a force; 1, 3 and 5 always. False for a city
    // above 39 or a button above 5.
    bool IsButtonAvailable(int32_t button) const;
    // Grows the panel out of (x, y) for the city (below: under the point); a call while
    // an animation runs only stores the city. Ends early when the program closes.
    void OpenFor(int32_t city, int32_t x, int32_t y, bool below);
    // Fades the panel out (while not open or busy: only hides it).
    void ClosePanel();
    bool IsOpen() const { return open_; }
    bool IsBusy() const { return busy_; }
    int32_t City() const { return city_; }
    CVexorButton& FanButton(int32_t i) { return buttons_[static_cast<std::size_t>(i)]; }
    const CImageSprite& Growing() const { return growing_; }
    const VxRect& PanelRect() const { return rect_; }

    void Release() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    static constexpr std::array<VxRect, kFanButtons> kButtonRects{{
        {4, 4, 64, 44}, {74, 4, 64, 44}, {144, 4, 64, 44}, {214, 4, 64, 44}, {284, 4, 64, 44}, {364, 4, 64, 44}}};
    static constexpr std::array<int32_t, kFanButtons> kButtonImages{3183, 3187, 3191, 3195, 3203, 3199};

private:
    void LayoutButtons();
    CGameData* db_ = nullptr;
    int32_t city_ = -1;
    std::array<CVexorButton, kFanButtons> buttons_{};
    CImageSprite frameA_;
    CImageSprite frameB_;
    CImageSprite growing_;
    VxRect rect_{0, 0, kFanSize.x, kFanSize.y};
    bool open_ = false;
    bool busy_ = false;
    bool created_ = false;
};
