// Large lazily committed blocks: reserved pages read as zero and cost nothing
// until touched, the touched ones are resident, a release gives them back,
// and an injected refusal leaves nothing held.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/LargeBlock.h"
#include "tests/platform/MappingFlags.h"

namespace {

using platform::LargeBlock;

TEST(LargeBlockTest, AReservedBlockIsZeroAndOnlyItsTouchedPagesAreResident) {
    LargeBlock b;
    constexpr std::size_t kBytes = std::size_t{256} << 20;
    ASSERT_TRUE(b.Reserve(kBytes));
    ASSERT_TRUE(b.Held());
    EXPECT_GE(b.Size(), kBytes);
    EXPECT_LT(b.ResidentBytes(), std::size_t{1} << 20) << "nothing touched yet";
    auto* p = static_cast<uint8_t*>(b.Data());
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[kBytes - 1], 0);
    // Writes 2 MiB starting 100 MiB into the block. The upper bound of 8 MiB leaves room for page
    // rounding and for the two pages read above.
    std::memset(p + (std::size_t{100} << 20), 0x5a, std::size_t{2} << 20);
    EXPECT_GE(b.ResidentBytes(), std::size_t{2} << 20);
    EXPECT_LT(b.ResidentBytes(), std::size_t{8} << 20) << "a quarter gigabyte reserved, a few megabytes used";
    b.Release();
    EXPECT_FALSE(b.Held());
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_EQ(b.ResidentBytes(), 0u);
    b.Release();  // twice is harmless
}

TEST(LargeBlockTest, SizesRoundToPagesAndZeroIsRefused) {
    LargeBlock b;
    EXPECT_FALSE(b.Reserve(0));
    EXPECT_FALSE(b.Held());
    ASSERT_TRUE(b.Reserve(1));
    EXPECT_GE(b.Size(), 1u);
    // Even a one-byte request takes whole pages, so the size is a multiple of 4096.
    EXPECT_EQ(b.Size() % 4096, 0u);
    // Rounding this size up to a page would wrap around to 0, so the overflow has to be caught
    // before mapping.
    EXPECT_FALSE(b.Reserve(SIZE_MAX)) << "an impossible size is refused";
    EXPECT_FALSE(b.Held()) << "a refused reservation holds nothing, not even the old block";
}

TEST(LargeBlockTest, AnInjectedRefusalFailsExactlyTheChosenReservation) {
    // The number is how many reservations still succeed before the one that fails: with 1, a
    // passes, b fails and c passes again.
    platform::FailBlockReservationAfter(1);
    LargeBlock a, b, c;
    EXPECT_TRUE(a.Reserve(4096));
    EXPECT_FALSE(b.Reserve(4096));
    EXPECT_FALSE(b.Held());
    EXPECT_TRUE(c.Reserve(4096)) << "the failure happens once";
    platform::FailBlockReservationAfter(0);
    // The 0 above would fail the very next reservation; -1 withdraws it before it is used.
    platform::FailBlockReservationAfter(-1);
    EXPECT_TRUE(b.Reserve(4096)) << "disarmed";
}

TEST(LargeBlockTest, AMovedBlockHasOneOwner) {
    LargeBlock a;
    ASSERT_TRUE(a.Reserve(8192));
    void* data = a.Data();
    LargeBlock b(std::move(a));
    EXPECT_FALSE(a.Held());
    EXPECT_EQ(b.Data(), data);
    LargeBlock c;
    ASSERT_TRUE(c.Reserve(4096));
    // The target already holds a block of its own, which it must give up to take over the moved
    // one at the same address.
    c = std::move(b);
    EXPECT_EQ(c.Data(), data);
    EXPECT_FALSE(b.Held());
}

using testsupport::LargePagesAvailable;
using testsupport::MappingFlags;

TEST(LargeBlockTest, LargePageAdviceCoversOnlyTheWholeLargePagesInsideTheRange) {
    constexpr std::size_t kLarge = std::size_t{2} << 20;
    LargeBlock b;
    ASSERT_TRUE(b.Reserve(5 * kLarge));
    auto* p = static_cast<uint8_t*>(b.Data());
    // The first whole large page at or after p + 1, and one past the last inside the range.
    uint8_t* range = p + 4096;
    const std::size_t bytes = 3 * kLarge + 8192;
    // Rounds up to a multiple of 2 MiB, and the next line rounds down. If p were itself aligned,
    // the range would run from 4 KiB to 6 MiB + 12 KiB, giving 2 MiB and 6 MiB: two whole large
    // pages.
    auto* first = reinterpret_cast<uint8_t*>((reinterpret_cast<std::uintptr_t>(range) + kLarge - 1) & ~(kLarge - 1));
    auto* end = reinterpret_cast<uint8_t*>((reinterpret_cast<std::uintptr_t>(range + bytes)) & ~(kLarge - 1));
    ASSERT_LT(first, end);

    EXPECT_FALSE(platform::AdviseLargePages(nullptr, bytes));
    // Starting 4 KiB past a boundary, a length of 2 MiB covers parts of two large pages and all of
    // neither.
    EXPECT_FALSE(platform::AdviseLargePages(first + 4096, kLarge)) << "no whole large page inside";
    if (!LargePagesAvailable()) GTEST_SKIP() << "the system has no large pages";
    ASSERT_TRUE(platform::AdviseLargePages(range, bytes));
    // The end is exclusive, so end - 1 lies in the last whole large page.
    const std::string inner = MappingFlags(first), lastInner = MappingFlags(end - 1);
    ASSERT_FALSE(inner.empty()) << "/proc/self/smaps unreadable";
    EXPECT_NE(inner.find(" hg "), std::string::npos) << inner;
    EXPECT_NE(lastInner.find(" hg "), std::string::npos) << lastInner;
    // There is a head only when the range does not already begin on a large page boundary.
    if (first > range) {
        EXPECT_EQ(MappingFlags(first - 1).find(" hg "), std::string::npos) << "the head stays as it was";
    }
    EXPECT_EQ(MappingFlags(end).find(" hg "), std::string::npos) << "the tail stays as it was";

    // The memory behaves the same: zero when fresh, holds what is written.
    EXPECT_EQ(range[0], 0);
    std::memset(range, 0x3c, bytes);
    EXPECT_EQ(range[bytes - 1], 0x3c);
    EXPECT_EQ(first[kLarge], 0x3c);
    EXPECT_EQ(p[0], 0) << "outside the range";
}

}  // namespace
