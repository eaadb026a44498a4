#include "ui/widgets/pictures/WidgetImages.h"

#include <mutex>
#include <set>

#include "frame/system/Log.h"
#include "graphics/resources/ImageSet.h"

namespace {
std::mutex g_lock;
std::set<int32_t> g_logged;
}  // namespace

CVexorSurface* FindWidgetImage(int32_t imageId, VxRect* rect) {
    if (CVexorSurface* s = GetImageSurface(imageId, rect)) return s;
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        first = g_logged.insert(imageId).second;
    }
    if (first) GetErrLog().Writef("image %d is not in a loaded image set\n", imageId);
    return nullptr;
}

void ResetWidgetImageLog() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_logged.clear();
}
