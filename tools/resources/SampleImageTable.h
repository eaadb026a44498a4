// The one table of the sample data's pictures: every run of image ids the generator writes,
// with the image set that holds it, the resource that holds the set, the function that draws
// it and what it shows, and every picture resource the start-up screens read.
// SampleImageSetResource reads the sets' resources here; the pictures' tests check the
// generator's sets against it, and docs/formats/image-sets.md lists the same rows for readers.
// A screen that adds pictures adds its rows here.
//
// Where two image sets' ranges cover one id, the row says so (`sharedWith`). The set carries
// the other set's picture at that id, drawn alike, so whichever set answers shows the same;
// only the runs of SampleDifferingPictures hold two different pictures under one id, where
// the game gives the id to two pictures. There the set whose reference was taken last answers
// (graphics/resources/ImageSet.h), and each screen takes its own set while it builds its
// pictures.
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

// A run of ids that two sets (a below b) draw differently, and why.
struct SampleDifferingRun {
    int32_t setA, setB;
    uint32_t first, last;  // both included
    const char* why;
};
// Every id two of the sample's sets draw differently; every other id two sets cover is
// carried alike.
std::span<const SampleDifferingRun> SampleDifferingPictures();

}  // namespace restools
