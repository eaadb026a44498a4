/*
 * Sorts raw fixed-size elements by recursive halving, setting each left run aside in a work buffer
 * and merging it back. Both entry points check their arguments and pass an inclusive index range
 * to SortRange; they differ in who provides the buffer. Elements are moved as bytes, so their type
 * must be trivially copyable.
 */
#include "rules/sorting/MergeSort.h"

#include <cstring>

#include "engine/SafeAllocators.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"

namespace {

struct SortState {
    unsigned char* base;
    unsigned char* work;
    std::size_t size;
    MergeSortComparator compare;
};

void SortRange(const SortState& s, std::size_t lo, std::size_t hi) {
    if (lo >= hi) return;
    // The middle element belongs to the left run, so 5 elements split into 3 and 2 and the buffer
    // needs room for 3.
    const std::size_t mid = lo + (hi - lo) / 2;
    SortRange(s, lo, mid);
    SortRange(s, mid + 1, hi);
    // Copy the left run aside, then merge it with the right run in place.
    const std::size_t leftCount = mid - lo + 1;
    std::memcpy(s.work, s.base + lo * s.size, leftCount * s.size);
    std::size_t l = 0;
    std::size_t r = mid + 1;
    std::size_t out = lo;
    while (l < leftCount && r <= hi) {
        const unsigned char* a = s.work + l * s.size;
        const unsigned char* b = s.base + r * s.size;
        // Only a strictly positive answer takes the right element; on a tie the left one goes
        // first, which keeps the sort stable.
        if (s.compare(s.base, a, b) > 0) {
            // The gap between out and r equals the left elements still waiting in the buffer, so
            // this write can't reach an unread right element.
            std::memmove(s.base + out * s.size, b, s.size);
            ++r;
        } else {
            std::memcpy(s.base + out * s.size, a, s.size);
            ++l;
        }
        ++out;
    }
    // Right elements left over are already in place; copy the rest of the left run.
    if (l < leftCount) std::memcpy(s.base + out * s.size, s.work + l * s.size, (leftCount - l) * s.size);
}

}  // namespace

void MergeSortWithComparator(void* base, std::size_t count, std::size_t elementSize, MergeSortComparator comparator,
                             void* context) {
    (void)context;
    if (count == 0 || elementSize == 0 || !base || !comparator) return;
    // Rejects sizes whose byte offsets would wrap around.
    if (count > SIZE_MAX / elementSize) return;
    if (count == 1) return;
    zngl::IMemoryAllocator& alloc = zngl::GameAllocator();
    // The left run is at most half the array (rounded up).
    const std::size_t bytes = ((count + 1) / 2) * elementSize;
    void* work = alloc.Allocate(bytes);
    if (!work) {
        GetErrLog().Write(
            FormatToString("MergeSortWithComparator: no work buffer of %u bytes; the list stays unsorted\n",
                           static_cast<uint32_t>(bytes))
                .c_str());
        return;
    }
    SortState s{static_cast<unsigned char*>(base), static_cast<unsigned char*>(work), elementSize, comparator};
    SortRange(s, 0, count - 1);
    alloc.Free(work);
}

void MergeSortWithBuffer(void* base, std::size_t count, std::size_t elementSize, MergeSortComparator comparator,
                         void* work, std::size_t workBytes) {
    if (count < 2 || elementSize == 0 || !base || !comparator) return;
    if (count > SIZE_MAX / elementSize) return;
    // For 7 elements of 12 bytes the buffer must hold 4 * 12 = 48 bytes.
    if (!work || workBytes < ((count + 1) / 2) * elementSize) {
        MergeSortWithComparator(base, count, elementSize, comparator, nullptr);
        return;
    }
    SortState s{static_cast<unsigned char*>(base), static_cast<unsigned char*>(work), elementSize, comparator};
    SortRange(s, 0, count - 1);
}
