// The configuration dialog through the headless input queue: the tabs and the first page of
// each mode, the edit reflection row in the title's mode only, swipes at the ends and during
// a slide, the volume samples and the music at once, the locked choices, the help texts on
// and off the rows, the accepted options in the record, a cancel that restores the volumes,
// and a screen change that returns 5, applies the mode and writes the rest only when the
// reopened dialog (on its system page) is accepted.
#include "graphics/text/TextArea.h"
#include "startup/SystemDataFile.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/ScreenResolution.h"
#include "tests/startup/flow/ConfigFlowHarness.h"
#include "ui/widgets/ModalWait.h"

namespace {

// The tests drive the dialog in two ways. Some open it without a modal loop and step the frames
// themselves, so they can check between clicks. Others call RunConfigurationDialog, which returns
// only when the dialog has ended, and act from a FrameScript that queues input ahead with ClickIn
// and KeyIn.
class ConfigDialogTest : public config_test::ConfigFixture<1920, 1200> {
protected:
    // Opens a dialog of the mode (not modal: the test steps the frames).
    void OpenDialog(CStartupConfigurationDlg& d, int32_t mode) {
        d.SetUp(ConfigurationDialogRecord());
        // The mode decides the tabs and the first page, so it has to be set before Open makes that
        // page.
        d.SetMode(mode);
        // Adds the two standard buttons to the flags SetUp left in place. The tests accept with
        // the first one.
        d.SetButtonFlags(d.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
        d.Open();
        Step(2);
    }
    // Steps one frame after the click, so its effect can be checked on the next line.
    void Click(const VxRect& r) {
        const VxPoint c = Centre(r);
        ClickNow(c.x, c.y);
        Step();
    }
    // One frame of a script's way to the screen-mode list: the dialog's page 4 (its tab clicked
    // once the dialog stands), then its change button once the page has slid in. True on the
    // frame that clicks the change button.
    bool StepToScreenModeList(CStartupConfigurationDlg* d, CStartupConfigurationDlg*& current, bool& changeQueued) {
        // current holds the dialog whose tab was already clicked, so a newly opened dialog object
        // gets one tab click and no more.
        if (d != current) {
            current = d;
            const VxPoint t = Centre(d->View().Tab(4).GetAbsoluteRect());
            ClickIn(100, t.x, t.y);
            return false;
        }
        // The page's controls are hidden while it slides, so the button is clicked only after the
        // slide has ended. changeQueued belongs to the caller and is not reset here: one script
        // clicks the change button once, even across a reopened dialog.
        if (changeQueued || d->View().CurrentPage() != 4 || d->View().Sliding()) return false;
        changeQueued = true;
        const VxPoint b = Centre(d->View().ChangeButton().GetAbsoluteRect());
        ClickIn(100, b.x, b.y);
        return true;
    }
    // Lets a slide end.
    void FinishSlide(CStartupConfigurationDlg& d) {
        // The limit of 60 frames keeps a slide that never ends from hanging the test; the
        // expectations that follow would then fail instead.
        for (int i = 0; i < 60 && d.View().Sliding(); ++i) Step();
    }
    // Each call of that name with its first argument, oldest first. An empty result means it was
    // not called since the list was last cleared.
    std::vector<std::pair<std::string, int>> SoundCalls(const char* name) const {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& c : sound_.calls)
            if (c.name == name) out.push_back({c.name, c.a});
        return out;
    }
    // Later matches overwrite earlier ones, so the latest call wins. -1 means no such call, which
    // no expected volume can equal.
    int LastCall(const char* name) const {
        int v = -1;
        for (const auto& c : sound_.calls)
            if (c.name == name) v = c.a;
        return v;
    }
};

TEST_F(ConfigDialogTest, TabsAndFirstPageOfEachMode) {
    struct Case {
        int32_t mode;
        std::vector<int32_t> tabs;
        int32_t first;
        bool editRow;
    };
    // Mode 0 has all five tabs, mode 1 leaves out pages 0 and 1, and mode 2 leaves out 0 and 2.
    // The first page is the lowest tab shown.
    const Case cases[] = {{0, {0, 1, 2, 3, 4}, 0, false}, {1, {2, 3, 4}, 2, false}, {2, {1, 3, 4}, 1, true}};
    for (const Case& c : cases) {
        CStartupConfigurationDlg d;
        OpenDialog(d, c.mode);
        CStartupConfigurationView& v = d.View();
        EXPECT_EQ(v.CurrentPage(), c.first) << c.mode;
        for (int32_t page = 0; page < kConfigPageCount; ++page) {
            const bool want = std::find(c.tabs.begin(), c.tabs.end(), page) != c.tabs.end();
            EXPECT_EQ(v.TabShown(page), want) << c.mode << " tab " << page;
            if (want) {
                EXPECT_TRUE(v.Tab(page).IsShown());
                EXPECT_STREQ(v.Tab(page).Caption(), ConfigTabCaption(page));
            }
        }
        // Neighbouring tabs overlap by 10 pixels.
        const VxRect a = v.Tab(c.tabs[0]).GetAbsoluteRect(), b = v.Tab(c.tabs[1]).GetAbsoluteRect();
        // 208 wide and 198 apart gives the overlap of 10. In mode 2 the first two shown tabs are 1
        // and 3, so the same distance also proves that the hidden tab 2 leaves no gap.
        EXPECT_EQ(b.x - a.x, 198);
        EXPECT_EQ(a.w, 208);
        // The edit reflection row (page 1) only in the title's mode; page 1 rows otherwise hidden.
        if (c.first == 1) {
            EXPECT_EQ(v.Caption(8).IsShown(), c.editRow);
            EXPECT_TRUE(v.Caption(5).IsShown());
        } else {
            EXPECT_FALSE(v.Caption(8).IsShown());
            // Row 0 stands for page 0 and row 10 for page 2, the first pages of modes 0 and 1.
            EXPECT_TRUE(v.Caption(c.first == 0 ? 0 : 10).IsShown());
        }
        EXPECT_EQ(d.ButtonFlags() & kStartupBackground300, c.mode == 1 ? kStartupBackground300 : 0u);
        d.Close();
    }
    // Mode 2 shows the edit reflection row once page 1 is current.
}

// Every row's caption and every choice's text fit their places whole (the dialog keeps its
// size at every display size): "自勢力のみ多め" of the income rows among them.
TEST_F(ConfigDialogTest, EveryCaptionAndChoiceFitsItsPlace) {
    CStartupConfigurationDlg d;
    OpenDialog(d, 2);  // with the "編集反映" row
    // At the opening only the first page's rows exist and the others follow in later frames. They
    // are made here at once so that the loop below can measure all of them.
    d.View().BuildPendingRows(-1, kConfigRowCount);
    CVexorSurface surface;
    ASSERT_TRUE(surface.Create(600, 48, &zngl::GetDefaultAllocator()));
    CTextArea area;
    // The surface is there only to give the text area something to measure with; nothing is drawn
    // on it.
    area.InitOnSurface(&surface);
    area.SetFontSize(0);
    int checked = 0;
    for (int32_t r = 0; r < kConfigRowCount; ++r) {
        CParamView2& caption = d.View().Caption(r);
        if (caption.HasItem(CParamView2::kCaption)) {
            EXPECT_LE(area.MeasureText(caption.ItemText(CParamView2::kCaption).c_str()),
                      caption.ItemRect(CParamView2::kCaption).w)
                << "row " << r << " caption";
        }
        for (int32_t c = 0; c < d.View().ChoiceCount(r); ++c) {
            CConfigSkinButton& b = d.View().Choice(r, c);
            // A choice's text may take the button's whole width, while a caption is held to the
            // width of its own item.
            EXPECT_LE(area.MeasureText(b.Caption()), b.GetAbsoluteRect().w) << "row " << r << " choice " << c;
            ++checked;
        }
    }
    // Without this the test would pass on a dialog whose rows were never made, since the inner
    // loop would have nothing to measure.
    EXPECT_GT(checked, 50);
    d.Close();
}

TEST_F(ConfigDialogTest, AClickedTabSlidesToItsPage) {
    CStartupConfigurationDlg d;
    OpenDialog(d, 0);
    CStartupConfigurationView& v = d.View();
    Click(v.Tab(3).GetAbsoluteRect());
    EXPECT_EQ(v.CurrentPage(), 3);
    EXPECT_EQ(v.PreviousPage(), 0);
    // The checks below are about the middle of the slide and mean nothing if none began, so the
    // test stops here in that case.
    ASSERT_TRUE(v.Sliding());
    Step(3);
    EXPECT_TRUE(v.SlideSprite().IsVisible());
    EXPECT_FALSE(v.Caption(0).IsShown()) << "the controls give way during the slide";
    EXPECT_GT(v.SlideOffset(), 0) << "moving to a higher page, the window moves right";
    EXPECT_LT(v.SlideOffset(), v.PageWidth());
    FinishSlide(d);
    EXPECT_FALSE(v.SlideSprite().IsVisible());
    // Row 15 lies on page 3 and row 0 on page 0: the controls come back for the new page only.
    EXPECT_TRUE(v.Caption(15).IsShown());
    EXPECT_FALSE(v.Caption(0).IsShown());
    // Back to a lower page: the window starts on the right half and moves left.
    Click(v.Tab(1).GetAbsoluteRect());
    Step(2);
    // Two samples six frames apart give the direction: the later one must be smaller but still
    // above 0, so the slide is seen moving left before it has ended.
    const int32_t early = v.SlideOffset();
    Step(6);
    EXPECT_GT(early, v.SlideOffset());
    EXPECT_GT(v.SlideOffset(), 0);
    FinishSlide(d);
    EXPECT_EQ(v.SlideOffset(), 0);
    EXPECT_TRUE(v.Caption(5).IsShown());
    d.Close();
}

TEST_F(ConfigDialogTest, SwipesMoveOneShownTabAndNothingAtTheEndsOrMidSlide) {
    CStartupConfigurationDlg d;
    OpenDialog(d, 2);  // tabs 1, 3, 4
    CStartupConfigurationView& v = d.View();
    const VxPoint p = Centre(v.GetAbsoluteRect());
    ClearSounds();
    // Called directly and not through the input queue, so that the exact distances and the end
    // flag of each gesture are under the test's control.
    v.OnGesture(p, 40, 0, 0);  // rightward on the first tab: nothing
    EXPECT_EQ(v.CurrentPage(), 1);
    EXPECT_FALSE(v.Sliding());
    // The 2 pixels of vertical movement show that a swipe need not be perfectly level. Tab 2 is
    // not shown in this mode, so the next one after 1 is 3.
    v.OnGesture(p, -40, 2, 0);  // leftward: the next tab to the right (3)
    EXPECT_EQ(v.CurrentPage(), 3);
    EXPECT_TRUE(v.Tab(3).HasFlag(kViewChecked));
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    v.OnGesture(p, -40, 0, 0);  // the same gesture goes on: ignored
    // The end flag closes the gesture. Only after it does the next call count as a new swipe,
    // which is what the following check about the slide relies on.
    v.OnGesture(p, 0, 0, kGestureEnd);
    EXPECT_EQ(v.CurrentPage(), 3);
    v.OnGesture(p, -40, 0, 0);  // a new gesture during the slide: nothing
    EXPECT_EQ(v.CurrentPage(), 3);
    v.OnGesture(p, 0, 0, kGestureEnd);
    FinishSlide(d);
    v.OnGesture(p, 0, -40, kGestureEnd);  // vertical: nothing
    EXPECT_EQ(v.CurrentPage(), 3);
    v.OnGesture(p, -40, 0, kGestureEnd);
    FinishSlide(d);
    EXPECT_EQ(v.CurrentPage(), 4);
    v.OnGesture(p, -40, 0, kGestureEnd);  // leftward on the last tab: nothing
    EXPECT_EQ(v.CurrentPage(), 4);
    EXPECT_FALSE(v.Sliding());
    // One sound for each real change, 1 to 3 and 3 to 4. The swipes that did nothing were silent
    // too.
    EXPECT_EQ(Sounds(), (std::vector<int>{2, 2}));
    d.Close();
}

TEST_F(ConfigDialogTest, SlidersPlayTheirSamplesAtTheNewVolumeAndTheMusicFollowsAtOnce) {
    // All three start at 50, so one step shows as 51 or 49 and the cancel at the end has a known
    // value to return to.
    SetMusicVolumeSetting(50);
    SetEffectVolumeSetting(50);
    SetVoiceVolumeSetting(50);
    CStartupConfigurationDlg d;
    OpenDialog(d, 2);
    CStartupConfigurationView& v = d.View();
    Click(v.Tab(4).GetAbsoluteRect());
    FinishSlide(d);
    ClearSounds();
    struct Case {
        ConfigVolume volume;
        const char* setter;
        int sample;
    };
    for (const Case& c : {Case{ConfigVolume::Effects, "SetSeVolume", 1}, Case{ConfigVolume::Voices, "SetVoiceVolume", 881}}) {
        // Emptied for each slider, so that the setter call and the sample found below belong to
        // this one.
        ClearSounds();
        CConfigSliderView& s = v.Slider(c.volume);
        Click(s.StepUpButton().GetAbsoluteRect());
        EXPECT_EQ(s.Value(), 51u);
        EXPECT_EQ(LastCall(c.setter), 51) << c.sample;
        const std::vector<int> played = Sounds();
        // Searched for among the sounds instead of compared with the whole list, so other sounds
        // made by the click do not matter.
        EXPECT_NE(std::find(played.begin(), played.end(), c.sample), played.end()) << c.sample;
        std::string number;
        EXPECT_EQ(v.Number(c.volume).ItemSurface(CParamView2::kValue) != nullptr, true);
    }
    ClearSounds();
    CConfigSliderView& music = v.Slider(ConfigVolume::Music);
    Click(music.StepDownButton().GetAbsoluteRect());
    EXPECT_EQ(music.Value(), 49u);
    // The music goes through a different call from the other two volumes: a fade to the new value,
    // made as soon as the slider moves.
    EXPECT_EQ(LastCall("FadeBgmVolume"), 49);
    EXPECT_TRUE(SoundCalls("SetSeVolume").empty() && SoundCalls("SetVoiceVolume").empty())
        << "the music slider has no sample";
    // Cancel: the volumes as they were, nothing written.
    ClearSounds();
    // By now the volumes were moved to 51, 51 and 49. The last call to each setter must put back
    // 50.
    d.OnCancel();
    EXPECT_EQ(LastCall("FadeBgmVolume"), 50);
    EXPECT_EQ(LastCall("SetSeVolume"), 50);
    EXPECT_EQ(LastCall("SetVoiceVolume"), 50);
    EXPECT_EQ(GetEffectVolumeSetting(), 50);
    EXPECT_EQ(config_test::Writes().count, 0);
    d.Close();
}

TEST_F(ConfigDialogTest, FixedSoundModeKeepsTheSlidersStill) {
    // Written before the dialog opens, so the sliders are held from the start.
    WriteRegistryDword("SoundMode", 1);
    SetEffectVolumeSetting(70);
    CStartupConfigurationDlg d;
    OpenDialog(d, 2);
    CStartupConfigurationView& v = d.View();
    Click(v.Tab(4).GetAbsoluteRect());
    FinishSlide(d);
    CConfigSliderView& s = v.Slider(ConfigVolume::Effects);
    Click(s.StepUpButton().GetAbsoluteRect());
    Click(s.StepDownButton().GetAbsoluteRect());
    const VxRect track = s.GetAbsoluteRect();
    // A spot a quarter of the way along the track, far from 70. On a working slider one step up
    // and one down cancel out, while this click would leave a clear trace.
    Click({track.x + track.w / 4, track.y, 4, track.h});
    EXPECT_EQ(s.Value(), 70u);
    d.Close();
}

TEST_F(ConfigDialogTest, LockedChoicesAreDisabled) {
    BuildWorld();
    CGameData& db = GetGameData();
    // The world is prepared before the dialog opens, because the locks and the checked choices are
    // read from it. The lifespan mode of 2 shows up as choice 2 of row 1, the one choice of that
    // row that stays enabled.
    WriteField(db.ScenarioHeader().data(), ScenarioHeaderField::scenarioKind, 3);
    WriteField(db.ScenarioHeader().data(), ScenarioHeaderField::scenarioNumber, 4);
    db.SetProgress(ProgressField::lifespanMode, 2);
    CStartupConfigurationDlg d;
    OpenDialog(d, 0);
    CStartupConfigurationView& v = d.View();
    EXPECT_FALSE(v.Choice(1, 0).IsEnabled());
    EXPECT_FALSE(v.Choice(1, 1).IsEnabled());
    EXPECT_TRUE(v.Choice(1, 2).IsEnabled());
    EXPECT_TRUE(v.Choice(1, 2).HasFlag(kViewChecked)) << "lifespan none";
    EXPECT_FALSE(v.Choice(4, 0).IsEnabled()) << "historical events on";
    EXPECT_TRUE(v.Choice(4, 1).HasFlag(kViewChecked));
    // The click is sent all the same, to show that a disabled choice ignores input and is not
    // merely drawn differently.
    Click(v.Choice(4, 0).GetAbsoluteRect());
    EXPECT_TRUE(v.Choice(4, 1).HasFlag(kViewChecked)) << "a disabled choice cannot be selected";
    d.Close();
}

TEST_F(ConfigDialogTest, HelpTextsFollowThePointerOverTheRows) {
    CStartupConfigurationDlg d;
    OpenDialog(d, 0);
    CStartupConfigurationView& v = d.View();
    const VxPoint caption = Centre(v.Caption(0).GetAbsoluteRect());
    MoveIn(0, caption.x, caption.y);
    Step(2);
    EXPECT_EQ(v.LastHelpId(), 5179);
    EXPECT_EQ(v.HelpText(0), "how hard the game is");
    // The pointer goes to a button of row 1 and not to its caption; the help must change from row
    // 0's 5179 to 5185.
    const VxPoint button = Centre(v.Choice(1, 1).GetAbsoluteRect());
    MoveIn(0, button.x, button.y);
    Step(2);
    EXPECT_EQ(v.LastHelpId(), 5185) << "a row's buttons show its help too";
    const VxRect tab = v.Tab(0).GetAbsoluteRect();
    // A point just inside the tab's corner. The tab belongs to no row, so the help must be emptied
    // and not keep the last row's text.
    MoveIn(0, tab.x + 20, tab.y + 20);  // off every row
    Step(2);
    EXPECT_EQ(v.LastHelpId(), -1);
    EXPECT_EQ(v.HelpText(0), "");
    d.Close();
}

TEST_F(ConfigDialogTest, TheAcceptedOptionsReachTheRecord) {
    CStartupConfigurationDlg d;
    OpenDialog(d, 0);
    CStartupConfigurationView& v = d.View();
    // The index of the choice is the value stored: choice 2 of row 0 ends up as Difficulty 2,
    // choice 1 of row 2 as Women 1, choice 3 of row 21 as MessageSpeed 3.
    Click(v.Choice(0, 2).GetAbsoluteRect());  // difficulty "上級"
    Click(v.Choice(2, 1).GetAbsoluteRect());  // women "イベントのみ"
    Click(v.Tab(4).GetAbsoluteRect());
    FinishSlide(d);
    Click(v.Choice(22, 0).GetAbsoluteRect());  // movies off
    Click(v.Choice(21, 3).GetAbsoluteRect());  // message speed fast
    EXPECT_EQ(config_test::Writes().count, 0) << "nothing before the accept";
    Click(d.StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
    EXPECT_EQ(d.Result(), 1);
    const SystemRecord& rec = GetGame().Record();
    EXPECT_EQ(rec.Get(SysOption::Difficulty), 2);
    EXPECT_EQ(rec.Get(SysOption::Women), 1);
    EXPECT_EQ(rec.Get(SysOption::MessageSpeed), 3);
    EXPECT_EQ(rec.Get(SysOption::DeathInBattle), 1) << "untouched options keep their values";
    EXPECT_FALSE(IsMovieEnabled());
    // Four options were changed, yet the record is written once, by the accept.
    EXPECT_EQ(config_test::Writes().count, 1);
    d.Close();
}

// The accepted options and volumes live in the system-data file and the movie mode in the
// settings store: after the program's record is forgotten and read back from the file, and the
// store read afresh, the edit state starts from what was accepted.
TEST_F(ConfigDialogTest, TheAcceptedSettingsComeBackFromTheFileAndTheStore) {
    // Installed before the accept, so that the accept reaches the file which LoadSystemData reads
    // back below.
    InstallSystemDataHooks();
    SetMusicVolumeSetting(50);
    SetEffectVolumeSetting(50);
    // Movies start switched on, so that the click on "off" is a real change.
    SetMovieEnabled(true);
    CStartupConfigurationDlg d;
    OpenDialog(d, 0);
    CStartupConfigurationView& v = d.View();
    Click(v.Choice(0, 2).GetAbsoluteRect());  // difficulty "上級"
    Click(v.Tab(4).GetAbsoluteRect());
    FinishSlide(d);
    Click(v.Choice(22, 0).GetAbsoluteRect());  // movies off
    Click(v.Slider(ConfigVolume::Effects).StepUpButton().GetAbsoluteRect());
    Click(v.Slider(ConfigVolume::Music).StepDownButton().GetAbsoluteRect());
    Click(d.StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
    ASSERT_EQ(d.Result(), 1);
    d.Close();
    // A fresh start: the record from its defaults, then from the file.
    ResetSystemData();
    // Forgets the values held in memory. The two assertions after it make sure of that; otherwise
    // the later checks could pass on leftovers without the file being read.
    GetGame().Reset();
    ASSERT_EQ(GetSystemOption(SysOption::Difficulty), GetGame().Record().Get(SysOption::Difficulty));
    ASSERT_NE(GetEffectVolumeSetting(), 51) << "the reset forgot the accepted volume";
    ASSERT_TRUE(LoadSystemData());
    EXPECT_EQ(GetSystemOption(SysOption::Difficulty), 2);
    EXPECT_EQ(GetEffectVolumeSetting(), 51);
    EXPECT_EQ(GetMusicVolumeSetting(), 49);
    uint32_t movieMode = 0;
    // A new store on the same path reads the file itself, so the value cannot come from what the
    // program's own store keeps in memory.
    EXPECT_TRUE(platform::SettingsStore(platform::ProgramSettings().FilePath()).ReadDword("MovieMode", movieMode));
    // The stored value runs opposite to the option: 1 means that movies are off.
    EXPECT_EQ(movieMode, 1u) << "movies off";
    // Drops the edit state of the dialog that was closed, so the three values below are taken
    // afresh from the loaded settings.
    CConfigEditManager::Reset();
    EXPECT_EQ(CConfigEditManager::Option(ConfigOption::Difficulty), 2);
    EXPECT_EQ(CConfigEditManager::Volume(ConfigVolume::Effects), 51);
    EXPECT_FALSE(CConfigEditManager::MovieOn());
}

TEST_F(ConfigDialogTest, AScreenChangeReturnsFiveAndTheReopenedDialogWritesTheRest) {
    video->SetModes({{1280, 720, 32, 60}, {1920, 1200, 32, 60}});
    // Starts as full screen, so that choosing a window line changes the mode as well as the size;
    // the 0 read back at the end is the window mode.
    WriteRegistryDword("ScreenMode", 1);
    int opened = 0;
    bool chose = false, changeQueued = false;
    CStartupConfigurationDlg* current = nullptr;
    int32_t reopenedPage = -1;
    // The first run: death in battle 2, then the change button, then the window line 1280 x 720.
    config_test::FrameScript script([&] {
        CStartupConfigurationDlg* d = dynamic_cast<CStartupConfigurationDlg*>(display_.ModalView());
        // The view must not be used before it is built. The same test also lets the script notice
        // that the modal view is the list of screen modes instead.
        if (!d || !d->ViewBuilt()) {
            if (CScreenResolution* r = dynamic_cast<CScreenResolution*>(display_.ModalView())) {
                if (chose) return;
                for (size_t i = 0; i < r->Entries().size(); ++i) {
                    // The first field tells a window (0) from full screen (1), so a full-screen
                    // line of the same size is not taken by mistake.
                    if (r->Entries()[i] != ResolutionEntry{0, 1280, 720}) continue;
                    const VxRect line = r->LineRect(static_cast<int32_t>(i));
                    // A line without a width is not laid out yet or not on view. chose stays
                    // false, so the next frame tries again.
                    if (line.w == 0) return;
                    chose = true;
                    const VxPoint c = Centre(line);
                    ClickIn(0, c.x, c.y);
                }
            }
            return;
        }
        // The count keeps this to the first dialog. The reopened one starts on page 4 as well and
        // would otherwise be sent back to the list.
        if (d == current && opened == 1 && !changeQueued && d->View().CurrentPage() == 4 && !d->View().Sliding()) {
            // The system page is shown: its change button.
            changeQueued = true;
            const VxPoint b = Centre(d->View().ChangeButton().GetAbsoluteRect());
            ClickIn(100, b.x, b.y);
        }
        if (d != current) {
            current = d;
            ++opened;
            if (opened == 2) reopenedPage = d->View().CurrentPage();
            // The choice is clicked at 100 and the tab at 200, in that order, because row 5 is
            // hidden once the dialog moves to page 4.
            if (opened == 1) {
                const VxPoint c = Centre(d->View().Choice(5, 2).GetAbsoluteRect());  // death in battle "多い"
                ClickIn(100, c.x, c.y);
                const VxPoint t = Centre(d->View().Tab(4).GetAbsoluteRect());
                ClickIn(200, t.x, t.y);
            } else {
                const VxPoint a = Centre(d->StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
                ClickIn(100, a.x, a.y);
            }
        }
    });
    // The results told apart in these tests are 5 for a changed screen mode, 7 for an accept and 2
    // for a cancel.
    EXPECT_EQ(RunConfigurationDialog(2), 5);
    EXPECT_TRUE(chose);
    // The choice must now live in the edit state alone: the edit says 2, the record still says 1
    // and no write has happened.
    EXPECT_EQ(CConfigEditManager::Option(ConfigOption::DeathInBattle), 2) << "the edit holds the choice";
    EXPECT_EQ(config_test::Writes().count, 0) << "nothing of the other options yet";
    EXPECT_EQ(GetGame().Record().Get(SysOption::DeathInBattle), 1);
    EXPECT_EQ(window_.ClientWidth(), 1280);
    EXPECT_EQ(window_.ClientHeight(), 720);
    // 9 is no screen mode, so the 0 expected below can only come from the store.
    uint32_t mode = 9, w = 0, h = 0;
    EXPECT_TRUE(ReadDword("ScreenMode", mode));
    EXPECT_TRUE(ReadDword("WindowSizeX", w));
    EXPECT_TRUE(ReadDword("WindowSizeY", h));
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 720u);
    // The option menu opens the dialog again: it continues the edit on the system page.
    current = nullptr;
    EXPECT_EQ(RunConfigurationDialog(2), 7);
    EXPECT_EQ(reopenedPage, kConfigSystemPage);
    EXPECT_EQ(GetGame().Record().Get(SysOption::DeathInBattle), 2);
    EXPECT_EQ(config_test::Writes().count, 1);
    EXPECT_EQ(window_.ClientWidth(), 1280) << "the accept keeps the new mode";
}

}  // namespace

namespace {

// A mode change takes two runs, and the two helpers cover one each. ChooseMode ends with 5 and
// leaves the edit unfinished; AcceptReopened completes it. A test that changes the mode repeatedly
// has to call them in turn.
class ScreenChangeTest : public ConfigDialogTest {
protected:
    // RunConfigurationDialog(2) choosing `entry` through the system page's change button (or,
    // when `entry` is not listed, backing out of the list and accepting).
    int32_t ChooseMode(const ResolutionEntry& entry, bool* listed = nullptr) {
        CStartupConfigurationDlg* current = nullptr;
        CScreenResolution* list = nullptr;
        bool found = false, accepting = false, changeQueued = false;
        config_test::FrameScript script([&] {
            CView* modal = display_.ModalView();
            if (auto* r = dynamic_cast<CScreenResolution*>(modal)) {
                // list is set as soon as a click has been queued for this list, so the frames
                // until it closes add no second click.
                if (r == list) return;
                for (size_t i = 0; i < r->Entries().size(); ++i) {
                    if (r->Entries()[i] != entry) continue;
                    const VxRect line = r->LineRect(static_cast<int32_t>(i));
                    if (line.w == 0) return;  // below the page: not in this test's lists
                    list = r;
                    found = true;
                    const VxPoint c = Centre(line);
                    ClickIn(100, c.x, c.y);
                    return;
                }
                // Reached only when no entry matched. found stays false, and that makes the branch
                // for the dialog below accept instead of waiting.
                list = r;
                const VxPoint c = Centre(r->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect());
                ClickIn(100, c.x, c.y);
                return;
            }
            auto* d = dynamic_cast<CStartupConfigurationDlg*>(modal);
            if (!d || !d->ViewBuilt()) return;
            // All three are needed: a list was visited, it lacked the entry, and the accept has
            // not been clicked yet.
            if (list && !found && !accepting) {  // back from a list without the entry: accept
                accepting = true;
                const VxPoint a = Centre(d->StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
                ClickIn(100, a.x, a.y);
                return;
            }
            StepToScreenModeList(d, current, changeQueued);
        });
        const int32_t result = RunConfigurationDialog(2);
        if (listed) *listed = found;
        return result;
    }
    // The reopened dialog accepted at once.
    int32_t AcceptReopened() {
        int32_t page = -1;
        CStartupConfigurationDlg* current = nullptr;
        config_test::FrameScript script([&] {
            auto* d = dynamic_cast<CStartupConfigurationDlg*>(display_.ModalView());
            if (!d || !d->ViewBuilt() || d == current) return;
            current = d;
            page = d->View().CurrentPage();
            const VxPoint a = Centre(d->StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
            ClickIn(100, a.x, a.y);
        });
        EXPECT_EQ(RunConfigurationDialog(2), 7);
        return page;
    }
};

TEST_F(ScreenChangeTest, ChangesBetweenTheSmallestWindowAndTheLargestFullScreenBothWays) {
    video->SetModes({{1920, 1200, 32, 60}, {1280, 720, 32, 60}});
    // Each step switches between window and full screen and changes the size too, so both the way
    // up and the way down are covered for both kinds.
    const ResolutionEntry steps[] = {{0, 1024, 576}, {1, 1920, 1200}, {0, 1024, 576}, {1, 1280, 720}};
    for (const ResolutionEntry& e : steps) {
        bool listed = false;
        EXPECT_EQ(ChooseMode(e, &listed), 5) << e.width;
        EXPECT_TRUE(listed) << e.width << " x " << e.height;
        EXPECT_EQ(GetScreenSettings().width, e.width);
        EXPECT_EQ(GetScreenSettings().height, e.height);
        EXPECT_EQ(GetScreenSettings().fullScreen, e.fullScreen == 1);
        EXPECT_EQ(window_.ClientWidth(), e.width);
        EXPECT_EQ(window_.ClientHeight(), e.height);
        uint32_t mode = 9;
        EXPECT_TRUE(ReadDword("ScreenMode", mode));
        EXPECT_EQ(mode, static_cast<uint32_t>(e.fullScreen));
        EXPECT_EQ(AcceptReopened(), kConfigSystemPage);
        // The accept must clear the mark. If it stayed, the next pass would continue the old edit
        // instead of beginning a new one.
        EXPECT_FALSE(CConfigEditManager::ScreenChanged());
    }
    EXPECT_EQ(config_test::Writes().count, 4) << "each accepted reopening saves once";
}

TEST_F(ScreenChangeTest, BackFromTheListKeepsTheModeAndAcceptsAsUsual) {
    video->SetModes({{1920, 1200, 32, 60}});
    // Starts true, so that the false checked below must have been set by ChooseMode.
    bool listed = true;
    // No display mode has this size, so the list cannot contain it and the helper takes the way
    // back.
    EXPECT_EQ(ChooseMode({1, 1234, 567}, &listed), 7);
    EXPECT_FALSE(listed);
    EXPECT_FALSE(CConfigEditManager::ScreenChanged());
    EXPECT_TRUE(Absent("WindowSizeX"));
    EXPECT_EQ(config_test::Writes().count, 1);
}

TEST_F(ScreenChangeTest, AModeTheDisplayRefusesChangesNothingAndTheEditStays) {
    // The edit state is filled by hand, as the dialog would leave it, so that applying the mode
    // can be tested without any dialog.
    CConfigEditManager::BeginEdit(false);
    CConfigEditManager::SetScreen({0, 1920, 1200});  // a window as large as the display
    CConfigEditManager::SetScreenChanged(true);
    // With a frame around it, a client area of 1920 x 1200 no longer fits on a display of that
    // same size.
    video->SetWindowFrame({2, 20, 2, 2});
    const int32_t before = window_.ClientWidth();
    EXPECT_FALSE(ApplyConfiguredScreenMode());
    EXPECT_EQ(window_.ClientWidth(), before);
    EXPECT_TRUE(Absent("ScreenMode"));
    EXPECT_TRUE(Absent("WindowSizeX"));
    EXPECT_TRUE(CConfigEditManager::ScreenChanged()) << "the reopened dialog continues the edit";
}

TEST_F(ScreenChangeTest, AnEmptyListLeavesOnlyTheBackButton) {
    // No display modes means no entries at all, not even for windows, and so nothing that could be
    // accepted.
    video->SetModes({});
    CScreenResolution r;
    DialogCreateRecord record;
    record.width = kResolutionDialogWidth;
    record.height = kResolutionDialogHeight;
    record.priority = 0x51000;
    record.clientId = 0x10000;
    record.screenId = kResolutionContextCode;
    r.SetUp(record);
    config_test::FrameScript script([&] {
        if (display_.ModalView() != &r) return;
        EXPECT_TRUE(r.Entries().empty());
        // A button that does not exist and one that is hidden both count as not offered.
        EXPECT_EQ(r.StandardButton(CStartupBaseDialog::kFirst) == nullptr ||
                      !r.StandardButton(CStartupBaseDialog::kFirst)->IsShown(),
                  true);
        ASSERT_NE(r.StandardButton(CStartupBaseDialog::kSecond), nullptr);
        EXPECT_TRUE(r.StandardButton(CStartupBaseDialog::kSecond)->IsShown());
        const VxPoint c = Centre(r.GetAbsoluteRect());
        ClickIn(50, c.x, c.y, 0, platform::MouseButton::Right);  // a right click goes back
    });
    // 0 is the list's result for going back without a choice.
    EXPECT_EQ(r.DoModal(nullptr), 0);
}

}  // namespace

namespace {

TEST_F(ConfigDialogTest, EscapeAndRightClickCancelWithoutWritingAndRestoreTheVolumes) {
    for (const bool escape : {true, false}) {
        SetMusicVolumeSetting(40);
        // The count of writes outlives a pass, so it is cleared for each of the two ways to
        // cancel.
        config_test::Writes() = {};
        ClearSounds();
        CStartupConfigurationDlg* seen = nullptr;
        bool queued = false;
        config_test::FrameScript script([&] {
            auto* d = dynamic_cast<CStartupConfigurationDlg*>(display_.ModalView());
            if (!d || !d->ViewBuilt()) return;
            if (d == seen) {
                // The slider can be clicked only when page 4 stands still. queued then keeps the
                // later frames from sending the step and the cancel again.
                if (queued || d->View().CurrentPage() != 4 || d->View().Sliding()) return;
                queued = true;
                const VxPoint m = Centre(d->View().Slider(ConfigVolume::Music).StepUpButton().GetAbsoluteRect());
                // Queued at 100, well before the cancel at 300, so the volume has already moved
                // from 40 to 41 when the dialog is left.
                ClickIn(100, m.x, m.y);
                if (escape) {
                    KeyIn(300, platform::vk::Escape);
                } else {
                    const VxPoint r = Centre(d->View().GetAbsoluteRect());
                    ClickIn(300, r.x, r.y, 0, platform::MouseButton::Right);
                }
                return;
            }
            seen = d;
            // An edit that must be lost: the record is still expected to hold 1 after the cancel.
            const VxPoint c = Centre(d->View().Choice(5, 0).GetAbsoluteRect());  // death in battle "なし"
            ClickIn(100, c.x, c.y);
            const VxPoint t = Centre(d->View().Tab(4).GetAbsoluteRect());
            ClickIn(200, t.x, t.y);
        });
        EXPECT_EQ(RunConfigurationDialog(2), 2) << escape;
        EXPECT_EQ(LastCall("FadeBgmVolume"), 40) << "the music back at its volume";
        bool raised = false;
        // LastCall would show only the restored 40, so all the calls are searched for the 41 in
        // between.
        for (const auto& c : sound_.calls) raised = raised || (c.name == "FadeBgmVolume" && c.a == 41);
        EXPECT_TRUE(raised) << "the slider moved the music at once";
        EXPECT_EQ(GetMusicVolumeSetting(), 40);
        EXPECT_EQ(config_test::Writes().count, 0);
        EXPECT_EQ(GetGame().Record().Get(SysOption::DeathInBattle), 1);
    }
}

TEST_F(ConfigDialogTest, TheListOpensWithoutTouchRegistrationAndRestoresIt) {
    display_.SetFlags(kDisplayTouch, true);
    CScreenResolution r;
    DialogCreateRecord record;
    record.width = kResolutionDialogWidth;
    record.height = kResolutionDialogHeight;
    record.priority = 0x51000;
    record.clientId = 0x10000;
    record.screenId = kResolutionContextCode;
    r.SetUp(record);
    // Opened and closed directly, not run modally, so that the display's flags can be read while
    // the list is up.
    r.Open();
    EXPECT_EQ(display_.Flags() & kDisplayTouch, 0u);
    r.Close();
    EXPECT_EQ(display_.Flags() & kDisplayTouch, kDisplayTouch);
    display_.SetFlags(kDisplayTouch, false);
}

}  // namespace

namespace {

TEST_F(ConfigDialogTest, OtherPagesAreMadeInTheFramesAfterTheOpeningAndTheirOptionsTravelUnchanged) {
    // These rows belong to pages without a tab in mode 2, so nothing in this test can change them.
    // The accept must still hand their values back as they were.
    GetGame().Record().Set(SysOption::Difficulty, 2);  // page 0, never shown in the title's mode
    GetGame().Record().Set(SysOption::GoldIncome, 3);  // page 2, never shown either
    CStartupConfigurationDlg d;
    OpenDialog(d, 2);
    CStartupConfigurationView& v = d.View();
    EXPECT_TRUE(v.RowsPending()) << "only the first page is made at the opening";
    EXPECT_GT(v.ChoiceCount(5), 0) << "the first page (1) is there";
    // Enough frames even if just one row is made in each, with two to spare.
    Step(kConfigRowCount + 2);
    EXPECT_FALSE(v.RowsPending());
    EXPECT_EQ(v.ChoiceCount(0), 3);
    EXPECT_FALSE(v.Choice(0, 2).IsShown()) << "made, but its page is not shown";
    // The accept covers the options of every page, including the rows that were made but never
    // shown.
    Click(d.StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
    EXPECT_EQ(GetGame().Record().Get(SysOption::Difficulty), 2);
    EXPECT_EQ(GetGame().Record().Get(SysOption::GoldIncome), 3);
    d.Close();
}

}  // namespace

namespace {

// Every pixel of a surface, row by row.
std::vector<uint32_t> BarPixels(const CVexorSurface& s) {
    std::vector<uint32_t> out;
    // Copies exactly one width from the start of each row, so the result does not depend on how
    // the rows are spaced in memory.
    for (int32_t y = 0; y < s.height; ++y) out.insert(out.end(), s.PixelAt(0, y), s.PixelAt(0, y) + s.width);
    return out;
}

// The list's back button lies exactly over the configuration dialog's back button, and its
// bottom bar shows the button's socket and picture only there: no second back button stays
// painted at the bar's usual single-button place.
TEST_F(ConfigDialogTest, TheListsBackButtonCoversTheDialogsAndIsPaintedOnlyThere) {
    CStartupConfigurationDlg* current = nullptr;
    VxRect parentBack{};
    bool checked = false, changeQueued = false;
    config_test::FrameScript script([&] {
        CView* modal = display_.ModalView();
        if (auto* r = dynamic_cast<CScreenResolution*>(modal)) {
            if (checked) return;
            // Also a signal to the dialog's branch below: from now on the dialog is to be left and
            // not sent to the list again.
            checked = true;
            CVexorNarButton* back = r->StandardButton(CStartupBaseDialog::kSecond);
            ASSERT_NE(back, nullptr);
            const VxRect b = back->GetAbsoluteRect();
            EXPECT_EQ(b.x, parentBack.x);
            EXPECT_EQ(b.y, parentBack.y);
            EXPECT_EQ(b.w, parentBack.w);
            EXPECT_EQ(b.h, parentBack.h);
            const CVexorSurface* bar = r->BottomBar().OwnSurface();
            ASSERT_NE(bar, nullptr);
            const VxRect barRect = r->BottomBarRect();
            // The button's place is known on the screen, while the bar's pixels count from the
            // bar's own corner, so the corner is subtracted.
            const VxRect local{b.x - barRect.x, b.y - barRect.y, b.w, b.h};
            CVexorSurface want;
            ASSERT_TRUE(want.Create(bar->width, bar->height, &zngl::GetDefaultAllocator()));
            // Builds the expected bar from its parts. The order matters, because each picture is
            // drawn over the one before: the plate over the whole bar, then the socket, then the
            // button, both at its one place.
            ASSERT_TRUE(DrawStartupImage(&want, r->BottomPlateImage(), {0, 0, want.width, want.height}, BlitOp::Copy));
            ASSERT_TRUE(DrawStartupImage(&want, 857, local));
            ASSERT_TRUE(DrawStartupImage(&want, GetStartupButtonSkins(0).second, local));
            const std::vector<uint32_t> got = BarPixels(*bar), wanted = BarPixels(want);
            ASSERT_EQ(got.size(), wanted.size());
            // Counts the unlike pixels, so a failure reports one number and not two long lists of
            // pixels.
            size_t differing = 0;
            for (size_t i = 0; i < got.size(); ++i) differing += got[i] != wanted[i];
            EXPECT_EQ(differing, 0u) << "pixels of the bar unlike a bar with the one button's pictures";
            const VxPoint c = Centre(b);
            ClickIn(100, c.x, c.y);
            return;
        }
        auto* d = dynamic_cast<CStartupConfigurationDlg*>(modal);
        if (!d || !d->ViewBuilt()) return;
        if (checked) {  // back from the list: leave the dialog
            const VxPoint c = Centre(d->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect());
            ClickIn(100, c.x, c.y);
            return;
        }
        // The dialog's rectangle is taken on the frame that clicks the change button, while the
        // dialog is still the modal view; the list's branch compares against it later.
        if (StepToScreenModeList(d, current, changeQueued))
            parentBack = d->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect();
    });
    EXPECT_EQ(RunConfigurationDialog(2), 2);
    EXPECT_TRUE(checked);
}

}  // namespace
