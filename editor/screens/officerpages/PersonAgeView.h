// CPersonAgeView: a small table of how old an officer with given birth and death years would be
// at the start of each of the ten scenarios ("----" where he is not yet born or already dead).
// The birth and death page and the officer edit page place it beside their years and call
// SetYears whenever the years change.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

// The start year of each scenario, in scenario order.
inline constexpr std::array<int32_t, 10> kScenarioStartYears{184, 187, 190, 193, 195, 200, 207, 214, 219, 223};

// The table's line for scenario `scenario` (0-9): "%d年  %s  %d歳" with the start year, the
// scenario's title and the age there (start year - birth + 1) while he lives then (born that
// year or before and dying after it), else "%d年  %s  ----".
std::string PersonAgeLine(int32_t scenario, int32_t birthYear, int32_t deathYear);

class CPersonAgeView : public CView {
public:
    static constexpr int32_t kLineCount = 10;

    CPersonAgeView();
    ~CPersonAgeView() override;
    CPersonAgeView(const CPersonAgeView&) = delete;
    CPersonAgeView& operator=(const CPersonAgeView&) = delete;

    // The size the table needs.
    static VxPoint Size();
    // The framed surface and the ten labels, all empty until the first SetYears (allocator
    // null: the system allocator).
    bool Create(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t id, int32_t priority, CView* parent);
    // Rewrites the ten lines.
    void SetYears(int32_t birthYear, int32_t deathYear);
    // Draws the frame and the lines onto another surface with the view's top-left corner at
    // (x, y), for a page that composes the table into its own picture.
    void DrawTo(CVexorSurface* target, int32_t x, int32_t y) const;

    const std::string& Line(int32_t i) const { return lines_[static_cast<std::size_t>(i)]; }

    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;

private:
    CImageSprite frame_;
    std::array<CFontSprite, kLineCount> labels_;
    std::array<std::string, kLineCount> lines_;
    bool built_ = false;
};
