// The sample data's further scenarios: header-only overlay scenarios over scenario 0's world,
// each with its own number, start date, kind, title, description and start map, so the
// scenario choice has cards to show. Tests build fixture folders of such files the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CWorldBuilder;

// One scenario's header as the scenario choice reads it.
struct ScenarioHeaderShape {
    int32_t number = 1;
    int32_t year = 190;        // negative: before the common era
    int32_t monthField = 0;    // the start month minus one
    int32_t kind = 0;          // chooses the card's picture
    std::string titleUtf8;
    std::string descriptionUtf8;
    std::array<int32_t, 40> startMap{};  // force colour index per city, -1 none
    int32_t placementFlags = 0;          // bit 0: user officers placed regardless of age
};

// The 668-byte header block of a shape.
std::vector<uint8_t> BuildScenarioHeaderBlock(const ScenarioHeaderShape& shape);
// A scenario file holding only that header (an overlay of scenario 0).
std::vector<uint8_t> BuildHeaderOnlyScenario(const ScenarioHeaderShape& shape);
// Writes it as QZ/Scenario/<fileName> under a native folder; false on failure.
bool WriteHeaderOnlyScenario(const std::string& folder, const std::string& fileName, const ScenarioHeaderShape& shape);

// The sample scenarios 1-8 and 11: distinct dates except 2 and 3 (one date), scenario 1 in
// the year -3, kinds 0-7, their own titles and start maps (the world's cities, their colours
// shifted per scenario). Scenario 8 is the extra scenario; scenario 11, the gathering of
// officers of every era, places the user's officers regardless of age and death year.
std::vector<ScenarioHeaderShape> SampleScenarioShapes(const CWorldBuilder& world);
// Writes the sample scenarios under a native folder; false on failure.
bool WriteSampleScenarios(const std::string& folder, const CWorldBuilder& world);
