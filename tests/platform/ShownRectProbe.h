// A writer for IWindow::WriteShownRect that counts its calls, notes the pitch it was handed and
// fills its width x height pixels with colour(x, y).
#pragma once

#include <cstddef>
#include <cstdint>

struct ShownRectProbe {
    int width = 0, height = 0;
    uint32_t (*colour)(int x, int y) = nullptr;
    int calls = 0;
    std::size_t pitch = 0;

    static void Write(void* context, uint32_t* first, std::size_t pitch) {
        auto* p = static_cast<ShownRectProbe*>(context);
        ++p->calls;
        p->pitch = pitch;
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < p->width; ++x)
                first[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x)] = p->colour(x, y);
    }
};
