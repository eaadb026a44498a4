/*
 * Resets, releases and queries the index record of one picture archive, and supplies two constant
 * tables that tell which resource serves which global ids. The record owns its surface array
 * through a plain pointer, which Release destroys and Reset merely forgets, so a filled record
 * needs Release first.
 */
#include "ui/PictureArchiveIndex.h"

#include <cstring>

#include "graphics/Surface.h"

void PictureArchiveIndex::Reset() {
    resourceId = -1;
    std::memset(header, 0, sizeof header);
    firstId = lastId = 0;
    surfaces = nullptr;
    surfaceCount = 0;
    for (PictureArchiveEntry& e : entries) e = {{0, 0, 0, 0}, -1};
    state = keep = 0;
}

void PictureArchiveIndex::Release() {
    resourceId = -1;
    std::memset(header, 0, sizeof header);
    // Needs the old count, so it must run before the count is cleared.
    if (surfaces) DestroySurfaceArray(surfaces, surfaceCount);
    surfaces = nullptr;
    surfaceCount = 0;
    state = keep = 0;
}

int32_t PictureArchiveIndex::Contains(int32_t id) const {
    // As unsigned, -1 becomes 4294967295 and falls outside a normal range. After Reset the range
    // 0..0 still contains id 0.
    const uint32_t u = static_cast<uint32_t>(id);
    return firstId <= u && u <= lastId ? 1 : 0;
}

namespace {

struct RangeTables {
    ResourceRange faces[kFaceRangeCount];
    ResourceRange pictures[kPictureRangeCount];
    RangeTables() {
        constexpr int32_t kFaces[kFaceRangeCount][3] = {
            {504, 0, 1999}, {505, 2000, 3999}, {502, 4000, 5999}, {503, 6000, 7999}, {506, 8000, 8219}};
        constexpr int32_t kPictures[kPictureRangeCount][3] = {{391, 0, 62},    {390, 63, 214},  {392, 215, 217},
                                                              {393, 218, 226}, {394, 227, 256}, {395, 257, 260},
                                                              {567, 261, 278}};
        for (int i = 0; i < kFaceRangeCount; ++i) faces[i].Init(kFaces[i][0], kFaces[i][1], kFaces[i][2]);
        for (int i = 0; i < kPictureRangeCount; ++i)
            pictures[i].Init(kPictures[i][0], kPictures[i][1], kPictures[i][2]);
    }
};

const RangeTables& Tables() {
    // Built on the first call and kept until the program ends, so the pointers handed out below
    // stay valid.
    static const RangeTables tables;
    return tables;
}

}  // namespace

const ResourceRange* GetFaceResourceRanges() { return Tables().faces; }
const ResourceRange* GetPictureResourceRanges() { return Tables().pictures; }
