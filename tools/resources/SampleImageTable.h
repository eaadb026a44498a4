// The one table of the sample data's pictures: every run of image ids the generator writes,
// with the image set that holds it, the resource that holds the set, the function that draws
// it and what it shows, and every picture resource the start-up screens read.
// SampleImageSetResource reads the sets' resources here; the pictures' tests check the
// generator's sets against it, and docs/formats/image-sets.md lists the same rows for readers.
// A screen that adds pictures adds its rows here.
//
// Where two image sets' ranges cover one id, the row says so (`sharedWith`). Mostly the set
// carries the other set's picture at that id, drawn alike, so whichever set answers shows the
// same; where the row says the pictures differ, the set loaded last answers and each screen
// builds its pictures while its own set answers.
#pragma once

#include <cstdint>
#include <span>

namespace restools {

// The set of a row that names picture resources instead of image ids.
inline constexpr int32_t kPictureResourceRow = -1;

struct SampleImageRow {
    int32_t set;             // image set, or kPictureResourceRow
    int32_t resource;        // the resource that holds the set (every row of a set names it); -1 on picture-resource rows
    uint32_t first, last;    // image ids (or resource ids), both included; a set's rows span its whole range
    const char* drawer;      // the generator function that draws them
    const char* what;
    int32_t sharedWith = -1; // the other set whose range covers these ids too (-1 none)
};

std::span<const SampleImageRow> SampleImageTable();

}  // namespace restools
