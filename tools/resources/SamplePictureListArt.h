// The picture lists' sample pictures, in the widgets' palette: the buttons' state frames
// 410-454 (sets 22-26), set 97 over 1398-1511 (the cities by type, the facility kinds, the
// officer marks and the ability icons), the balloon plate 1162-1164 (set 99), the tribe-reach
// mark 3443 (set 186), the rank marks 1782-1786 (set 113), the cards' hover frame 1890-1898
// (set 114), the parts frames 3985-4029 (sets 224-228) and the collaboration pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kSamplePictureListFirst = 1398;  // set 97's range
inline constexpr uint32_t kSamplePictureListLast = 1511;
// The collaboration pictures: a set and ids of the sample's own (186 x 262, numbered).
inline constexpr uint32_t kSampleCollaborationSet = 252;
inline constexpr uint32_t kSampleCollaborationBase = 19600;
inline constexpr uint32_t kSampleCollaborationCount = 12;

// Adds the sets above (and widens 186).
void AddPictureListPictures(std::vector<SampleImageSet>& sets);
// Set 97's range runs over the map animations' set 141 (1412-1505): where set 97 has no
// picture of its own it carries set 141's, drawn alike. Call after both are made.
void CarryMapAnimationsInto97(std::vector<SampleImageSet>& sets);

}  // namespace restools
