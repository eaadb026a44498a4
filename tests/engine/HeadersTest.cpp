// Every public header of the engine compiles on its own and together.
#include "engine/AllocatorReport.h"
#include "engine/CMemoryAllocator.h"
#include "engine/FileFind.h"
#include "engine/FileSystem.h"
#include "engine/GamePath.h"
#include "engine/HeapAllocator.h"
#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "engine/Random.h"
#include "engine/Resource.h"
#include "engine/SafeAllocators.h"
#include "engine/System.h"
#include "engine/Thread.h"

#include <gtest/gtest.h>

TEST(EngineHeaders, HandleConstants) {
    EXPECT_FALSE(zngl::IsFileHandleValid(zngl::kNoFileHandle));
    // All bits set also counts as invalid, besides the named constant.
    EXPECT_FALSE(zngl::IsFileHandleValid(~zngl::FileHandle{0}));
    // The low 32 bits of this handle are zero, so a validity check that cut the value to 32 bits
    // would see 0 and lose the difference.
    EXPECT_TRUE(zngl::IsFileHandleValid(zngl::FileHandle{0x100000000ull}));
}
