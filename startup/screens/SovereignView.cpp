/*
 * Gathers the figures of the force that holds a city and shows them beside its ruler's face.
 * SovereignValueTexts does the lookup from city to force to ruler and districts and knows nothing
 * of the view. Init builds the surfaces and six empty value panels once, and ShowCity then refills
 * them for each new city. The frame and decoration surfaces are drawn in Init and do not change
 * with the city.
 */
#include "startup/screens/SovereignView.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/text/FormatText.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "rules/core/SharedQueries.h"
#include "startup/screens/Layout.h"
#include "startup/screens/StartupTexts.h"

namespace {
constexpr int32_t kPanelFrameSet = 44;
constexpr int32_t kPanelFrameFirst = 596;
constexpr int32_t kPanelFrameLast = 604;
// The next three are added to the view's own priority, which the framed panel uses unchanged.
constexpr int32_t kDecorationPriority = 288;
constexpr int32_t kFacePriority = 4114;
constexpr int32_t kValuePriority = 384;
// Matched by index with the layout's decorations, so both must keep the same order and count.
constexpr std::array<int32_t, kSovereignDecorations> kDecorationTextures{311, 312, 313, 314, 329, 315, 316, 317, 318, 330};

// Limits the 64-bit sum to what %d can print: 3000000000 is shown as 2147483647 instead of
// wrapping to a negative number.
std::string Number(int64_t v) { return FormatToString("%d", static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))); }
}  // namespace

// The face is set to -1 before any lookup, so a caller gets a defined value on each early return.
std::array<std::string, kSovereignValues> SovereignValueTexts(int32_t cityId, int32_t* rulerFace) {
    std::array<std::string, kSovereignValues> out{};
    if (rulerFace) *rulerFace = -1;
    CGameData& db = GetGameData();
    const CCity* city = cityId >= 0 && cityId < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    const int32_t forceId = city ? city->GetForceId() : -1;
    CForce* force = forceId >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(forceId)) : nullptr;
    if (!city || !force) return out;
    // A force without a ruler is not an error: the name stays empty and the face -1, but the five
    // figures are still filled in.
    const CPerson* ruler = force->IsNone(ForceField::ruler) ? nullptr : FindPerson(db, force->Get(ForceField::ruler));
    if (ruler) {
        out[0] = ruler->GetFullName();
        if (rulerFace) *rulerFace = ruler->Get(PersonField::face);
    }
    // Summed in 64 bits, since the totals of up to 40 districts are limited only when Number turns
    // them into text.
    int64_t serving = 0, gold = 0, food = 0;
    for (uint32_t d = 0; d < 40; ++d) {
        const CDistrict* district = db.GetDistrictElement().GetDistrict(d);
        // Empty or invalid district slots and those of other forces add nothing.
        if (!district || !district->IsValid() || district->GetForceId() != forceId) continue;
        serving += district->CountServingOfficers();
        gold += district->Get(DistrictField::gold);
        food += district->Get(DistrictField::food);
    }
    // The positions must match kPanelLabels, because Init pairs caption i with panel i and
    // ShowCity pairs value i with the same panel.
    out[1] = Number(CountForceCities(db, forceId));
    out[2] = Number(serving);
    out[3] = Number(gold);
    out[4] = Number(food);
    out[5] = Number(ForceTotalTroops(db, forceId));
    return out;
}

CStartupSovereignView::~CStartupSovereignView() { Release(); }

