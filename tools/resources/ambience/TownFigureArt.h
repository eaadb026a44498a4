// The sample data's townspeople: the nine figure sheets the city view's walkers and
// residents play, sheets 1-9 of the effect animations' display mode 0.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/ResourceWriters.h"

namespace restools {

// One frame's size and its hot spot (between the feet).
inline constexpr uint32_t kTownFigureWidth = 18, kTownFigureHeight = 28;
inline constexpr int16_t kTownFigureFootX = 9, kTownFigureFootY = 26;
inline constexpr uint32_t kTownFigureFrames = 4;
inline constexpr uint32_t kTownWalkFrameMs = 150, kTownWorkFrameMs = 220;

// The looks of the nine sheets: 1 and 2 merchants (a box pack, a bundle), 3 a craftsman
// with his hammer, 4 a farmer with his hoe, 5 a traveller with hat and staff, 6 and 7
// soldiers with spears (red and blue armour), 8 and 9 officials (black and purple robes).
enum class TownLook { MerchantBox, MerchantBundle, Craftsman, Farmer, Traveller, SoldierRed, SoldierBlue, OfficialBlack,
                      OfficialPurple };
inline constexpr int32_t kTownLookCount = 9;

// The screen angle (degrees, clockwise from the right, y down) a facing 0-11 shows: the
// facings as the town's direction rule names them (0 down, 4 right, 6 and 7 up, 10 left).
double TownFacingAngle(int32_t facing);

// One sheet: 12 facing bands of two actions (walking, then working), each a strip of four
// frames; transparent around the figure.
Image DrawTownFigureSheet(TownLook look);
// Its frame table: rows 0-3 by 12 facings, rows 0-2 the walk (row 1 the town's walking
// action, 150 ms a frame), row 3 the work (220 ms a frame); hot spot at the feet.
std::vector<uint8_t> BuildTownFigureRecord();

// Appends the nine sheets to display mode 0's sheets (they must be sheets 1-9: aborts
// otherwise) and their frame tables to the entries.
void AddTownFigureSheets(std::vector<Image>& sheets, std::vector<EffectTableEntry>& entries);

}  // namespace restools
