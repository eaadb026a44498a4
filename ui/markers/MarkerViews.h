// Marker views: small views that explain themselves in the tooltip balloon while the
// pointer rests on them. CMarkerView is a text tag on a coloured nine-part marker frame
// chosen by a marker character; CMarkerView2 is one image. Both may name a subject (a
// skill, a technology, a city; the second also a city technology or a city technology
// entity) that the balloon describes. DrawMarkedText draws the same frame with a centred
// text into any surface, for the balloon's own cards.
//
// The balloon is the one the program installed (InstallBalloonHooks); the subject record
// comes from the lookup the program installs over its game data (null without one).
#pragma once

#include <cstdint>

#include "graphics/view/View.h"
#include "ui/markers/MarkerState.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CVexorSurface;
class CBalloonInfo;

// The record a marker's subject id names, for the balloon: (tooltip kind, id) -> record.
using MarkerSubjectLookup = const void* (*)(int32_t tipKind, int32_t id);
MarkerSubjectLookup SetMarkerSubjectLookup(MarkerSubjectLookup lookup);
const void* LookUpMarkerSubject(int32_t tipKind, int32_t id);

// Where a marker's balloon stands: offset (the balloon's gap) and side (0 above, 1 below,
// 2 left, 3 right).
struct MarkerBalloonPlacement {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t side = 0;
};

class CMarkerView : public CView {
public:
    ~CMarkerView() override;
    // The label sprite (priority + 2, the view's size), the frame sprite and its surface;
    // draws the marker. False when the surfaces cannot be made.
    bool Create(const VxRect& rect, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, char marker,
                CView* parent);
    // Clears the frame and draws the character's frame over the whole view (nothing for
    // a character outside the table); the label is drawn again when its style changed.
    void SetMarkGlyph(char c);
    // At most 127 bytes, never half a double-byte character; redraws the label.
    void SetText(const char* text);
    void SetTextStyle(int32_t style);
    void SetSkillTip(int32_t skill) { tip_.Set(marker::kTipSkill, skill); }
    void SetTechnologyTip(int32_t technology) { tip_.Set(marker::kTipTechnology, technology); }
    void SetCityTip(int32_t city) { tip_.Set(marker::kTipCity, city); }
    void SetBalloonPlacement(const MarkerBalloonPlacement& p) { placement_ = p; }
    // The frame and the label onto a surface at the view's place in its parent.
    void DrawOnto(CVexorSurface* target) const;
    // Both sprites draw with operator 1.
    void UseDrawMode1();
    // The colour multiplier of both sprites (bytes B, G, R, A; 0x40 = x1), for a marker
    // that pulses.
    void SetColour(uint32_t colour);
    uint32_t Colour() const { return frame_.Colour(); }

    void SetRect(const VxRect& rect) override;
    void Release() override;
    void SetVisible(bool on) override;
    void SetAlpha(uint8_t alpha) override;
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    const marker::Label& Label() const { return label_; }
    const marker::Tip& Tip() const { return tip_; }
    CVexorSurface* FrameSurface() const { return frame_.OwnSurface(); }
    CVexorSurface* LabelSurface() const { return text_.OwnSurface(); }
    // How often the label was drawn.
    int32_t LabelDraws() const { return labelDraws_; }

private:
    void DrawFrame();
    void DrawLabel();
    void HoldGlyphSet(int32_t set);

    CFontSprite text_;
    CImageSprite frame_;
    marker::Label label_;
    marker::Tip tip_;
    MarkerBalloonPlacement placement_;
    int32_t heldSet_ = -1;
    int32_t labelDraws_ = 0;
    bool created_ = false;
};

class CMarkerView2 : public CView {
public:
    ~CMarkerView2() override;
    // The view on one image (shown, active). False when the image is not loaded.
    bool Create(const VxRect& rect, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, int32_t imageId,
                CView* parent);
    bool SetImage(int32_t imageId);
    void SetSkillTip(int32_t id) { tip_.Set(marker::kTipSkill, id); }
    void SetTechnologyTip(int32_t id) { tip_.Set(marker::kTipTechnology, id); }
    void SetCityTip(int32_t id) { tip_.Set(marker::kTipCity, id); }
    void SetCityTechTip(int32_t id) { tip_.Set(marker::kTipCityTech, id); }
    void SetCityTechEntityTip(int32_t id) { tip_.Set(marker::kTipCityTechEntity, id); }
    void SetBalloonPlacement(const MarkerBalloonPlacement& p) { placement_ = p; }

    // Shown (and taking input) only while active and asked to be shown; an inactive view
    // holding the input capture passes it on.
    void SetActive(bool on) override;
    void SetVisible(bool on) override;
    void Release() override;
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;

    const marker::Tip& Tip() const { return tip_; }
    bool IsActive() const { return visibility_.Active(); }
    const CImageSprite& Picture() const { return picture_; }

private:
    void Apply();

    CImageSprite picture_;
    marker::Tip tip_;
    marker::Visibility visibility_;
    MarkerBalloonPlacement placement_;
    bool created_ = false;
};

// The marker character's frame over the rectangle of the target and the text centred in
// it at y + (height - 20) / 2. Only the characters '!' to '*'; 0 for any other, a missing
// target or missing frame pictures (the text is then drawn without a frame).
int DrawMarkedText(CVexorSurface* target, const char* text, char marker, zngl::IMemoryAllocator* allocator, int32_t x,
                   int32_t y, int32_t width, int32_t height);
