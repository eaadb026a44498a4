// Reference-counted engine objects.
//
// A resource starts with one reference. Release drops one; the last one calls
// OnFinalRelease, which by default destroys the object and gives its memory back
// to the allocator it came from (see CreateResource). A resource made without an
// allocator (on the stack, static, or a member) is only destroyed by its owner:
// its final release does nothing.
// CResource counts without a lock (one thread at a time); CSafeResource changes
// its count under the engine system's one critical section, from any thread.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/MemoryAllocator.h"

namespace zngl {

class CResource {
public:
    CResource() = default;
    virtual ~CResource();
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    // Whether the resource is a safe (locked) one.
    virtual bool IsSafe() const { return false; }
    // Called when the last reference is released: destroys the object and frees
    // its memory through its allocator (nothing when it has none).
    virtual void OnFinalRelease();

    // Both return the count after the change.
    int32_t AddRef();
    int32_t Release();
    int32_t GetRefCount() const;

    IMemoryAllocator* GetAllocator() const { return allocator_; }
    // Records the allocator that holds this object's memory (CreateResource does it).
    void SetAllocator(IMemoryAllocator* allocator) { allocator_ = allocator; }

protected:
    // Destroys the object and frees its memory through its allocator; for use by
    // OnFinalRelease overrides that do their own work first.
    void DestroySelf();

    int32_t refCount_ = 1;
    IMemoryAllocator* allocator_ = nullptr;
};

class CSafeResource : public CResource {
public:
    bool IsSafe() const override { return true; }
};

// Builds a T (a CResource) in memory of `allocator` with one reference; the last
// Release frees it through the same allocator. Null when the allocation fails.
template <class T, class... Args>
T* CreateResource(IMemoryAllocator& allocator, Args&&... args) {
    T* object = New<T>(allocator, std::forward<Args>(args)...);
    if (object) object->SetAllocator(&allocator);
    return object;
}

// Drops a reference held in a pointer and clears the pointer.
template <class T>
void SafeRelease(T*& resource) {
    if (resource) {
        resource->Release();
        resource = nullptr;
    }
}

}  // namespace zngl
