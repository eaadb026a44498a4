// The tactic band's drawing (the CutInRedraw::TacticBand entry of the step
// redraw table) and its pieces, public for the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/screen/steps/CutInPartSprite.h"
#include "battle/screen/steps/StepRedraws.h"

namespace battle::screen {

// The whole band: args a the tactic id, b the light offset, c the texts'
// alpha, d bit 0 the side (0 the player's) and kTacticRedrawTexts to draw the
// texts into their rows first.
void DrawTacticBand(StepRedrawContext& context, const CutInRedrawArgs& args);
// The band's picture and light: the picture (null: none) over the band's 1280 x 448 cleared
// where it does not reach, then the light strips as TacticLightStrips draws them.
void DrawTacticBandLayers(CVexorSurface& band, CVexorSurface* picture, const VxRect& pictureRect, CVexorSurface* light,
                          const VxRect& lightRect, int32_t offset);
// The light strip blended twice at alpha 128 over the band's rows, wrapped
// sideways by the offset: once as it stands and once mirrored top to bottom.
void TacticLightStrips(CVexorSurface& band, CVexorSurface* light, const VxRect& lightRect, int32_t offset);
// The texts blended at alpha from their rows into the side's boxes (nothing at alpha 0 or
// without the text rows).
void BlendTacticTexts(CVexorSurface& band, bool playerSide, uint8_t alpha);
// The tactic's name and second text centred in their rows below the band
// (cleared rows without a database or a record).
void DrawTacticTexts(CVexorSurface& band, CGameData* db, int32_t tacticId);

// The band's rows made at the frame (CutInPartSprite): what DrawTacticBand leaves in rows of the
// band surface, made from the picture, the light and the texts' rows the band surface holds.
class TacticBandRows final : public ICutInRows {
public:
    // Takes a redraw's context and args (the texts drawn into their rows first when the args
    // ask); false, with nothing drawn, when the band must be drawn into its surface instead (a
    // picture lying partly outside its surface).
    bool Take(StepRedrawContext& context, const CutInRedrawArgs& args);
    // The same from its pieces: the band surface (its text rows drawn), the picture (null:
    // none), the light (null: none), the light's offset, the texts' alpha and the side.
    bool Set(CVexorSurface& band, CVexorSurface* picture, const VxRect& pictureRect, CVexorSurface* light,
             const VxRect& lightRect, int32_t offset, uint8_t textAlpha, bool playerSide);
    void Rows(int32_t y, int32_t n, int32_t x0, int32_t x1, CVexorSurface& run) const override;
    // The second strip is the first mirrored top to bottom, but the rows are made from the top
    // down all the same: the picture, the picture under the band and the rows written then run
    // through memory in order, which saves more than reading each pair of light rows once (a
    // light row of one colour is a quarter of a picture row's bytes).
    bool MirroredRows() const override { return false; }
    bool ComposesOver() const override { return true; }
    void FetchRow(int32_t y, int32_t x0, int32_t x1) const override;
    // Every row of the band's rows.
    bool RowOver(int32_t y, int32_t x0, int32_t x1, uint32_t* out, const uint32_t* under, uint32_t g,
                 bool sse2) const override;

    // Whether the light is of one colour (every pixel that is not clear has its colour bytes)
    // and the band reads the alpha bytes of its rows instead of its pixels.
    bool LightOfOneColour() const { return !lightAlpha_.empty(); }

private:
    // Notes again what the band reads of the light when the light (its surface, pixels or
    // rectangle) differs from the one noted, or when `again`.
    void NoteLight(bool again);
    // The alpha bytes of the light's row r (the strip's rows; null: none noted).
    const uint8_t* LightAlphaRow(int32_t r) const;

    CVexorSurface* band_ = nullptr;
    CVexorSurface* picture_ = nullptr;
    VxRect pictureRect_{};
    CVexorSurface* light_ = nullptr;
    VxRect lightRect_{};
    int32_t offset_ = 0;
    uint8_t textAlpha_ = 0;
    bool playerSide_ = true;
    // The light of one colour as its strip's alpha bytes, row after row (empty: the light is
    // read as it stands), its colour, and the light noted.
    std::vector<uint8_t> lightAlpha_;
    uint32_t lightColour_ = 0;
    const CVexorSurface* notedLight_ = nullptr;
    const uint32_t* notedPixels_ = nullptr;
    VxRect notedRect_{};
    int32_t notedW_ = 0, notedH_ = 0;
};

}  // namespace battle::screen
