#include "ui/lists/pictures/ComposedPictures.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/MemoryAllocator.h"

namespace {

struct Kept {
    ComposedPictureKey key;
    std::shared_ptr<CVexorSurface> content;
    uint64_t used = 0;
};

class ComposedPictures {
public:
    std::shared_ptr<const CVexorSurface> Find(const ComposedPictureKey& key) {
        std::lock_guard<std::mutex> guard(lock_);
        for (Kept& k : kept_)
            if (k.key == key) {
                k.used = ++clock_;
                return k.content;
            }
        return nullptr;
    }
    void Keep(const ComposedPictureKey& key, std::shared_ptr<CVexorSurface> content) {
        std::vector<Kept> gone;  // freed outside the lock
        std::lock_guard<std::mutex> guard(lock_);
        for (Kept& k : kept_)
            if (k.key == key) {
                k.content = std::move(content);
                k.used = ++clock_;
                return;
            }
        if (kept_.size() >= kComposedPictureLimit) {
            const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                                 [](const Kept& a, const Kept& b) { return a.used < b.used; });
            gone.push_back(std::move(*oldest));
            kept_.erase(oldest);
        }
        kept_.push_back({key, std::move(content), ++clock_});
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> guard(lock_);
        return kept_.size();
    }
    void Clear() {
        std::vector<Kept> gone;
        std::lock_guard<std::mutex> guard(lock_);
        gone.swap(kept_);
    }

private:
    std::mutex lock_;
    std::vector<Kept> kept_;
    uint64_t clock_ = 0;
};

ComposedPictures& Pictures() {
    static ComposedPictures pictures;
    return pictures;
}

}  // namespace

std::shared_ptr<const CVexorSurface> FindComposedPicture(const ComposedPictureKey& key) {
    if (key.serial == 0) return nullptr;
    return Pictures().Find(key);
}

void KeepComposedPicture(const ComposedPictureKey& key, const CVexorSurface& content) {
    if (key.serial == 0 || content.width != key.width || content.height != key.height || !content.pixels) return;
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    CVexorSurface* copy = NewSurface(a);
    if (!copy) return;
    if (!copy->Create(key.width, key.height, a)) {
        DeleteSurface(copy);
        return;
    }
    copy->Copy(const_cast<CVexorSurface*>(&content), {0, 0, key.width, key.height}, 0, 0);
    Pictures().Keep(key, std::shared_ptr<CVexorSurface>(copy, [](CVexorSurface* s) { DeleteSurface(s); }));
}

std::size_t ComposedPictureCount() { return Pictures().Count(); }
void ClearComposedPictures() { Pictures().Clear(); }
