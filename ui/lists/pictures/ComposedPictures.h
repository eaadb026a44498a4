// The pictures picture buttons composed last, shared by every button: a button's content (its
// picture frame with the picture drawn in) under what it was drawn from, so that another button
// of the same size showing the same picture the same way copies it instead of drawing it again
// (a stack made again over the same faces, a strip scrolled back). The pictures are named by
// their serial (the face cache's), so a picture read again is drawn again.
//
// The cache keeps the kComposedPictureLimit contents used last. Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/Surface.h"

inline constexpr std::size_t kComposedPictureLimit = 24;

// What a content holds: the picture (its serial and surface), the size it was drawn from, the
// scale, the frame under it (held, so that its address names it), where it was placed and the
// content's size.
struct ComposedPictureKey {
    uint64_t serial = 0;
    const CVexorSurface* picture = nullptr;
    int32_t sourceWidth = 0, sourceHeight = 0;
    ScaleMode scale = ScaleMode::Bilinear;
    bool framed = false, inset = false;
    std::shared_ptr<CVexorSurface> frame;
    int32_t width = 0, height = 0;
    bool operator==(const ComposedPictureKey&) const = default;
};

// The kept content of the key (null when none is kept, or the key has no serial).
std::shared_ptr<const CVexorSurface> FindComposedPicture(const ComposedPictureKey& key);
// Keeps a copy of a content of the key's size (nothing for a key without a serial or a content
// of another size).
void KeepComposedPicture(const ComposedPictureKey& key, const CVexorSurface& content);
// How many contents are kept (tests), and lets them all go.
std::size_t ComposedPictureCount();
void ClearComposedPictures();
