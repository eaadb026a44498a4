// Where the battlefield objects raise their alert banners (a gate under
// attack, a fort won or lost, a headquarters under attack or long besieged):
// the battle scene's banner manager, which queues them beside the combos.
#pragma once

#include <cstdint>

namespace battle {

class IAlertBanners {
public:
    virtual ~IAlertBanners() = default;
    // Alert kinds 0-4; nothing while banners are disabled.
    virtual void RaiseAlertBanner(int32_t kind) = 0;
};

}  // namespace battle
