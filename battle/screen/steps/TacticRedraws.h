// The tactic band's drawing (the CutInRedraw::TacticBand entry of the step
// redraw table) and its pieces, public for the tests.
#pragma once

#include <cstdint>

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
// The tactic's name and second text centred in their rows below the band
// (cleared rows without a database or a record).
void DrawTacticTexts(CVexorSurface& band, CGameData* db, int32_t tacticId);

}  // namespace battle::screen