// Works in two coordinate systems. The layout is relative to the design frame; sprites take
// absolute positions, so frame.x and frame.y are added, while the value panels are children and
// have the view's origin subtracted again.
bool CStartupSovereignView::Init(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                                 const VxRect& rect) {
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Setup(allocator_, id, priority, rect, parent);
    const VxRect frame = GetDesignFrame();
    const SovereignLayout& l = GetSovereignLayout(DesignLevelOf(frame));
    const VxPoint origin = GetAbsolutePosition();
    // The framed panel.
    const VxRect panel{frame.x + l.panel.x, frame.y + l.panel.y, l.panel.w, l.panel.h};
    if (frame_.CreateSurface(allocator_, {panel.x, panel.y}, priority, {panel.w, panel.h}, this, true)) {
        LoadImageSet(kPanelFrameSet);
        CVexorSurface* s = frame_.OwnSurface();
        BuildFramedSurface(kPanelFrameFirst, kPanelFrameLast, &s, {0, 0, panel.w, panel.h}, FrameLayout::Auto, allocator_);
        ReleaseImageSet(kPanelFrameSet);
        MarkSurfaceWritten(*s);
    }
    // The decoration layer: the map tiles as a frieze.
    if (decoration_.CreateSurface(allocator_, {panel.x, panel.y}, priority + kDecorationPriority, {panel.w, panel.h}, this,
                                  true)) {
        CVexorSurface* s = decoration_.OwnSurface();
        for (int i = 0; i < kSovereignDecorations; ++i) {
            TextureHolder t;
            // A texture that fails to load leaves its place empty and the others are still drawn.
            if (!LoadTextureResource(kDecorationTextures[static_cast<size_t>(i)], t, allocator_)) continue;
            const VxRect r = l.decorations[static_cast<size_t>(i)];
            // Layout rectangles are relative to the design frame but the target surface begins at
            // the panel's corner, hence the subtraction: a tile at x 130 with the panel at x 100
            // is drawn at 30.
            const VxRect to{r.x - l.panel.x, r.y - l.panel.y, r.w, r.h};
            CVexorSurface* tex = t.First();
            s->Blit(tex, to, {0, 0, tex->width, tex->height}, 200, kNeutralColour,
                    BilinearWhenSizesDiffer(to, {0, 0, tex->width, tex->height}), BlitOp::Blend);
        }
        MarkSurfaceWritten(*s);
    }
    faceRect_ = {frame.x + l.face.x, frame.y + l.face.y, l.face.w, l.face.h};
    face_.CreateSurface(allocator_, {faceRect_.x, faceRect_.y}, priority + kFacePriority, {faceRect_.w, faceRect_.h}, this,
                        true);
    // The six value panels.
    const ValuePanelLayout layout{8, 72, 0, 84, 118, 1, 0};
    for (int i = 0; i < kSovereignValues; ++i) {
        CParamView2& p = panels_[static_cast<size_t>(i)];
        // The step of 28 is smaller than the panel height of 30, so neighbours overlap by 2
        // pixels; the third panel starts 56 below the first.
        const VxRect r{frame.x + l.values.x - origin.x, frame.y + l.values.y + i * kSovereignValueStep - origin.y,
                       kSovereignValueSize.x, kSovereignValueSize.y};
        p.Create(allocator_, r, id + kSovereignValueIdOffset, priority + kValuePriority, layout, this);
        p.SetCaption(startup_text::kPanelLabels[i]);
        p.SetValueText("");
    }
    built_ = true;
    return true;
}

// Clears the old face before testing the new one, so a negative number leaves an empty surface and
// faceShown_ false. Any nonzero result of DrawFaceInto counts as shown.
void CStartupSovereignView::ShowRulerFace(int32_t face) {
    CVexorSurface* s = face_.OwnSurface();
    faceShown_ = false;
    if (!s) return;
    s->Clear();
    MarkSurfaceWritten(*s);
    if (face >= 0) faceShown_ = DrawFaceInto(s, {0, 0, s->width, s->height}, face, 0, false) != 0;
}

// Can be called again for any city. An id outside 0 to 39 yields empty texts and face -1, which
// blanks the panel, though shownCity_ keeps the id as given.
void CStartupSovereignView::ShowCity(int32_t cityId) {
    shownCity_ = cityId;
    if (CVexorSurface* s = face_.OwnSurface()) {
        s->Clear();
        MarkSurfaceWritten(*s);
    }
    int32_t face = -1;
    values_ = SovereignValueTexts(cityId, &face);
    for (int i = 0; i < kSovereignValues; ++i) panels_[static_cast<size_t>(i)].SetValueText(values_[static_cast<size_t>(i)].c_str());
    ShowRulerFace(face);
}

void CStartupSovereignView::Release() {
    if (!built_) return;
    built_ = false;
    // The value panels are members of this view, so each is taken off the child list before it is
    // released.
    for (CParamView2& p : panels_) {
        RemoveChild(&p);
        p.Release();
    }
    frame_.ReleaseSurface();
    decoration_.ReleaseSurface();
    face_.ReleaseSurface();
    ReleaseSprite();
}

void CStartupSovereignView::SetVisible(bool on) {
    CView::SetVisible(on);
    // A sprite without a surface stays hidden even when the view is switched on.
    for (CImageSprite* s : {&frame_, &decoration_, &face_}) s->SetVisible(on && s->OwnSurface());
}

void CStartupSovereignView::SetAlpha(uint8_t alpha) {
    for (CImageSprite* s : {&frame_, &decoration_, &face_}) s->SetAlpha(alpha);
    CView::SetAlpha(alpha);
}

void CStartupSovereignView::AttachSprites() {
    for (CImageSprite* s : {&frame_, &decoration_, &face_})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

bool CStartupSovereignView::DetachSprites() {
    // No surface test here, unlike AttachSprites: each sprite is told to leave the screen.
    for (CImageSprite* s : {&frame_, &decoration_, &face_}) s->RemoveFromScreen();
    return CView::DetachSprites();
}
