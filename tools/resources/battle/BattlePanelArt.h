// The battle's information panels and tactic gauge in the sample data: set 214 (the fort,
// headquarters and point panels' headers, backgrounds and cells, and the focus window's four
// labels), and the tactic gauge's pictures carried by sets 157 (background, pips, flashes,
// light levels and mask, held markers, bursts) and 196 (the fort marker).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kPanelSetFirst = 3775, kPanelSetLast = 3820;
inline constexpr int32_t kPanelSetResource = 1474;
// Sizes the pictures are drawn at.
inline constexpr uint32_t kPanelHeaderW = 130, kPanelHeaderH = 22;
inline constexpr uint32_t kPanelCellW = 72, kPanelCellH = 20;
inline constexpr uint32_t kPanelHqCellW = 92, kPanelHqCellH = 18;
inline constexpr uint32_t kPanelPointW = 160, kPanelPointH = 40;
inline constexpr uint32_t kPanelHqW = 292, kPanelHqH = 72;
inline constexpr uint32_t kGaugeW = 340, kGaugeH = 24;
inline constexpr uint32_t kGaugePipW = 20, kGaugePipH = 12;
inline constexpr uint32_t kGaugeMaskW = 2 * kGaugeW + 12, kGaugeLevelH = 26;
inline constexpr uint32_t kGaugeBurstW = 64, kGaugeBurstH = 28;
// The mask's clear columns: the pips' track, fixed against the gauge.
inline constexpr uint32_t kGaugeTrackFirst = 79, kGaugeTrackLast = 373;

// Adds set 214 and puts the gauge's pictures into sets 157 and 196 (which must be there).
void AddBattlePanelImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
