#include "strategy/ForceMapService.h"

IForceMap& GetNullForceMap() {
    static CNullForceMap map;
    return map;
}
