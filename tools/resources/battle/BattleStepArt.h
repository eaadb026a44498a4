// The battle presentation steps' pictures in the sample data: the cut-ins' image sets
// (the victory title and its 24 strokes, the defeat, draw, opening, death, capture and
// retreat pictures, the tactic band's light, the officer banner's plates, the small tactic
// panels' frames and tactic pictures), the end reasons' and the resumption's pictures in
// the battle's sets, and the cut-ins' band and light pictures (picture resources 420-446).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "battle/directions/timelines/FrameTimeline.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

// Image ids of the steps.
inline constexpr uint32_t kSmallCutInFramePlayer = 1941;  // 1941-1949: nine parts, the panel of a side played here
inline constexpr uint32_t kSmallCutInFrameOther = 1950;   // 1950-1958: nine parts, the panel of any other side
inline constexpr uint32_t kSmallCutInFaceFrame = 1959;    // 1959-1967: nine parts, the 50 x 62 face frame
inline constexpr uint32_t kVictoryTitle = 1969;           // 560 x 280
inline constexpr uint32_t kVictoryStrokes = 1970;         // 1970-1993: the title's parts inside the stroke rectangles
inline constexpr int32_t kVictoryStrokeCount = battle::timeline::victory::kStrokeCount;
inline constexpr uint32_t kDefeatTitle = 1994;
inline constexpr uint32_t kTacticLight = 1998;            // 1280 x 448
inline constexpr uint32_t kDeathTitle = 1999;
inline constexpr uint32_t kDeathFalling = 2000;
inline constexpr uint32_t kDeathRising = 2001;
inline constexpr uint32_t kDeathBand = 2002;              // 1280 x 448
inline constexpr uint32_t kCaptureStamp = 2003;
inline constexpr uint32_t kOpeningTitle = 2004;
inline constexpr uint32_t kRetreatTitleLeft = 2005;
inline constexpr uint32_t kRetreatTitleRight = 2006;
inline constexpr uint32_t kRetreatBand = 2007;            // 1280 x 448
inline constexpr uint32_t kDrawTitle = 2382;
inline constexpr uint32_t kBannerPlatePlayer = 2383;      // 300 x 80
inline constexpr uint32_t kBannerPlateOther = 2384;
inline constexpr uint32_t kCommandPictureFirst = 2385;    // set 137's range: 2385-2610
inline constexpr uint32_t kSmallCutInTacticPictures = 2509;  // + tactic id 0-80: 180 x 36
inline constexpr uint32_t kSmallCutInTacticLast = 2589;      // 2590-2610: the focus window's troop kinds and modes
inline constexpr uint32_t kCommandPictureLast = 2610;
inline constexpr uint32_t kEndReasonPictures = 2700;      // 2700-2706: reasons 0-6 (2704 an unused look of reason 4)
inline constexpr uint32_t kResumptionPicture = 2921;
inline constexpr uint32_t kEndReason4Picture = 3862;      // the picture reason 4 shows

// The victory strokes' rectangles (x, y, width, height) on the screen layout the title
// surface is cut from, as the victory step draws them: stroke k is drawn at
// (x - 229, y - 140) of the title.
inline constexpr int32_t kVictoryStrokeOriginX = battle::timeline::victory::kTitleOriginX;
inline constexpr int32_t kVictoryStrokeOriginY = battle::timeline::victory::kTitleOriginY;
inline constexpr const auto& kVictoryStrokeRects = battle::timeline::victory::kStrokeRect;

// Picture resources of the steps (decoded into the first work surface at these sizes).
inline constexpr int32_t kTacticBandPictures = 420;  // 420 + 2k the player's side, 421 + 2k the other, category k 0-9
inline constexpr int32_t kTacticCategories = 10;
inline constexpr int32_t kCaptureBandPicture = 440;
inline constexpr int32_t kDeathLightPicture = 441;    // 1280 x 900
inline constexpr int32_t kDefeatBandPicture = 442;
inline constexpr int32_t kDrawBandPicture = 443;
inline constexpr int32_t kVictoryBandPicture = 444;
inline constexpr int32_t kRetreatLightPicture = 445;  // 1500 x 448
inline constexpr int32_t kOpeningBandPicture = 446;
inline constexpr uint32_t kBandWidth = 1280, kBandHeight = 448;

// The step sets 124-126 and 128-137 appended to `sets`; set 157 widened down to 2700 with
// the end reasons' pictures and the resumption picture 2921, and set 196's 3862 drawn as
// reason 4's picture. Called once set 157 and 196 are in `sets` (AddBattleImageSets).
// The titles' words come from the outline font when `lettering` gives them, else from the
// sample font scaled up.
void AddBattleStepImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter,
                            const LetteringPainter& lettering = {});
// The step pictures 420-446 as texture containers (global resource id -> bytes).
std::map<int32_t, Bytes> MakeBattleStepPictures();
// One of them as an image (ids 420-446; an empty image for any other id).
Image BattleStepPicture(int32_t resourceId);

}  // namespace restools
