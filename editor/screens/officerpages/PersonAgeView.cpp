/*
 * Shows ten lines of age text as label sprites over a framed sprite. Create makes the surfaces
 * with empty lines, SetYears formats a line per scenario through PersonAgeLine and puts it into
 * the matching label, and DrawTo copies the same surfaces onto another one. SetYears and DrawTo do
 * nothing until Create has run; Release clears the built flag, so the view can be created again.
 */
#include "editor/screens/officerpages/PersonAgeView.h"

#include <cstdio>

#include "editor/screens/officerpages/OfficerPageParts.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/text/EnumNames.h"

namespace {

constexpr VxPoint kSize{300, 268};
// The tenth line starts at 12 + 24 * 9 = 228 and ends at 250, inside the page height of 268.
constexpr int32_t kLineX = 14, kLineTop = 12, kLinePitch = 24, kLineW = 272, kLineH = 22;
// The frame of the table: the nine-part backdrop of the start-up pages.
constexpr int32_t kFrameSet = 44, kFrameFirst = 596, kFrameLast = 604;

}  // namespace

std::string PersonAgeLine(int32_t scenario, int32_t birthYear, int32_t deathYear) {
    // The index is not checked here, so the scenario must be 0-9.
    const int32_t year = kScenarioStartYears[static_cast<std::size_t>(scenario)];
    char text[64];
    // Born in 155 and dead in 220, he is 184 - 155 + 1 = 30 in scenario 0 and 65 in scenario 8
    // (219), and gets dashes in scenario 9 (223). A death in the start year itself already gives
    // dashes; a birth in it gives age 1.
    if (birthYear <= year && deathYear > year)
        std::snprintf(text, sizeof text, SJ("%d年  %s  %d歳"), year, GetScenarioTitle(scenario), year - birthYear + 1);
    else
        std::snprintf(text, sizeof text, SJ("%d年  %s  ----"), year, GetScenarioTitle(scenario));
    return text;
}

CPersonAgeView::CPersonAgeView() = default;
CPersonAgeView::~CPersonAgeView() { Release(); }

VxPoint CPersonAgeView::Size() { return kSize; }

bool CPersonAgeView::Create(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t id, int32_t priority,
                            CView* parent) {
    if (built_) return false;
    if (!allocator) allocator = &zngl::SystemAllocator();
    Setup(allocator, id, priority, rect, parent);
    officerpages::BuildFramedSprite(frame_, *this, allocator, {0, 0, rect.w, rect.h}, priority, kFrameSet, kFrameFirst,
                                    kFrameLast);
    const VxPoint at = GetAbsolutePosition();
    for (int32_t i = 0; i < kLineCount; ++i)
        labels_[static_cast<std::size_t>(i)].CreateSurface(allocator, {at.x + kLineX, at.y + kLineTop + kLinePitch * i},
                                                           priority + 1, {kLineW, kLineH}, this);
    lines_.fill({});
    built_ = true;
    return true;
}

void CPersonAgeView::SetYears(int32_t birthYear, int32_t deathYear) {
    if (!built_) return;
    for (int32_t i = 0; i < kLineCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lines_[k] = PersonAgeLine(i, birthYear, deathYear);
        SpriteLabel label;
        SetSpriteLabelText(label, &labels_[k], lines_[k].c_str());
    }
}

void CPersonAgeView::DrawTo(CVexorSurface* target, int32_t x, int32_t y) const {
    if (!built_ || !target) return;
    auto draw = [&](const CImageSprite& s, int32_t dx, int32_t dy) {
        CVexorSurface* src = s.OwnSurface();
        // Target and source sizes are equal, so nothing is scaled; a part without a surface is
        // left out.
        if (src) target->BlendScaled({x + dx, y + dy, src->width, src->height}, src, {0, 0, src->width, src->height}, 255);
    };
    draw(frame_, 0, 0);
    for (int32_t i = 0; i < kLineCount; ++i) draw(labels_[static_cast<std::size_t>(i)], kLineX, kLineTop + kLinePitch * i);
    MarkSurfaceWritten(*target);
}

void CPersonAgeView::SetVisible(bool on) {
    CView::SetVisible(on);
    // The frame and labels are sprites, not child views, so they are switched here one by one.
    if (frame_.OwnSurface()) frame_.SetVisible(on);
    for (CFontSprite& l : labels_)
        if (l.OwnSurface()) l.SetVisible(on);
}

void CPersonAgeView::AttachSprites() {
    if (frame_.OwnSurface()) frame_.AddToCurrentScreen();
    for (CFontSprite& l : labels_)
        if (l.OwnSurface()) l.AddToCurrentScreen();
    CView::AttachSprites();
}

void CPersonAgeView::Release() {
    // The destructor comes here too; a view never created or already released skips the surfaces
    // and runs only the base release.
    if (built_) {
        built_ = false;
        for (CFontSprite& l : labels_) l.ReleaseSurface();
        frame_.ReleaseSurface();
    }
    CView::Release();
}
