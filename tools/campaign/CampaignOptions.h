// The command line of vexor-campaign:
//   vexor-campaign --months N --seed S [--data DIR] [--save-after K] [--check] [--blocks]
// months 1-12000 and seed 0-32767 are required; --save-after K (1 or more)
// saves the game into a temporary file after every K-th month and loads it
// back before the next one; --check runs the invariant check after every
// month; --blocks prints the hash of every save block under each month line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CampaignOptions {
    int32_t months = 0;
    int32_t seed = -1;
    std::string dataFolder;  // empty: the build's sample data
    int32_t saveAfter = 0;   // 0: no saves
    bool check = false;
    bool blocks = false;
};

inline constexpr int32_t kMaxCampaignMonths = 12000;
inline constexpr int32_t kMaxCampaignSeed = 32767;

// Parses the arguments after the program name. False with *error set for an
// unknown option, a missing or malformed value, or a value out of range.
bool ParseCampaignOptions(const std::vector<std::string>& args, CampaignOptions& out, std::string* error);
const char* CampaignUsage();
