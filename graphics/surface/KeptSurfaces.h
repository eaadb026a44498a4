// A small cache of surfaces by key that keeps the Limit entries used last: looked up and kept
// under one lock, with the entries it lets go freed outside it. Holders of a surface handed out
// keep it alive after the cache lets it go. Keys compare with ==; the caches are small, so a
// lookup is a plain scan.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

template <class Key, class Surface, std::size_t Limit>
class KeptSurfaces {
public:
    static_assert(Limit > 0);

    // The kept surface of the key (null when none is kept); marks it used.
    std::shared_ptr<Surface> Find(const Key& key) {
        std::lock_guard<std::mutex> guard(lock_);
        for (Kept& k : kept_)
            if (k.key == key) {
                k.used = ++clock_;
                return k.surface;
            }
        return nullptr;
    }
    // Keeps the surface under the key, in place of the one kept there, or in place of the entry
    // used longest ago when the cache is full.
    void Keep(const Key& key, std::shared_ptr<Surface> surface) {
        std::vector<Kept> gone;  // declared before the guard: freed after the lock is released
        std::lock_guard<std::mutex> guard(lock_);
        for (Kept& k : kept_)
            if (k.key == key) {
                gone.push_back(std::move(k));
                k = {key, std::move(surface), ++clock_};
                return;
            }
        if (kept_.size() >= Limit) {
            const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                                 [](const Kept& a, const Kept& b) { return a.used < b.used; });
            gone.push_back(std::move(*oldest));
            kept_.erase(oldest);
        }
        kept_.push_back({key, std::move(surface), ++clock_});
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> guard(lock_);
        return kept_.size();
    }
    // Lets every entry go (holders keep theirs).
    void Clear() {
        std::vector<Kept> gone;
        std::lock_guard<std::mutex> guard(lock_);
        gone.swap(kept_);
    }

private:
    struct Kept {
        Key key;
        std::shared_ptr<Surface> surface;
        uint64_t used = 0;
    };
    std::mutex lock_;
    std::vector<Kept> kept_;
    uint64_t clock_ = 0;
};
