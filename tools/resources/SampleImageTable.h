// The one table of the sample data's pictures: every image id the generator writes, with the
// image set that holds it and the function that draws it, and every picture resource the
// start-up screens read. docs/formats/image-sets.md lists the same rows for readers.
//
// Where two image sets' ranges cover one id, the row says so (`sharedWith`): the set carries
// the other set's picture at that id, drawn alike, so whichever set answers shows the same.
#pragma once

#include <cstdint>
#include <span>

namespace restools {

// The set of a row that names picture resources instead of image ids.
inline constexpr int32_t kPictureResourceRow = -1;

struct SampleImageRow {
    int32_t set;             // image set, or kPictureResourceRow
    uint32_t first, last;    // image ids (or resource ids), both included
    const char* drawer;      // the generator function that draws them
    const char* what;
    int32_t sharedWith = -1; // the other set whose range covers these ids too (-1 none)
};

std::span<const SampleImageRow> SampleImageTable();

}  // namespace restools
