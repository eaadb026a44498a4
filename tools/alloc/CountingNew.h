// Counts every allocation through the global operator new. A program that
// links CountingNew.cpp replaces operator new and delete with counting forms
// over malloc and free; the AI benchmark and the AI allocation test use it.
#pragma once

#include <cstddef>
#include <cstdint>

// Allocations made through operator new since the program started.
int64_t CountedAllocations();

// Called with each counted allocation's size while set (nullptr: none); a tool
// or test that wants to know where the allocations come from sets it.
using AllocationHook = void (*)(std::size_t size);
void SetAllocationHook(AllocationHook hook);
