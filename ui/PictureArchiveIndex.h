// Index records of the picture caches: which global picture ids a "LINK"
// picture archive covers, its entries and the surfaces decoded from it; and
// the static ranges of global ids each archive resource serves.
#pragma once

#include <cstdint>

class CVexorSurface;

struct PictureArchiveEntry {
    uint16_t values[4];
    int32_t surface;  // -1: no surface yet
};

struct PictureArchiveIndex {
    static constexpr int kEntries = 2000;

    int32_t resourceId = -1;
    uint8_t header[32] = {};
    uint32_t firstId = 0;
    uint32_t lastId = 0;
    CVexorSurface* surfaces = nullptr;
    int32_t surfaceCount = 0;
    PictureArchiveEntry entries[kEntries];
    int32_t state = 0;
    int32_t keep = 0;  // the caller's keep flag

    PictureArchiveIndex() { Reset(); }
    // Id -1, header zeroed, range 0..0, no surfaces, every entry {0, 0, 0, 0, -1}, states 0.
    void Reset();
    // Id -1, header zeroed, surfaces destroyed and cleared, states 0; the range
    // and the entries stay.
    void Release();
    // first id <= id <= last id, compared unsigned.
    int32_t Contains(int32_t id) const;
};

struct ResourceRange {
    int32_t resourceId = -1;
    int32_t firstId = 0;
    int32_t lastId = 0;
    int32_t extra = 0;

    void Init(int32_t resource, int32_t first, int32_t last) {
        resourceId = resource;
        firstId = first;
        lastId = last;
        extra = 0;
    }
};

// The face-picture archives and the second picture table set up at start-up.
inline constexpr int kFaceRangeCount = 5;
inline constexpr int kPictureRangeCount = 7;
const ResourceRange* GetFaceResourceRanges();
const ResourceRange* GetPictureResourceRanges();
