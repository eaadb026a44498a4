// The battle screen's projectiles and effects on a battle of the war fixture:
// made for a shown battle and never for a quick one, fed by the rules'
// presentation calls (arrow volleys, effects, positional sounds) and by the
// selection's route arrows, stepped by the battle frames, and released with
// the battle, mid-flight or not.
#include <gtest/gtest.h>

#include "EffectsKit.h"
#include "battle/core/BattlePresentation.h"
#include "battle/screen/BattleScreen.h"
#include "battle/units/UnitSoldier.h"
#include "graphics/messages/MessageStore.h"
#include "platform/TextCodec.h"
#include "tests/rules/SampleMessages.h"

#include <fstream>
#include <sstream>
#include "graphics/sprite/SpriteScreen.h"
#include "platform/Clock.h"

using namespace battle;
using namespace battle::screen;

namespace {

class ScreenEffectsTest : public ScreenEffectsWorld {
protected:
    // Two points of open ground 600 world units apart.
    static Vec2 From() { return {2000 * 1024, 2000 * 1024}; }
    static Vec2 To() { return {2600 * 1024, 2000 * 1024}; }
};

TEST_F(ScreenEffectsTest, AShownBattleFliesTheRulesVolleys) {
    Open(false);
    BattleEffects& fx = screen->Effects();
    ASSERT_TRUE(fx.Created());
    const CVexorSpriteScreen* sprites = screen->Sprites();
    ASSERT_NE(sprites, nullptr);
    EXPECT_GE(sprites->Count(), kProjectilePool0 + kProjectilePool1);  // one trail sprite each
    // The rules' volley goes through the program's presentation to the screen.
    GetBattlePresentation().ShootArrow(0, 1, From(), To());
    ASSERT_EQ(fx.Projectiles().ActiveCount(0), 1);
    EXPECT_EQ(fx.Projectiles().At(0, 0).colourRow, 1);
    // It flies by battle time, frame after frame (20 frames of 10 ms: less than its flight).
    int32_t battleTime = 0;
    for (int32_t i = 0; i < 20; ++i) {
        platform::AdvanceVirtualClock(10);
        harness->Frame();
        battleTime += S().paused ? 0 : S().battleTimeDelta;
    }
    EXPECT_GT(battleTime, 0);
    EXPECT_EQ(fx.Projectiles().At(0, 0).elapsed, battleTime);
    // A stone of kind 8 lands at its first step and ends 100 later.
    GetBattlePresentation().ShootArrow(8, 0, From(), To());
    ASSERT_EQ(fx.Projectiles().ActiveCount(0), 2);
    BattleState st = S();
    st.paused = 0;
    st.battleTimeDelta = 50;
    st.frameDelta = 50;
    fx.Frame(st);
    EXPECT_EQ(fx.Projectiles().ImpactCount(), 1);
    fx.Frame(st);
    EXPECT_EQ(fx.Projectiles().ActiveCount(0), 2);  // 100 after the impact: still on
    fx.Frame(st);
    EXPECT_EQ(fx.Projectiles().ActiveCount(0), 1);
    EXPECT_EQ(fx.Projectiles().ImpactCount(), 1);
    // The arc clock ran with the frames.
    EXPECT_TRUE(fx.Arc().t != 0 || fx.Arc().mode != 0);
}

TEST_F(ScreenEffectsTest, TheRecordingBehindStillHearsTheCalls) {
    RecordingBattlePresentation rec;
    SetBattlePresentation(&rec);
    Open(false);
    GetBattlePresentation().ShootArrow(6, 0, From(), To());
    EXPECT_EQ(rec.Of("arrow").size(), 1u);
    EXPECT_EQ(screen->Effects().Projectiles().ActiveCount(0), 1);
    // Tracked sounds are the screen's: the recording gives no handle for them.
    const int32_t h = GetBattlePresentation().StartSoundAt(161, From(), true);
    EXPECT_TRUE(rec.Of("startSound").empty());
    GetBattlePresentation().ReleaseSound(h);
    EXPECT_FALSE(GetBattlePresentation().IsSoundPlaying(h));
    harness->Release();
    // The battle's end puts the recording back in place.
    EXPECT_EQ(&GetBattlePresentation(), &rec);
    EXPECT_FALSE(screen->Effects().Created());
}

TEST_F(ScreenEffectsTest, AQuickBattleMakesAndLaunchesNothing) {
    Open(true);
    EXPECT_FALSE(screen->Effects().Created());
    GetBattlePresentation().ShootArrow(0, 0, From(), To());
    EXPECT_EQ(screen->Effects().Projectiles().ActiveCount(0), 0);
    EXPECT_EQ(screen->Effects().Projectiles().PoolSize(0), 0);
}

TEST_F(ScreenEffectsTest, ABattleReleasedMidFlightLeavesNoSprite) {
    Open(false);
    for (int32_t i = 0; i < 40; ++i) GetBattlePresentation().ShootArrow(i % 11, i % 4, From(), To());
    screen->Effects().LaunchRouteArrow({From(), To(), 50, 0});
    platform::AdvanceVirtualClock(50);
    harness->Frame();
    EXPECT_GT(screen->Effects().Projectiles().ActiveCount(0), 0);
    EXPECT_EQ(screen->Effects().Projectiles().ActiveCount(1), 1);
    harness->Release();
    EXPECT_FALSE(screen->Effects().Created());
    EXPECT_EQ(screen->Effects().Projectiles().Texture(), nullptr);
    EXPECT_EQ(screen->Effects().Popups().RunningCount(), 0);
    EXPECT_EQ(screen->Sprites(), nullptr);
    // A call after the end reaches no screen.
    GetBattlePresentation().ShootArrow(0, 0, From(), To());
    EXPECT_EQ(screen->Effects().Projectiles().ActiveCount(0), 0);
}

TEST_F(ScreenEffectsTest, AZoomToggleRescalesTheFlights) {
    Open(false);
    BattleEffects& fx = screen->Effects();
    GetBattlePresentation().ShootArrow(2, 0, From(), To());
    ASSERT_EQ(fx.Projectiles().ActiveCount(0), 1);
    const Vec2 end0 = fx.Projectiles().At(0, 0).mapEnd;
    MapView& view = harness->View();
    view.SetMapZoom(view.centre, 1);
    platform::AdvanceVirtualClock(20);
    harness->Frame();
    ASSERT_EQ(fx.Projectiles().ActiveCount(0), 1);
    const Vec2 end1 = fx.Projectiles().At(0, 0).mapEnd;
    EXPECT_EQ(fx.Projectiles().At(0, 0).sizeRow, 2);
    EXPECT_NEAR(end1.x, int64_t{end0.x} * view.GetMapWidth(1) / view.GetMapWidth(0), 1);
}

TEST_F(ScreenEffectsTest, CuesShowNumbersAndSpeak) {
    Open(false);
    const int32_t a = Slots(0, false).front();
    PopupEffectPool& popups = screen->Effects().Popups();
    screen->UnitCue(kCueNumber, a, 1234, 0);
    EXPECT_EQ(popups.RunningCount(), 4);
    screen->UnitCue(kCueNumber, a, -56, 1);  // a second number: the red digits, without the sign
    EXPECT_EQ(popups.RunningCount(), 6);
    screen->UnitCue(kCueVoice, a, 3, 0);
    ASSERT_EQ(outputs.voices.size(), 1u);
    EXPECT_EQ(outputs.voices[0].officer, Unit(a)->entry->officer);
    EXPECT_EQ(outputs.voices[0].kind, 3);
    // A cue for no unit does nothing.
    screen->UnitCue(kCueNumber, 40, 7, 0);
    screen->UnitCue(kCueVoice, -1, 3, 0);
    EXPECT_EQ(popups.RunningCount(), 6);
    EXPECT_EQ(outputs.voices.size(), 1u);
    // The numbers go at the end of their period of frame time.
    BattleState st = S();
    st.frameDelta = 100;
    st.battleTimeDelta = 0;
    for (int32_t i = 0; i < 11; ++i) screen->Effects().Frame(st);
    EXPECT_EQ(popups.RunningCount(), 6);
    screen->Effects().Frame(st);
    EXPECT_EQ(popups.RunningCount(), 0);
}

TEST_F(ScreenEffectsTest, TheSoldiersHitMomentsFly) {
    Open(false);
    BattleEffects& fx = screen->Effects();
    const int32_t a = Slots(0, false).front();
    ASSERT_NE(Unit(a)->soldiers, nullptr);
    const CUnitSoldier& soldier = Unit(a)->soldiers[0];
    // An arrow with its effects, a quiet one, and kind 6 with the unit's sound.
    fx.Launch(soldier, {0, From(), To(), true, 2}, false);
    fx.Launch(soldier, {11, From(), To(), false, 3}, false);
    ASSERT_EQ(fx.Projectiles().ActiveCount(0), 2);
    EXPECT_EQ(fx.Projectiles().At(0, 0).colourRow, 2);
    EXPECT_EQ(fx.Projectiles().At(0, 1).colourRow, 3);
    EXPECT_EQ(fx.Projectiles().At(0, 1).gravity, 5);  // kind 11 flies as kind 0
    fx.Launch(soldier, {6, From(), To(), true, 0}, true);
    EXPECT_EQ(fx.Projectiles().ActiveCount(0), 3);
    EXPECT_EQ(fx.Projectiles().At(0, 2).startHeight, 64);
}

TEST_F(ScreenEffectsTest, BannerSpritesFollowTheirPoses) {
    Open(false);
    BattleBanners& banners = screen->Effects().Banners();
    // The battle's combos prepared theirs at set-up; slot 2 is made again here.
    screen->RemoveBanner(2);
    const int32_t base = banners.SpriteCount();
    BannerContent c;
    c.slot = 2;
    c.kind = kBannerCombo;
    c.comboId = 99;
    c.twoPicture = true;
    c.sprites = 2;
    c.message = {6428, 6429};
    c.x = {232, 232};
    c.y = {120, 192};
    screen->PrepareBanner(c);
    ASSERT_EQ(banners.SpriteCount(), base + 2);
    const CComboSprite* first = banners.Sprite(2, 0);
    const CComboSprite* second = banners.Sprite(2, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(first->TwoPicture());
    EXPECT_EQ(first->Rect().y, 120);
    EXPECT_EQ(second->Rect().y, 192);
    EXPECT_EQ(first->Rect().w, kBannerWidth);
    // Without set 206 the plain plate stands in: its gold rule and its dark band.
    const CVexorSurface* panel = first->Panel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(*panel->PixelAt(10, 7), 0xFFD8B048u);
    EXPECT_EQ(*panel->PixelAt(3, 2), 0u);
    EXPECT_NE(*first->Panel(1)->PixelAt(3, 30), *panel->PixelAt(3, 30));  // the second picture differs
    // A pose moves, fades, shows and switches the picture.
    screen->PlaceBanner(2, 0, {150, 121, 200, true, 1});
    EXPECT_EQ(first->Rect().x, 150);
    EXPECT_EQ(first->Rect().y, 121);
    EXPECT_EQ(first->Alpha(), 200);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(first->Surface(), first->Panel(1));
    screen->PlaceBanner(2, 0, {150, 121, 255, true, 0});
    EXPECT_EQ(first->Surface(), first->Panel(0));
    // Poses of slots without sprites and out of range do nothing.
    screen->PlaceBanner(3, 0, {0, 0, 255, true, 0});
    screen->PlaceBanner(99, 0, {0, 0, 255, true, 0});
    screen->RemoveBanner(2);
    EXPECT_EQ(banners.SpriteCount(), base);
}

TEST_F(ScreenEffectsTest, AnAlertBannerIsMadeAndReleasedWithTheBattle) {
    Open(false);
    const CVexorSpriteScreen* sprites = screen->Sprites();
    const int32_t before = sprites->Count();
    const int32_t base = screen->Effects().Banners().SpriteCount();
    Scene().Banners().RaiseAlertBanner(1);
    EXPECT_EQ(screen->Effects().Banners().SpriteCount(), base + 1);
    EXPECT_EQ(sprites->Count(), before + 1);
    // The manager plays it: some frame shows it.
    bool shown = false;
    for (int32_t i = 0; i < 60 && !shown; ++i) {
        platform::AdvanceVirtualClock(20);
        harness->Frame();
        for (int32_t slot = 0; slot < kBannerSlots; ++slot)
            if (const CComboSprite* s = screen->Effects().Banners().Sprite(slot, 0); s && s->IsVisible()) shown = true;
    }
    EXPECT_TRUE(shown);
    harness->Release();
    EXPECT_EQ(screen->Effects().Banners().SpriteCount(), 0);
}

TEST_F(ScreenEffectsTest, ADisplayChangeMidBannerLaysItOutAgain) {
    Open(false);
    Scene().Banners().RaiseAlertBanner(0);
    // Into the banner's hold: it stands at its place.
    for (int32_t i = 0; i < 40; ++i) Scene().Banners().UpdateBanners();
    const CComboSprite* shown = nullptr;
    for (int32_t slot = 0; slot < kBannerSlots && !shown; ++slot)
        if (const CComboSprite* s = screen->Effects().Banners().Sprite(slot, 0); s && s->IsVisible()) shown = s;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Rect().x, kW / 2 + kBannerOffsetX);
    EXPECT_EQ(shown->Rect().y, kBannerTop);  // no margins below 1280 x 720
    screen->ChangeDisplaySize(1920, 1200);
    EXPECT_EQ(shown->Rect().x, 1920 / 2 + kBannerOffsetX);
    EXPECT_EQ(shown->Rect().y, 1200 * 25 / 1000 + kBannerTop);
    EXPECT_TRUE(shown->IsVisible());
    screen->ChangeDisplaySize(kW, kH);
    EXPECT_EQ(shown->Rect().y, kBannerTop);
}

TEST_F(ScreenEffectsTest, BannerLinesComeFromTheSampleTexts) {
    Open(false);
    std::map<uint32_t, std::string> messages;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("battle.txt", messages, &why)) << why;
    for (int32_t id : {6191, 6238, 6239, 6240, 6241, 6245, 6260, 6341, 6422, 6423, 6424, 6435})
        EXPECT_TRUE(messages.count(static_cast<uint32_t>(id))) << id;
    ASSERT_TRUE(samplemessages::Install(messages));
    EXPECT_EQ(BannerLineText(db.get(), 6241, -1, -1, 0), platform::Utf8ToSjis("城門が攻撃を受けている！"));
    EXPECT_EQ(BannerLineText(db.get(), 6239, -1, -1, 1200), platform::Utf8ToSjis("1200の兵を率いて参戦"));
    EXPECT_EQ(BannerLineText(nullptr, 6241, -1, -1, 0), "");
    // A combo line names both officers: swapping them changes the line.
    const int32_t a = Unit(Slots(0, false)[0])->entry->officer, b = Unit(Slots(0, false)[1])->entry->officer;
    const std::string ab = BannerLineText(db.get(), 6260, a, b, 0), ba = BannerLineText(db.get(), 6260, b, a, 0);
    EXPECT_NE(ab.find(platform::Utf8ToSjis("、合わせるぞ！")), std::string::npos);
    EXPECT_NE(ab, ba);
    ShutdownMessageStore();
}

TEST_F(ScreenEffectsTest, AQuickBattleShowsNoCue) {
    Open(true);
    const int32_t a = Slots(0, false).front();
    screen->UnitCue(kCueNumber, a, 99, 0);
    screen->UnitCue(kCueVoice, a, 3, 0);
    EXPECT_EQ(screen->Effects().Popups().RunningCount(), 0);
    EXPECT_TRUE(outputs.voices.empty());
}

}  // namespace
