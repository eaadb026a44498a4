// The one table of the sample data's image sets: every run of image ids the generator
// writes, with its set, the resource that holds the set, the routine that draws it and
// what it shows. SampleImageSetResource reads its resources here; the pictures' test
// checks the generator's sets against it, and docs/formats/image-sets.md mirrors it.
// A screen that adds pictures adds its rows here.
#pragma once

#include <cstdint>
#include <span>

namespace restools {

struct SampleImageRun {
    uint32_t set;
    int32_t resource;
    uint32_t first;
    uint32_t last;          // the set's last image id (runs cover whole sets)
    const char* generator;  // the drawing routine in tools/resources
    const char* pictures;
};
std::span<const SampleImageRun> SampleImageTable();

// The only sets whose runs overlap: the ids two Parts give two pictures. The set loaded
// last answers for an id both cover, and each screen builds its pictures while its own
// set answers.
struct SampleImageOverlap {
    uint32_t setA;
    uint32_t setB;
    const char* why;
};
std::span<const SampleImageOverlap> SampleImageOverlaps();

}  // namespace restools
