// What a full-screen presentation step asks of the screen: parts (sprites)
// built hidden on the step's own sprite layer, placed each tick from the step
// clock, redrawn in place for the few whose contents change, and freed at the
// closing. A part is a small handle the presentation hands out; steps keep no
// pointer into the screen, so a headless or recording presentation runs every
// timeline without graphics.
#pragma once

#include <cstdint>

namespace battle {

// A handle to one part; kNoCutInPart is "nothing was built".
using CutInPart = int32_t;
inline constexpr CutInPart kNoCutInPart = 0;

// Where a part's pixels come from when it is built.
enum class CutInArt : int32_t {
    SetImage = 0,     // image `id` of image set `set`, at its own size
    WorkPicture = 1,  // picture resource `id` decoded into work surface 1 (claimed by the step)
    Blank = 2,        // a cleared surface of `width` x `height`, filled by redraws
    Portrait = 3,     // the leader's face of unit `unit`, variant 0, scaled into 360 x 512
    Plate = 4,        // the leader's name plate of unit `unit` (2383 player's side, 2384 other) with its texts
    TacticPicture = 5, // the tactic picture 2509 + `id`
    // ---- framing and picture steps ----
    BlankOfImage = 6,  // a cleared surface the size of image `id` of image set `set`
    PosterPicture = 7, // picture resource `id` decoded into work surface 2 at `width` x `height`
    // ---- end of framing and picture steps ----
};

struct CutInPartDesc {
    CutInArt art = CutInArt::Blank;
    int32_t set = 0;
    int32_t id = 0;
    int32_t unit = -1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t priority = 0;
    // ---- blit operator ----
    // How the part draws: 1 a copy onto the alpha layer, 2 a per-pixel blend
    // (0 means 2), 3 a blend onto the alpha layer, 6 an additive blend.
    int32_t op = 0;
    // ---- end of blit operator ----
};

struct CutInRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const CutInRect&) const = default;
};

// A part's pose at one tick. A zero-sized src means the whole part, a
// zero-sized size means the source's own size.
struct CutInPose {
    int32_t x = 0, y = 0;
    int32_t w = 0, h = 0;
    CutInRect src;
    int32_t alpha = 255;              // clamped to 0..255 by the presentation
    uint32_t colour = 0xFFFFFFFFu;    // colour word multiplied into the part
    bool shown = false;
    // ---- fate steps ----
    // The sprite's colour multiplier word as it stands (0x40 a byte = x1, up to about x4),
    // for poses that brighten past x1; 0 leaves the colour word above in charge.
    uint32_t multiplier = 0;
    // ---- end of fate steps ----
    bool operator==(const CutInPose&) const = default;
};

// Redraws of a part's contents in place. Each kind lists the values it reads.
enum class CutInRedraw : int32_t {
    TacticBand = 0,    // a: tactic id, b: light offset, c: text alpha, d: side (0 player)
    RetreatBand = 1,   // a: light offset, b: side
    DeathSweep = 2,    // a: sweep row k of work picture 441
    PortraitGrey = 3,  // a: grey level 0..255 (the face is drawn again first)
    VictoryStroke = 4, // a: stroke index (0-based)
    WholeTitle = 5,    // a: title image id (the whole picture at once)
};

struct CutInRedrawArgs {
    CutInRedraw kind = CutInRedraw::TacticBand;
    int32_t a = 0, b = 0, c = 0, d = 0;
};

// A screen effect of the current sprite screen (four per screen).
struct ScreenEffectRequest {
    int32_t index = 0;
    int32_t durationMs = 0;
    int32_t priority = 0;
    int32_t level = 0;
    int32_t kind = 0;
};

// A modal movie: the gate breach (plan -1) or a secret plan.
struct StepMovieRequest {
    int32_t plan = -1;
    bool playerSide = false;
    bool ordinaryBattle = true;
    // ---- tactic steps ----
    // A click may skip it (every battle but the online matches); the side
    // whose plan it is (-1 for none).
    bool skippable = true;
    int32_t side = -1;
    // ---- end of tactic steps ----
};

}  // namespace battle
