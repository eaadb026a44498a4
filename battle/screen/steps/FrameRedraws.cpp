// The content redraws of the victory title: one stroke drawn into the title's
// own surface at its rectangle, and the whole title at once.
#include "battle/screen/steps/StepRedraws.h"

#include "battle/directions/StepTimelines.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"

namespace battle::screen {

namespace {

namespace v = battle::timeline::victory;

// Where stroke k stands in the title's own surface.
VxRect StrokeRect(int32_t k) {
    const auto& r = v::kStrokeRect[static_cast<std::size_t>(k)];
    return {r[0] - v::kTitleOriginX, r[1] - v::kTitleOriginY, r[2], r[3]};
}

// Stroke image 1970 + k (the part of the title inside the stroke's rectangle)
// copied onto the title's alpha layer at its place, whole and neutral.
void DrawVictoryStroke(StepRedrawContext& c, const CutInRedrawArgs& args) {
    const int32_t k = args.a;
    if (k < 0 || k >= v::kStrokeCount) return;
    VxRect image{};
    CVexorSurface* picture = GetImageSurface(v::kFirstStrokeImage + k, &image);
    if (!picture || image.w <= 0 || image.h <= 0) {
        // Said once a title: the strokes of a missing set are all missing.
        if (k == 0) GetErrLog().Writef("victory title: stroke image %d missing\n", v::kFirstStrokeImage + k);
        return;
    }
    const VxRect at = StrokeRect(k);
    c.surface->Blit(picture, {at.x, at.y, image.w, image.h}, image, 255, kNeutralColour, ScaleMode::OneToOne,
                    BlitOp::CopyAlphaLayer);
}

// The surface cleared and the whole title image blended into it.
void DrawWholeTitle(StepRedrawContext& c, const CutInRedrawArgs& args) {
    c.surface->Clear();
    VxRect image{};
    CVexorSurface* picture = GetImageSurface(args.a, &image);
    if (!picture || image.w <= 0 || image.h <= 0) {
        GetErrLog().Writef("victory title: image %d missing\n", args.a);
        return;
    }
    // Onto the alpha layer: the part is itself blended over the battle.
    c.surface->Blit(picture, {0, 0, image.w, image.h}, image, 255, kNeutralColour, ScaleMode::OneToOne,
                    BlitOp::BlendAlphaLayer);
}

}  // namespace

void RegisterFrameRedraws(StepRedrawTableT& table) {
    table[static_cast<std::size_t>(CutInRedraw::VictoryStroke)] = &DrawVictoryStroke;
    table[static_cast<std::size_t>(CutInRedraw::WholeTitle)] = &DrawWholeTitle;
}

}  // namespace battle::screen
