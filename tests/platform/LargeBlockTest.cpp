// Large lazily committed blocks: reserved pages read as zero and cost nothing
// until touched, the touched ones are resident, a release gives them back,
// and an injected refusal leaves nothing held.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/LargeBlock.h"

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
    EXPECT_EQ(b.Size() % 4096, 0u);
    EXPECT_FALSE(b.Reserve(SIZE_MAX)) << "an impossible size is refused";
    EXPECT_FALSE(b.Held()) << "a refused reservation holds nothing, not even the old block";
}

TEST(LargeBlockTest, AnInjectedRefusalFailsExactlyTheChosenReservation) {
    platform::FailBlockReservationAfter(1);
    LargeBlock a, b, c;
    EXPECT_TRUE(a.Reserve(4096));
    EXPECT_FALSE(b.Reserve(4096));
    EXPECT_FALSE(b.Held());
    EXPECT_TRUE(c.Reserve(4096)) << "the failure happens once";
    platform::FailBlockReservationAfter(0);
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
    c = std::move(b);
    EXPECT_EQ(c.Data(), data);
    EXPECT_FALSE(b.Held());
}

}  // namespace
