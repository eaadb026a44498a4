/*
 * Draws a ruler's face into a surface it owns and lends that surface to a plate button as its
 * marker. Make has to run before Show for a face to appear, and Detach ends the loan before the
 * surface is deleted.
 */
#include "editor/screens/officers/RulerPortrait.h"

#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/widgets/controls/Buttons.h"

namespace {
// The small face (90 x 128), drawn at the portrait's size.
constexpr int32_t kSmallFaceVariant = 1;
}  // namespace

bool CRulerPortrait::Make(zngl::IMemoryAllocator* allocator) {
    Free();
    surface_ = NewSurface(allocator);
    if (surface_ && !surface_->Create(kFaceSize.x, kFaceSize.y, allocator)) {
        DeleteSurface(surface_);
        surface_ = nullptr;
    }
    return surface_ != nullptr;
}

void CRulerPortrait::Detach(CVexorMarkerButton& plate) {
    plate.SetMarker(nullptr, {}, kButtonStates);
    Free();
}

void CRulerPortrait::Free() {
    DeleteSurface(surface_);
    surface_ = nullptr;
    // With the face forgotten, the next Show draws afresh instead of returning early.
    face_ = -1;
    drawn_ = 0;
}

void CRulerPortrait::Show(CVexorMarkerButton& plate, const CPerson* ruler) {
    const int32_t face = ruler ? ruler->Get(PersonField::face) : -1;
    // A face that failed to draw leaves drawn_ at 0, so the next call tries it again.
    if (ruler && face == face_ && drawn_) return;  // already shows him
    face_ = ruler ? face : -1;
    drawn_ = 0;
    if (ruler && surface_) {
        surface_->Clear();
        drawn_ = DrawFaceInto(surface_, {0, 0, kFaceSize.x, kFaceSize.y}, face, kSmallFaceVariant, true);
        MarkSurfaceWritten(*surface_);
    }
    plate.SetText(ruler ? "" : SJ("－"));
    // Centred: (74 - 66) / 2 and (102 - 94) / 2 both leave a margin of 4.
    const VxRect at{(kPlateSize.x - kFaceSize.x) / 2, (kPlateSize.y - kFaceSize.y) / 2, kFaceSize.x, kFaceSize.y};
    plate.SetMarker(drawn_ ? surface_ : nullptr, {0, 0, kFaceSize.x, kFaceSize.y}, kButtonStates, &at);
}
