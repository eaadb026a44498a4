// The content redraws of the full-screen cut-ins' parts: each CutInRedraw kind
// is drawn by one free function into the part's own surface, in place, from
// what the context names. The table is indexed by the kind; an entry left null
// draws nothing (logged once per kind). Each step group fills its entries in
// a file of its own (<Group>Redraws.cpp) through its registration function,
// which StepRedrawTable() calls once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battle/directions/CutInParts.h"
#include "frame/Geometry.h"

class CVexorSurface;
class CGameData;

namespace battle::screen {

struct StepRedrawContext {
    // The part's own surface (never null when a redraw runs).
    CVexorSurface* surface = nullptr;
    // The picture the part reads: the decoded work picture of a band, the face
    // of a portrait, the tactic picture (null when it is missing).
    CVexorSurface* source = nullptr;
    VxRect sourceRect{};
    // What the part was built from.
    CutInPartDesc desc{};
    // The image sets held while the cut-in stands (GetImageSurface reads them).
    std::span<const int32_t> imageSets{};
    int32_t screenW = 0, screenH = 0;
    // ---- tactic steps ----
    // The game's records (the tactic band's texts); null: none.
    CGameData* db = nullptr;
    // ---- end of tactic steps ----
};

using StepRedrawFn = void (*)(StepRedrawContext&, const CutInRedrawArgs&);

// A band is redrawn a run of this many rows at a time, each run whole (every pass of the band
// over it) before the next: the rows stay in the cache between the passes. Every pixel goes
// through the same blits in the same order as when each pass covers the whole band.
inline constexpr int32_t kBandRedrawRows = 8;

inline constexpr int32_t kCutInRedrawKinds = 6;
using StepRedrawTableT = std::array<StepRedrawFn, kCutInRedrawKinds>;

// The table, filled on first use by the groups' registration functions.
const StepRedrawTableT& StepRedrawTable();

// Runs the entry of args.kind; false (and one log line per kind) when the
// kind is outside the table or has no entry yet.
bool RunStepRedraw(StepRedrawContext& context, const CutInRedrawArgs& args);

// ---- registration of the groups' entries (one line per group) ----
// Each fills the entries of its kinds; defined in the group's Redraws file.
void RegisterTacticRedraws(StepRedrawTableT& table);  // TacticBand (TacticRedraws.cpp)
void RegisterFateRedraws(StepRedrawTableT& table);    // RetreatBand, DeathSweep, PortraitGrey (FateRedraws.cpp)
void RegisterFrameRedraws(StepRedrawTableT& table);   // VictoryStroke, WholeTitle (FrameRedraws.cpp)
// ---- end of registration ----

}  // namespace battle::screen
