#include "engine/Resource.h"

#include <mutex>

#include "engine/SystemLock.h"

namespace zngl {

CResource::~CResource() = default;

void CResource::DestroySelf() {
    IMemoryAllocator* allocator = allocator_;
    void* memory = dynamic_cast<void*>(this);  // start of the most derived object
    this->~CResource();
    if (allocator) allocator->Free(memory);
}

void CResource::OnFinalRelease() {
    if (allocator_) DestroySelf();
}

int32_t CResource::AddRef() {
    if (IsSafe()) {
        std::lock_guard<std::recursive_mutex> lock(detail::SystemMutex());
        return ++refCount_;
    }
    return ++refCount_;
}

int32_t CResource::Release() {
    // A release past zero is ignored (the object is not released twice).
    int32_t left = 0;
    bool last = false;
    if (IsSafe()) {
        std::lock_guard<std::recursive_mutex> lock(detail::SystemMutex());
        if (refCount_ > 0) {
            left = --refCount_;
            last = left == 0;
        }
    } else if (refCount_ > 0) {
        left = --refCount_;
        last = left == 0;
    }
    // The final release runs outside the lock: it may wait for a thread to end.
    if (last) OnFinalRelease();
    return left;
}

int32_t CResource::GetRefCount() const {
    if (IsSafe()) {
        std::lock_guard<std::recursive_mutex> lock(detail::SystemMutex());
        return refCount_;
    }
    return refCount_;
}

}  // namespace zngl
