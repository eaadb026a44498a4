#include <gtest/gtest.h>

#include <array>

#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"

namespace {

// The fixed values differ by call: 0 for a sound, -1 for a tune and -10000 for the volume, so a
// caller cannot test them all against one number.
TEST(SoundService, WithoutASoundManagerEveryCallGivesItsFixedValue) {
    ISoundService* old = SetSoundService(nullptr);
    EXPECT_EQ(PlaySound(18), 0);
    EXPECT_EQ(PlayBgm(3), -1);
    EXPECT_EQ(GetBgm(), -1);
    EXPECT_EQ(GetBgmVolume(), -10000);
    EXPECT_FALSE(SetBgmVolume(50));
    EXPECT_FALSE(FadeBgmVolume(50, 100));
    EXPECT_EQ(StopSoundChannel(3, 100), 0);
    EXPECT_FALSE(IsVoicePlaying());
    EXPECT_FALSE(PlaySoundOnChannel(1, 2));
    EXPECT_EQ(StopAllSounds(0), 0);
    SetSoundService(old);
}

TEST(SoundService, ARecordingServiceSeesEveryCall) {
    CRecordingSoundService rec;
    ISoundService* old = SetSoundService(&rec);
    rec.playResult = 4;
    EXPECT_EQ(PlaySound(126), 4);
    // PlayBgm returns the tune it replaces, and -1 when there was none, so starting 7 and then 9
    // gives -1 and then 7.
    EXPECT_EQ(PlayBgm(7), -1);
    EXPECT_EQ(PlayBgm(9), 7);  // the previous tune
    EXPECT_TRUE(SetBgmVolume(30));
    EXPECT_EQ(GetBgmVolume(), 30);
    // Five calls were made but four are logged: the sound, both tunes and the volume change.
    // Reading the volume back leaves no entry.
    ASSERT_EQ(rec.calls.size(), 4u);
    EXPECT_EQ(rec.calls[0].name, "PlaySound");
    EXPECT_EQ(rec.calls[0].a, 126);
    SetSoundService(old);
}

TEST(MessageService, HeadlessShowsNothingAndAnswersNo) {
    IMessageService* old = SetMessageService(nullptr);
    ShowMessage("x", 1, 0);
    EXPECT_EQ(AskYesNo("really?"), 0);
    SetMessageService(old);
}

TEST(MessageService, RecordingServiceAnswersFromItsQueue) {
    CRecordingMessageService rec;
    IMessageService* old = SetMessageService(&rec);
    rec.answers = {1, 0};
    // The default differs from the last queued answer (0), so the third question shows that the
    // default was used and not the last answer repeated.
    rec.defaultAnswer = 1;
    ShowMessage("hello", 0, 1500);
    ShowMessageByPersonId(12, "speech");
    EXPECT_EQ(AskYesNo("a"), 1);
    EXPECT_EQ(AskYesNo("b"), 0);
    EXPECT_EQ(AskYesNo("c"), 1);  // queue empty: the default
    // Shown texts and questions share one log in call order: two texts and three questions make
    // five entries, the last question at index 4.
    ASSERT_EQ(rec.entries.size(), 5u);
    EXPECT_EQ(rec.entries[0].durationMs, 1500);
    EXPECT_EQ(rec.entries[1].officerId, 12);
    EXPECT_EQ(rec.entries[4].text, "c");
    SetMessageService(old);
}

TEST(ListSelectionService, HeadlessCancelsAndScriptedSelectsEnabledRows) {
    std::array<ListItem, 4> items{};
    for (auto& i : items) InitListItem(i);
    items[2].enabled = 0;
    ListSelectionRequest req;
    // The request refers to this array and does not copy it: the selected marks checked below are
    // read from items itself.
    req.items = items;
    req.code = 78;
    req.selectionMode = kSeveralChoices;
    EXPECT_EQ(RunListSelection(req), -1);

    CScriptedListSelectionService scripted;
    IListSelectionService* old = SetListSelectionService(&scripted);
    // Each script entry serves one run: a cancel flag, then the rows to pick. Of 0, 2, 3 and 9
    // only 0 and 3 can be taken, so the run returns 2, the number of rows selected.
    scripted.script.push_back({false, {0, 2, 3, 9}});
    scripted.script.push_back({true, {}});
    EXPECT_EQ(RunListSelection(req), 2);  // row 2 is disabled, row 9 does not exist
    EXPECT_EQ(items[0].selected, 1);
    EXPECT_EQ(items[2].selected, 0);
    EXPECT_EQ(items[3].selected, 1);
    EXPECT_EQ(RunListSelection(req), -1);
    // The headless run came before the scripted service was installed, so only the two later runs
    // are seen.
    ASSERT_EQ(scripted.seen.size(), 2u);
    EXPECT_EQ(scripted.seen[0].code, 78);
    EXPECT_EQ(scripted.seen[0].selectionMode, kSeveralChoices);
    EXPECT_EQ(scripted.seen[0].count, 4);
    SetListSelectionService(old);
}

TEST(ForceMap, RecordingMapKeepsTheArguments) {
    CRecordingForceMap map;
    std::array<uint8_t, 40> a{}, b{};
    a[3] = 1;
    b[3] = 1;
    b[5] = 1;
    std::array<uint32_t, 40> colours{};
    colours.fill(kForceMapUnchangedColour);
    colours[9] = 0x401E2939u;
    const CityEffectOffset offset{12, -4};
    IForceMap& m = map;
    m.ReloadOwners(-1);
    m.HighlightTwoSets(a, b, 42, 3, 0, 1, 1);
    m.PlayCityEffects(b, 75, 3, &offset, false, true);
    m.PlayCityEffects(a, kNoCityEffect, 2, nullptr, true, false);
    m.BlinkCityColours(colours, 9, false);
    m.ShowCityTints(colours, true);
    m.ShowSecretPlanArea(17, 300, 4, 1, 0);
    m.BlinkCity(6, 1, true);
    m.HighlightCity(8);
    ASSERT_EQ(map.calls.size(), 9u);
    EXPECT_EQ(map.calls[0].args, std::vector<int>{-1});
    // The two sets are merged into one value per city, 1 for the first set plus 2 for the second:
    // city 3 is in both and gives 3, city 5 only in the second and gives 2.
    EXPECT_EQ(map.calls[1].flags[3], 3);
    EXPECT_EQ(map.calls[1].flags[5], 2);
    EXPECT_EQ(map.calls[1].args, (std::vector<int>{42, 3, 0, 1, 1}));
    // The third number tells whether an offset was given, followed by its x and y. With a null
    // offset all three are 0, as in the next effect.
    EXPECT_EQ(map.calls[2].args, (std::vector<int>{75, 3, 1, 12, -4, 0, 1}));
    EXPECT_EQ(map.calls[2].flags[5], 1);
    EXPECT_EQ(map.calls[2].flags[4], 0);
    EXPECT_EQ(map.calls[3].args, (std::vector<int>{kNoCityEffect, 2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(map.calls[4].args, (std::vector<int>{9, 0}));
    EXPECT_EQ(map.calls[4].colours[9], 0x401E2939u);
    EXPECT_EQ(map.calls[4].colours[0], kForceMapUnchangedColour);
    EXPECT_EQ(map.calls[5].args, std::vector<int>{1});
    EXPECT_EQ(map.calls[5].colours[9], 0x401E2939u);
    EXPECT_EQ(map.calls[6].args, (std::vector<int>{17, 300, 4, 1, 0}));
    EXPECT_EQ(map.calls[7].args, (std::vector<int>{6, 1, 1}));
    EXPECT_EQ(map.calls[8].args, std::vector<int>{8});
    GetNullForceMap().ReloadOwners(-1);  // draws nothing
}

TEST(ForceMap, CityEffectsHoldTheButtonsAndGiveThemBack) {
    CRecordingForceMap map;
    // The buttons take input at first; switching them off reports that.
    EXPECT_TRUE(EnableCityButtons(&map, false));
    EXPECT_FALSE(EnableCityButtons(&map, false));
    EXPECT_FALSE(EnableCityButtons(&map, true));
    // Beginning an effect switches the buttons off and returns their earlier state, which the
    // matching end call needs to put them back.
    const CityEffectState state = BeginCityEffect(&map, 7);
    EXPECT_FALSE(map.buttonsOn);  // held while the effect runs
    EXPECT_EQ(state.savedButtons, 1);
    EndCityEffect(&map, 7, state);
    EXPECT_TRUE(map.buttonsOn);
    // Off before the effect: still off after it.
    EnableCityButtons(&map, false);
    EndCityEffect(&map, 7, BeginCityEffect(&map, 7));
    EXPECT_FALSE(map.buttonsOn);
    // No map: nothing took input, and an effect saves nothing.
    EXPECT_FALSE(EnableCityButtons(nullptr, true));
    EXPECT_EQ(BeginCityEffect(nullptr, 3).savedButtons, 0);
    EXPECT_FALSE(GetNullForceMap().EnableCityButtons(true));
}

TEST(ForceMap, CitiesOutsideTheMapAreLeftAlone) {
    CRecordingForceMap map;
    // City numbers run from 0 to 39, so these are one below the range, one past it and one far
    // outside. The valid calls further down use both ends, 39 and 0.
    for (int city : {-1, 40, 127}) {
        HighlightCity(&map, city);
        BlinkCity(&map, city, 3);
        const CityEffectState state = BeginCityEffect(&map, city);
        EndCityEffect(&map, city, state);
    }
    EXPECT_TRUE(map.calls.empty());
    HighlightCity(&map, 39);
    BlinkCity(&map, 0, 3);
    EndCityEffect(&map, 0, BeginCityEffect(&map, 0));
    EXPECT_EQ(map.Names(),
              (std::vector<std::string>{"HighlightCity", "BlinkCity", "BeginCityEffect", "EndCityEffect"}));
    EXPECT_EQ(map.calls[1].args, (std::vector<int>{0, 3, 1}));  // the rules' blinks restore the colours
}

TEST(ForceMap, MonthCallsReachTheMapAndANullMapIsSkipped) {
    std::array<uint8_t, 40> flags{};
    flags[7] = 1;
    std::array<uint32_t, 40> colours{};
    colours[2] = 0xff0000u;
    // No map shown: every call is a no-op.
    EnsureForceMapShown(nullptr, 1);
    BlinkCity(nullptr, 1, 3);
    BlinkCities(nullptr, flags, 3);
    BlinkCityColours(nullptr, colours, 3, true);
    PlayCityEffects(nullptr, flags, 42, 3, nullptr, true, true);
    ShowCityTints(nullptr, colours);
    DrawMarch(nullptr, 1, 2);

    CRecordingForceMap map;
    EnsureForceMapShown(&map, 4);
    BlinkCity(&map, 5, 3);
    BlinkCity(&map, 40, 3);  // not a city: not blinked
    BlinkCity(&map, -1, 3);
    BlinkCities(&map, flags, 3);
    ShowCityTints(&map, colours);
    ReloadOwners(&map, -1);
    RefreshLabels(&map);
    DrawMarch(&map, 5, 6);
    DrawMarch(&map, 5, 127);  // no such city
    RedrawArmyMarkers(&map);
    // Eleven calls were made and eight arrive: the blinks of 40 and -1 and the march to 127 are
    // dropped before they reach the map.
    EXPECT_EQ(map.Names(), (std::vector<std::string>{"EnsureShown", "BlinkCity", "BlinkCities", "ShowCityTints",
                                                     "ReloadOwners", "RefreshLabels", "DrawMarch",
                                                     "RedrawArmyMarkers"}));
    // The caller gave only the city and the count; the free function supplies the final 1.
    EXPECT_EQ(map.calls[1].args, (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(map.calls[2].flags[7], 1);
    EXPECT_EQ(map.calls[2].args, (std::vector<int>{3, 1}));
    EXPECT_EQ(map.calls[3].colours[2], 0xff0000u);
    EXPECT_EQ(map.calls[3].args, std::vector<int>{1});
    EXPECT_EQ(map.calls[6].args, (std::vector<int>{5, 6}));
}

}  // namespace
