// CStartupSovereignView: the framed panel of the region dialog that shows, for the force that
// holds a city, its ruler's face and six values: the ruler, cities, serving officers, gold,
// food and troops.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/view/View.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int kSovereignValues = 6;
inline constexpr int32_t kSovereignValueIdOffset = 4115;
inline constexpr VxPoint kSovereignValueSize{210, 30};
inline constexpr int32_t kSovereignValueStep = 28;

// The six value texts of the force that holds a city, in label order; all empty when the city
// or its force is missing.
std::array<std::string, kSovereignValues> SovereignValueTexts(int32_t cityId, int32_t* rulerFace = nullptr);

class CStartupSovereignView : public CView {
public:
    CStartupSovereignView() = default;
    ~CStartupSovereignView() override;

    bool Init(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect);
    // Fills the panel for the city's force (-1 or an unowned city: empty values, no face).
    void ShowCity(int32_t cityId);
    void Release() override;
    void SetVisible(bool on) override;
    void SetAlpha(uint8_t alpha) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    int32_t ShownCity() const { return shownCity_; }
    const std::array<std::string, kSovereignValues>& Values() const { return values_; }
    bool FaceShown() const { return faceShown_; }
    CParamView2& Panel(int i) { return panels_[static_cast<size_t>(i)]; }

private:
    void ShowRulerFace(int32_t face);

    zngl::IMemoryAllocator* allocator_ = nullptr;
    CImageSprite frame_;
    CImageSprite decoration_;
    CImageSprite face_;
    std::array<CParamView2, kSovereignValues> panels_;
    std::array<std::string, kSovereignValues> values_;
    VxRect faceRect_{};
    int32_t shownCity_ = -1;
    bool faceShown_ = false;
    bool built_ = false;
};
