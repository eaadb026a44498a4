// The check the battle art's tests make of every picture a screen reads: it resolves only while
// its image set is held, at its size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/resources/ImageSet.h"

// Image `id` of set `set`: absent before the set is loaded, w x h while it is held (0 x 0: any
// size above 1 x 1), absent again once it is released.
inline void ExpectPictureWhileSetHeld(int32_t set, uint32_t id, int32_t w, int32_t h) {
    SCOPED_TRACE(id);
    VxRect r;
    EXPECT_EQ(GetImageSurface(static_cast<int32_t>(id), &r), nullptr) << "not loaded before its set";
    ASSERT_EQ(LoadImageSet(set), 1) << "set " << set;
    ASSERT_NE(GetImageSurface(static_cast<int32_t>(id), &r), nullptr);
    if (w) {
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
    } else {
        EXPECT_GT(r.w * r.h, 1);
    }
    ReleaseImageSet(set);
    EXPECT_EQ(GetImageSurface(static_cast<int32_t>(id), &r), nullptr) << "gone with its set";
}
