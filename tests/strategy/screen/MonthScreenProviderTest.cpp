// The windowed month screens: a force map set up for the computer's turns on the given
// city, and a turn that goes on without a map when the screen's arena cannot be had.
#include "strategy/screen/MonthScreenProvider.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

// An allocator that has no memory for anything.
struct NoMemory final : zngl::IMemoryAllocator {
    void* Allocate(std::size_t, zngl::AllocTag) override { return nullptr; }
    void* AllocateZeroed(std::size_t, zngl::AllocTag) override { return nullptr; }
    void* AllocateAligned(std::size_t, std::size_t, zngl::AllocTag) override { return nullptr; }
    void* Reallocate(void*, std::size_t, zngl::AllocTag) override { return nullptr; }
    void Free(void*) override {}
    std::size_t GetUsedSize() const override { return 0; }
    std::size_t GetPeakSize() const override { return 0; }
    std::size_t GetLargestFreeSize() const override { return 0; }
    int Check() const override { return 1; }
};

class MonthScreenProviderTest : public MainScreenWorld {};

TEST_F(MonthScreenProviderTest, TheProviderMakesAComputerTurnsMapOnTheCity) {
    CWindowedMonthScreenProvider provider(&zngl::GetDefaultAllocator());
    MonthScreen screen(provider);
    ASSERT_TRUE(screen.Open(*db, 21));
    auto* map = dynamic_cast<CForceMap*>(screen.Map());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->CurrentCity(), 21);
    EXPECT_EQ(map->PlayerTurn(), 0);
    EXPECT_TRUE(map->IsOpen());
    EXPECT_EQ(map->Owner(21), City(21)->GetForceId());
    EXPECT_TRUE(map->PanelSprite(kPanelTopBar).IsVisible());
    EXPECT_EQ(provider.Made(), 1);
    Step(3);
    screen.Close();
    EXPECT_EQ(screen.Map(), nullptr);
}

TEST_F(MonthScreenProviderTest, WithoutTheArenaTheTurnGoesOnWithoutAMap) {
    NoMemory none;
    CWindowedMonthScreenProvider provider(&none);
    std::unique_ptr<IForceMap> out;
    EXPECT_TRUE(provider.CreateForceMap(*db, 4, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(provider.Made(), 0);
}

}  // namespace
