// The sample data's march figure: the soldier the force map walks from city to city.
#pragma once

#include <cstdint>
#include <map>

#include "tools/resources/ResourceWriters.h"

namespace restools {

// The figure sheet (a texture container of one sheet) and its frame record: 12 direction
// columns of 4 walking frames (32 x 48, hot spot at the feet, (16, 46)) in rows 0-2 (the
// march plays row 2). The tunic and the banner are key purple, recoloured in the army's
// colour. Refuses (aborts) to overwrite a resource another sample part wrote.
void AddMarchFigureResources(std::map<int32_t, Bytes>& resources);

}  // namespace restools
