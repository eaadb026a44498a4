// The save slot screen and the load screen, driven through the headless input queue: the
// newest slot and its tie, the comment dialog's status and pre-filled comment, a save written
// with the typed comment (80 bytes at most), "戻る" writing nothing, a failed write that shows
// 5018 and leaves the old file whole; the load scan's names, headers and its 30 newest files,
// the page keys over pages without saves, a click that loads the game, the restart-value
// refusal, a save damaged after the scan, and the darkening of the owner's screen.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "frame/text/SjisString.h"
#include "graphics/sprite/SpriteScreen.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/SaveDialog.h"
#include "startup/screens/StartupFlow.h"
#include "startup/screens/StartupTexts.h"
#include "startup/screens/Layout.h"
#include "ui/widgets/Dialog.h"
#include "strategy/turn/GameLoad.h"
#include "tests/FileBytes.h"
#include "tests/rules/SampleMessages.h"
#include "graphics/text/TextArea.h"
#include "tests/startup/screens/StartupScreensHarness.h"
#include "ui/widgets/controls/TextEntry.h"

namespace {

using testfiles::ReadAll;
using testfiles::WriteAll;

// Every byte of the save body the running database would write.
std::vector<uint8_t> SavedBytes() {
    // The blocks are joined in the order CollectSaveBlocks lists them, with nothing put between.
    // Two results can therefore be compared with == to tell whether the running game has changed,
    // which is how the load tests below check a load or a refusal.
    SaveBlockList blocks;
    GetGameData().CollectSaveBlocks(blocks);
    std::vector<uint8_t> out;
    for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
    return out;
}

// A function run once every frame (the frame step's peer slot, free in the tests): the test's
// part of a modal wait, which looks at the open screens and queues the next input.
class FrameScript {
public:
    // The slot keeps `this` as its user pointer, so the object must stay where it was built while
    // it is registered. One script can be alive at a time: a second would replace the first in the
    // slot.
    explicit FrameScript(std::function<void()> step) : step_(std::move(step)) {
        SetFrameSlot(FrameSlot::PeerToPeer, &Run, this);
    }
    // Emptying the slot ends the calls before the captured variables go. The steps capture locals
    // by reference, so a script has to be declared after those locals: destruction runs in reverse
    // order and the script goes first.
    ~FrameScript() { SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr); }

private:
    // A plain function for the slot, which takes a function pointer and a user pointer. It casts
    // the pointer back to the script and drops the number it is handed.
    static void Run(void* user, uint32_t) { static_cast<FrameScript*>(user)->step_(); }
    std::function<void()> step_;
};

// Fixture for tests on a built world with a save folder of its own. Tests either change the global
// slot table and game data directly, or call RunSave, which blocks in the modal dialog while a
// FrameScript supplies the input.
class SaveScreenTest : public startup_test::StartupScreenFixture<1024, 576> {
protected:
    // The world's files have to be written before BuildWorld, and the text input manager is needed
    // by the comment entry. EXPECT is used because ASSERT, which returns from the function, cannot
    // stand in a constructor.
    SaveScreenTest() {
        EXPECT_TRUE(folders.WriteWorld(StandardWorldOptions()));
        BuildWorld();
        InstallTextInputManager();
    }
    // An edit may still be open when a test ends early, so it is closed while the input manager
    // still exists.
    ~SaveScreenTest() override {
        GetImeManager().EndEdit();
        RemoveTextInputManager();
    }
    std::string SlotPath(int slot) const { return folders.SaveFolder() + "/" + SaveSlotFileName(slot); }
    // The save dialog as RunSaveDialog builds it.
    static DialogCreateRecord SaveRecord() {
        DialogCreateRecord record;
        record.allocator = &zngl::GetDefaultAllocator();
        record.width = 1024;
        record.height = 389;
        record.priority = 0x50000;
        record.clientId = 4096;
        record.screenId = kSaveContextCode;
        return record;
    }
    // The pointer is moved to the centre first, so the press arrives with the pointer already over
    // the target. The events are only queued here; they take effect in later frames.
    void Click(const VxRect& r, platform::MouseButton b = platform::MouseButton::Left) {
        const VxPoint c = Centre(r);
        window_.InjectEvent(MouseEvent(platform::EventType::MouseMove, c.x, c.y));
        window_.InjectEvent(MouseEvent(platform::EventType::MouseDown, c.x, c.y, b));
        window_.InjectEvent(MouseEvent(platform::EventType::MouseUp, c.x, c.y, b));
    }
    void Type(const char* utf8) {
        platform::Event e;
        e.type = platform::EventType::Char;
        // The text is cut to what e.text holds, its terminator included. The test of the 80-byte
        // comment therefore needs room here for more than 80 letters, or the limit would not be
        // reached.
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        window_.InjectEvent(e);
    }
    // Compares whole texts, and looks through everything recorded so far. A test that runs a
    // screen more than once has to clear the entries between the runs.
    bool MessageShown(const std::string& text) const {
        for (const auto& e : messages.entries)
            if (e.text == text) return true;
        return false;
    }
    // Runs the save dialog: a press on `slot` once it is open, then `inComment` each frame the
    // comment dialog is open (its frame count from 0), Escape once it has closed with the screen
    // still open. Returns DoModal's result.
    int32_t RunSave(int slot, const std::function<void(CSaveImeDlg&, int)>& inComment) {
        ListSaveSlots();
        CSaveDlg dialog;
        dialog.Setup(SaveRecord());
        // The script runs each frame, so these flags make the press and the Escape go out once.
        // commentFrames has a second use: once above 0 it shows that the comment dialog has been
        // open, which tells "closed again" from "not yet opened".
        bool pressed = false, escaped = false;
        int commentFrames = 0;
        FrameScript script([&] {
            // DoModal may run frames in which the dialog is not open yet; nothing is sent in them.
            if (!dialog.IsOpen()) return;
            if (CSaveImeDlg* comment = dialog.CommentDialog()) {
                // The comment dialog is looked at first, so neither the slot press nor the Escape
                // can be sent while it is open. The count is raised after the call, so `inComment`
                // sees 0 on its first frame.
                inComment(*comment, commentFrames++);
            } else if (!pressed && !dialog.IsBusy()) {
                pressed = true;
                // The button's rectangle is read here, once the dialog is open and idle, because
                // it depends on where the dialog stands.
                Click(dialog.Pages().SlotButton(slot).GetAbsoluteRect());
            } else if (commentFrames > 0 && !dialog.IsBusy() && !escaped) {
                // The comment dialog has closed and the screen is still open: leave it.
                escaped = true;
                window_.InjectEvent(KeyEvent(platform::EventType::KeyDown, platform::vk::Escape));
                window_.InjectEvent(KeyEvent(platform::EventType::KeyUp, platform::vk::Escape));
            }
        });
        // Blocks until the dialog closes. The tests below get 1 for a save written and 0 for a
        // screen left without one.
        return dialog.DoModal(nullptr);
    }
};

TEST_F(SaveScreenTest, TheNewestSlotIsTheLatestWriteAndATieKeepsTheLowerSlot) {
    // The table is filled by hand here, without files, so the choice depends on `occupied` and
    // `writeTime` alone. With no slot occupied the answer is still a valid index, 0, not -1.
    EXPECT_EQ(FindNewestSaveSlot(), 0) << "no save: slot 0";
    SaveSlotTable& t = GetSaveSlotTable();
    // The greatest time, 900, is shared by slots 8 and 12, so 8 is expected. Raising slot 12 to
    // 901 below breaks the tie and moves the answer to 12.
    for (auto [slot, time] : {std::pair{3, 500}, {8, 900}, {12, 900}, {20, 100}}) {
        t.slots[static_cast<size_t>(slot)].occupied = true;
        t.slots[static_cast<size_t>(slot)].writeTime = time;
    }
    EXPECT_EQ(FindNewestSaveSlot(), 8);
    t.slots[12].writeTime = 901;
    EXPECT_EQ(FindNewestSaveSlot(), 12);
}

TEST_F(SaveScreenTest, WithoutSavesTheScreenOpensOnPageZero) {
    ListSaveSlots();
    CSaveDlg dialog;
    dialog.Setup(SaveRecord());
    // Opened without DoModal, so the test steps the frames itself and must close the dialog at the
    // end.
    dialog.Open();
    Step(2);
    EXPECT_EQ(dialog.NewestSlot(), 0);
    EXPECT_EQ(dialog.Pages().CurrentPage(), 0);
    EXPECT_EQ(dialog.HoveredSlot(), 0);
    // An empty slot can be saved to, so having no save must not disable its button.
    for (int s = 0; s < kSaveSlotCount; ++s) EXPECT_TRUE(dialog.Pages().SlotButton(s).IsEnabled()) << s;
    dialog.Close();
}

TEST_F(SaveScreenTest, AnOccupiedSlotsCommentDialogSaysSoAndBackWritesNothing) {
    SetSaveComment("old note");
    ASSERT_EQ(SaveGameToSlot(3), SaveSlotResult::Ok);
    // The running game's comment is emptied after the save, so "old note" in the dialog can only
    // have come from the slot.
    SetSaveComment("");
    const std::vector<uint8_t> old = ReadAll(SlotPath(3));
    // The running game is changed after the save, so that an unwanted write would show as a
    // difference between the file and `old`.
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 3);
    std::string status, prefilled;
    const int32_t r = RunSave(3, [&](CSaveImeDlg& c, int frame) {
        // Acts on the second frame of the comment dialog and on no other, so the click is sent
        // once.
        if (frame != 1) return;
        status = c.StatusText();
        prefilled = c.Request().comment.data();
        Click(c.BackButton().GetAbsoluteRect());
    });
    EXPECT_EQ(r, 0);
    // The message counts slots from 1: slot 3 is shown as 4.
    EXPECT_EQ(status, "occupied 4");
    EXPECT_EQ(prefilled, "old note");
    EXPECT_EQ(ReadAll(SlotPath(3)), old) << "back writes nothing";
    EXPECT_FALSE(MessageShown("saved"));
    // The comment in the slot was offered for editing only; leaving with the back button must not
    // carry it into the running game.
    EXPECT_EQ(ReadText(GetGameData().ProgressBlock().data(), ProgressField::saveComment), "");
}

TEST_F(SaveScreenTest, AcceptingWritesTheTypedCommentOfEightyBytesAtMost) {
    std::string status;
    // Ten letters more than the comment may hold, so both the file and the slot table must show it
    // cut to 80.
    std::string typed(90, 'a');
    const int32_t r = RunSave(1, [&](CSaveImeDlg& c, int frame) {
        if (frame == 1) {
            status = c.StatusText();
            // The click gives the entry the focus. The typing follows at frame 3 and the accepting
            // click at frame 5, which leaves a frame between the steps for the queued input to be
            // handled.
            Click(c.Entry().GetAbsoluteRect());
        } else if (frame == 3) {
            Type(typed.c_str());
        } else if (frame == 5) {
            Click(c.DecideButton().GetAbsoluteRect());
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(status, "empty 2");
    const std::vector<uint8_t> file = ReadAll(SlotPath(1));
    // The header text below is read straight from the buffer, so a shorter file has to stop the
    // test here.
    ASSERT_GE(file.size(), kSaveHeaderBytes);
    EXPECT_EQ(ReadText(file.data(), SaveHeaderField::comment), std::string(80, 'a'));
    // The slots are not listed again after the save: the save itself must have brought the entry,
    // its header and `newest` up to date.
    const SaveSlotEntry& e = GetSaveSlotTable().slots[1];
    EXPECT_TRUE(e.occupied);
    EXPECT_EQ(GetSaveSlotTable().newest, 1);
    EXPECT_EQ(HeaderText(e.header, SaveHeaderField::comment.offset, 81), std::string(80, 'a'));
    const std::vector<int> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSaveDoneSound), sounds.end());
    EXPECT_TRUE(MessageShown("saved"));
    // The game saved is the running one.
    CSaveDataFile check;
    // The file stays open after a successful header read, so the check is paired with
    // CloseSaveFile.
    ASSERT_TRUE(ReadSaveHeader(SaveSlotFileName(1).c_str(), check, true));
    CloseSaveFile(check);
}

TEST_F(SaveScreenTest, EscapeInTheCommentDialogCancelsAndWritesNothing) {
    const int32_t r = RunSave(6, [&](CSaveImeDlg&, int frame) {
        if (frame == 1) {
            window_.InjectEvent(KeyEvent(platform::EventType::KeyDown, platform::vk::Escape));
            window_.InjectEvent(KeyEvent(platform::EventType::KeyUp, platform::vk::Escape));
        }
    });
    EXPECT_EQ(r, 0);
    // Both sides are checked, the folder and the table in memory, since a cancelled save must
    // leave neither a file nor an occupied entry.
    EXPECT_FALSE(std::filesystem::exists(SlotPath(6)));
    EXPECT_FALSE(GetSaveSlotTable().slots[6].occupied);
}

// The comment dialog's status line with the program's own texts ("スロット30には..."), for an
// occupied and an empty slot of one and of two digits: the whole line fits the panel's value
// item, the item stays inside the panel and the dialog inside the save screen.
TEST_F(SaveScreenTest, TheCommentDialogsStatusLineFitsItsPanel) {
    std::map<uint32_t, std::string> texts;
    std::string why;
    // Compile fills `texts` by message number and puts the reason for a failure in `why`. The
    // presence of both messages is checked next, because texts[...] would quietly insert an empty
    // text for a missing number and an empty line would fit anywhere.
    ASSERT_TRUE(samplemessages::Compile("system.txt", texts, &why)) << why;
    ASSERT_TRUE(texts.count(kSaveOccupiedMessage) && texts.count(kSaveEmptyMessage));
    ASSERT_TRUE(samplemessages::Install({{kSaveOccupiedMessage, texts[kSaveOccupiedMessage]},
                                         {kSaveEmptyMessage, texts[kSaveEmptyMessage]}}));
    // The save dialog's place on the 576-row screen: (576 - 389) / 2 gives 93 in whole numbers.
    const VxRect owner{0, 93, 1024, 389};
    // Slots 29 and 0 are shown as 30 and 1, which gives the two-digit and the one-digit line for
    // each of the two messages.
    for (const auto& [hasSave, slot] : {std::pair{1, 29}, {1, 0}, {0, 29}, {0, 0}}) {
        SaveRequest request;
        request.hasSave = hasSave;
        request.slot = slot;
        CSaveImeDlg dialog;
        ASSERT_TRUE(dialog.Create(&zngl::GetDefaultAllocator(), owner, 0x70000, request));
        const CParamView2& panel = dialog.Panel();
        const std::string status = dialog.StatusText();
        EXPECT_NE(status.find(std::to_string(slot + 1)), std::string::npos) << status;
        const VxRect item = panel.ItemRect(CParamView2::kValue);
        CTextArea area;
        // Measured on the item's own surface and with the style it was drawn in, so that the width
        // is the one the panel really needs.
        area.InitOnSurface(panel.ItemSurface(CParamView2::kValue));
        area.ApplyTextStyle(panel.DrawnStyle(CParamView2::kValue));
        area.SetFontSize(0);
        EXPECT_LE(area.MeasureText(status.c_str()), item.w) << "slot " << slot + 1 << (hasSave ? " occupied" : " empty");
        // Three coordinate systems meet in these checks: the item's rectangle is relative to the
        // panel, the panel's to the dialog, and the dialog's is absolute like `owner`. Each is
        // compared with its own parent's bounds.
        EXPECT_LE(item.x + item.w, panel.Rect().w) << "the value item ends inside the panel";
        const VxRect r = dialog.GetAbsoluteRect();
        EXPECT_GE(r.x, owner.x);
        EXPECT_LE(r.x + r.w, owner.x + owner.w);
        const VxRect panelRect = panel.Rect();
        EXPECT_LE(panelRect.x + panelRect.w, r.w) << "the panel stays inside the dialog";
        // The dialog was made with Create and not run modally, so each round has to take it down
        // before the next one is created.
        dialog.TearDown();
    }
}

// The summary panel of both screens: no text lies under the portrait or the city map, every
// part stays inside the panel, and the scenario line of a save of the running game (number,
// date and title) fits its place whole.
TEST_F(SaveScreenTest, TheSummarysTextsLieClearOfThePortraitAndTheMapAndFitTheirPlaces) {
    // A real save supplies the header, so the scenario line measured below is the text the panel
    // would show for it.
    ASSERT_EQ(SaveGameToSlot(0), SaveSlotResult::Ok);
    const SlotSummary summary = MakeSlotSummary(GetSaveSlotTable().slots[0].header);
    // The comparisons are strict, so rectangles that only touch do not overlap: one from x 0 with
    // width 10 and one starting at x 10 fail 10 < 10.
    const auto overlaps = [](const VxRect& a, const VxRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // Used for measuring only; nothing is drawn on it. The text area needs a surface before it can
    // take a style.
    CVexorSurface surface;
    ASSERT_TRUE(surface.Create(400, 40, &zngl::GetDefaultAllocator()));
    CTextArea area;
    area.InitOnSurface(&surface);
    area.ApplyTextStyle(7);
    area.SetFontSize(0);
    // The rectangles in a layout are relative to the summary panel, so their right and bottom
    // edges are compared with its width and height, without adding its position.
    for (const SaveScreenLayout* l : {&GetSaveDialogLayout(), &GetLoadDialogLayout()}) {
        const std::pair<const char*, VxRect> texts[] = {{"comment", l->comment},         {"ruler", l->rulerName},
                                                        {"time label", l->playTimeLabel}, {"time", l->playTime},
                                                        {"scenario", l->scenarioLine},    {"difficulty", l->difficulty}};
        for (const auto& [name, r] : texts) {
            EXPECT_FALSE(overlaps(r, l->portrait)) << name << " under the portrait";
            EXPECT_FALSE(overlaps(r, l->map)) << name << " under the map";
            EXPECT_LE(r.x + r.w, l->summary.w) << name;
            EXPECT_LE(r.y + r.h, l->summary.h) << name;
        }
        EXPECT_FALSE(overlaps(l->portrait, l->map));
        for (const VxRect& r : {l->portrait, l->map}) {
            EXPECT_LE(r.x + r.w, l->summary.w);
            EXPECT_LE(r.y + r.h, l->summary.h);
        }
        EXPECT_LE(area.MeasureText(summary.scenarioLine.c_str()), l->scenarioLine.w) << summary.scenarioLine;
    }
}

// The write is stopped half-way by the file size limit (in a child process, whose results come
// back in its exit status): 5018 with the file layer's error number, no "saved", the old file
// whole, the comment of the running game as it was.
TEST_F(SaveScreenTest, AFailedWriteShowsItsErrorAndLeavesTheOldFileWhole) {
    SetSaveComment("kept");
    ASSERT_EQ(SaveGameToSlot(4), SaveSlotResult::Ok);
    const std::vector<uint8_t> old = ReadAll(SlotPath(4));
    // A lowered hard limit cannot be raised again by an ordinary process, and it would hold for
    // the tests that follow. In the child it ends with the process, and the file the child tried
    // to replace is then compared by the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file size limit raises this signal, whose default action ends the
        // process. When it is ignored the write fails with an error instead, which is the path
        // under test.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200 * 1024, 200 * 1024};  // well below the body's size
        setrlimit(RLIMIT_FSIZE, &limit);
        // The script does nothing further in the comment dialog after the accepting click. If the
        // screen stays open after the failure, RunSave's own Escape leaves it, and the result is
        // 0.
        const int32_t r = RunSave(4, [&](CSaveImeDlg& c, int frame) {
            if (frame == 1) Click(c.DecideButton().GetAbsoluteRect());
        });
        // One bit for each failed check, so several can be told apart: 3 means a wrong result and
        // no error message. The highest sum, 31, fits the eight bits an exit status passes on.
        int bad = 0;
        if (r != 0) bad |= 1;
        bool failedShown = false;
        // rfind with position 0 tests for a prefix. "failed 0" is left out because the message
        // must carry a real error number.
        for (const auto& e : messages.entries) failedShown = failedShown || (e.text.rfind("failed ", 0) == 0 && e.text != "failed 0");
        if (!failedShown) bad |= 2;
        if (MessageShown("saved")) bad |= 4;
        if (ReadText(GetGameData().ProgressBlock().data(), ProgressField::saveComment) != "kept") bad |= 8;
        if (GetLastSaveErrorCode() == 0) bad |= 16;
        // Ends the child at once, without destructors or exit handlers, so that it neither tears
        // down the fixture it shares with the parent nor goes on to run the remaining tests.
        _exit(bad);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only when the child ended by itself; a child killed by a
    // signal stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 result, 2 no 5018 with an error number, 4 'saved' shown, "
                                         "8 the comment changed, 16 no error kept";
    EXPECT_EQ(ReadAll(SlotPath(4)), old);
}

// ---- the load screen -------------------------------------------------------------------------

class LoadScreenTest : public SaveScreenTest {
protected:
    // Larger `seconds` means a newer file. The base lies two days back, so even the largest offset
    // used here, 2009 seconds, stays in the past.
    void SetTime(const std::string& name, int64_t seconds) {
        std::filesystem::last_write_time(folders.SaveFolder() + "/" + name,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(48) +
                                             std::chrono::seconds(seconds));
    }
    // The time is set after the writing, because writing stamps the file with the present time.
    void CopySave(const std::vector<uint8_t>& bytes, const std::string& name, int64_t time) {
        WriteAll(folders.SaveFolder() + "/" + name, bytes);
        SetTime(name, time);
    }
    // Runs the load screen; `step` runs each frame it is open, with its frame count.
    bool RunLoad(CView* owner, const std::function<void(int)>& step) {
        // LoadSavedGame blocks until the screen closes, so `step` has to bring that about, by
        // choosing a save or by Escape. It returns whether a game was loaded. The count starts at
        // 0 and rises even in frames where OpenView finds nothing.
        int frames = 0;
        FrameScript script([&] { step(frames++); });
        return LoadSavedGame(owner);
    }
    // Looked up anew each frame, since the view exists only while the screen is open. Null means
    // that there is no display manager, no modal view or no load view in it, and the steps then
    // skip the frame.
    CSavedataLoadView* OpenView() {
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        return modal ? FindLoadView(modal) : nullptr;
    }
    // Depth-first search that returns the first load view found, `v` itself included. `v` must not
    // be null, as its children are read without a check; OpenView makes sure of that.
    static CSavedataLoadView* FindLoadView(CView* v) {
        if (auto* l = dynamic_cast<CSavedataLoadView*>(v)) return l;
        for (CView* c = v->FirstChild(); c; c = c->NextSibling())
            if (CSavedataLoadView* l = FindLoadView(c)) return l;
        return nullptr;
    }
};

TEST_F(LoadScreenTest, OnlySlotNamesWithReadableHeadersAreListed) {
    ASSERT_EQ(SaveGameToSlot(0), SaveSlotResult::Ok);
    // The save is written through slot 0, kept as bytes and removed, so the folder then holds just
    // the copies made below.
    const std::vector<uint8_t> save = ReadAll(SlotPath(0));
    std::filesystem::remove(SlotPath(0));
    std::vector<uint8_t> wrongMagic = save;
    // Flips all eight bits of the first byte, so it differs whatever it was.
    wrongMagic[0] ^= 0xFF;
    // The one file that counts. The names after it fail on a letter in place of a digit, on 30
    // (the last slot is 29) and on a minus sign; slots 11 and 12 have good names but a header cut
    // at 40 bytes and a wrong first byte.
    CopySave(save, "SaveDat_07.vxr", 10);
    CopySave(save, "SaveDat_7x.vxr", 20);
    CopySave(save, "SaveDat_30.VXR", 30);
    CopySave(save, "SaveDat_-1.VXR", 35);
    CopySave(std::vector<uint8_t>(save.begin(), save.begin() + 40), "SaveDat_11.VXR", 40);
    CopySave(wrongMagic, "SaveDat_12.VXR", 50);
    LoadScan scan;
    EXPECT_EQ(ScanSaveSlotsForLoad(scan), 1);
    for (int s = 0; s < kSlotCount; ++s) EXPECT_EQ(scan.index[static_cast<size_t>(s)], s == 7 ? 7 : -1) << s;
    // The five refused files are all newer, with times 20 to 50 against 10, and must not become
    // the newest.
    EXPECT_EQ(scan.newest, 7);
    // The name is kept as it stands in the folder, with its small-letter extension.
    EXPECT_EQ(scan.slots[7].fileName, "SaveDat_07.vxr");
}

TEST_F(LoadScreenTest, TheThirtyNewestOfFortyFilesAreReadAndTheNewestMayBeAHigherSlot) {
    ASSERT_EQ(SaveGameToSlot(0), SaveSlotResult::Ok);
    const std::vector<uint8_t> save = ReadAll(SlotPath(0));
    std::filesystem::remove(SlotPath(0));
    // Thirty slots, slot 20 the newest; ten names that are no slot's, newer than all of them.
    std::vector<std::pair<int64_t, int>> byTime;
    for (int s = 0; s < 30; ++s) {
        // 7 and 30 have no common factor, so s * 7 % 30 takes each value from 0 to 29 once and no
        // two slots tie. Slot 2 gets 114 and slot 1 gets 107. Slot 20 would get 120 but is set to
        // 1000.
        const int64_t t = s == 20 ? 1000 : 100 + s * 7 % 30;
        CopySave(save, SaveSlotFileName(s), t);
        byTime.push_back({t, s});
    }
    for (int k = 0; k < 10; ++k) CopySave(save, "SaveDat_" + std::to_string(30 + k) + ".vxr", 2000 + k);
    std::sort(byTime.begin(), byTime.end(), [](auto a, auto b) { return a.first > b.first; });
    std::vector<int> want;
    // Thirty files are read and ten of them are the foreign names, which leaves the twenty newest
    // slots: slot 20 and the nineteen with times from 110 to 129. Slot 2 at 114 is kept, slot 1 at
    // 107 is not.
    for (int i = 0; i < 20; ++i) want.push_back(byTime[static_cast<size_t>(i)].second);
    // Back into slot order, the order in which `listed` is filled.
    std::sort(want.begin(), want.end());
    LoadScan scan;
    EXPECT_EQ(ScanSaveSlotsForLoad(scan), 20) << "the ten newest files are no slot's: twenty of thirty kept";
    std::vector<int> listed;
    for (int s = 0; s < kSlotCount; ++s)
        if (scan.index[static_cast<size_t>(s)] != -1) listed.push_back(s);
    EXPECT_EQ(listed, want);
    EXPECT_EQ(scan.newest, 20);
    EXPECT_NE(LoadSlotCaption(scan, 20).find(startup_text::kNewest), std::string::npos);
    // Takes the lowest listed slot other than 20, so the caption checked belongs to a save that is
    // listed but is not the newest.
    EXPECT_EQ(LoadSlotCaption(scan, want[0] == 20 ? want[1] : want[0]).find(startup_text::kNewest), std::string::npos);
}

TEST_F(LoadScreenTest, PageKeysSkipPagesWithoutSaves) {
    ASSERT_EQ(SaveGameToSlot(1), SaveSlotResult::Ok);
    ASSERT_EQ(SaveGameToSlot(27), SaveSlotResult::Ok);
    // With five slots to a page, slot 1 is on page 0 and slot 27 on page 5. Slot 1 is made the
    // newer one, so the screen opens on page 0.
    SetTime(SaveSlotFileName(1), 500);
    SetTime(SaveSlotFileName(27), 100);
    std::vector<int> pages;
    RunLoad(nullptr, [&](int frame) {
        CSavedataLoadView* v = OpenView();
        if (!v) return;
        // Read before the first key goes out at frame 3, to record the page the screen opened on.
        if (frame == 2) pages.push_back(v->Pages().CurrentPage());
        if (frame == 3 || frame == 40) {
            window_.InjectEvent(KeyEvent(platform::EventType::KeyDown, platform::vk::Right));
            window_.InjectEvent(KeyEvent(platform::EventType::KeyUp, platform::vk::Right));
        }
        // Read 36 and 40 frames after the keys, to let the page change finish first. Frame 39 also
        // comes just before the second key.
        if (frame == 39 || frame == 80) pages.push_back(v->Pages().CurrentPage());
        if (frame == 81) {
            window_.InjectEvent(KeyEvent(platform::EventType::KeyDown, platform::vk::Escape));
            window_.InjectEvent(KeyEvent(platform::EventType::KeyUp, platform::vk::Escape));
        }
    });
    EXPECT_EQ(pages, (std::vector<int>{0, 5, 5})) << "from page 0 over the empty pages 1-4 to 5, and no page after it";
}

TEST_F(LoadScreenTest, AClickOnASaveLoadsItsGame) {
    ASSERT_EQ(SaveGameToSlot(2), SaveSlotResult::Ok);
    const std::vector<uint8_t> saved = SavedBytes();
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 1);
    GetGameData().SetProgress(ProgressField::monthCounter, 40);
    // Guards the test itself: if the two changes did not show in the bytes, the comparison after
    // the load would prove nothing.
    ASSERT_NE(SavedBytes(), saved);
    bool clicked = false;
    const bool loaded = RunLoad(nullptr, [&](int frame) {
        CSavedataLoadView* v = OpenView();
        // Waits for the view and for 30 frames, and clicks once. No Escape is needed, as the load
        // closes the screen.
        if (!v || clicked || frame < 30) return;
        clicked = true;
        Click(v->Pages().SlotButton(2).GetAbsoluteRect());
    });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(SavedBytes(), saved) << "the running game is the saved one";
}

TEST_F(LoadScreenTest, ARestartValueOutsideZeroToEightIsRefusedAtOnce) {
    ASSERT_EQ(SaveGameToSlot(2), SaveSlotResult::Ok);
    // The two values next to the allowed range of 0 to 8. The script must not run at all, so the
    // refusal comes before any frame of the screen.
    for (int32_t v : {-1, 9}) {
        GetGame().SetRestartValue(v);
        int frames = 0;
        EXPECT_FALSE(RunLoad(nullptr, [&](int) { ++frames; })) << v;
        EXPECT_EQ(frames, 0) << "no screen for restart value " << v;
    }
    GetGame().SetRestartValue(8);
    int frames = 0;
    RunLoad(nullptr, [&](int f) {
        // Keeps the number of the last frame. It reaches 20 only if the screen was still open when
        // the Escape was sent.
        frames = f;
        if (f == 20) {
            window_.InjectEvent(KeyEvent(platform::EventType::KeyDown, platform::vk::Escape));
            window_.InjectEvent(KeyEvent(platform::EventType::KeyUp, platform::vk::Escape));
        }
    });
    EXPECT_GE(frames, 20) << "8 opens the screen";
}

TEST_F(LoadScreenTest, ASaveDamagedAfterTheScanLeavesTheRunningGame) {
    ASSERT_EQ(SaveGameToSlot(2), SaveSlotResult::Ok);
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 1);
    const std::vector<uint8_t> running = SavedBytes();
    std::vector<uint8_t> damaged = ReadAll(SlotPath(2));
    // Cut short by 100 bytes at the end, so the header the scan reads is unharmed.
    damaged.resize(damaged.size() - 100);
    bool clicked = false;
    const bool loaded = RunLoad(nullptr, [&](int frame) {
        CSavedataLoadView* v = OpenView();
        if (!v || clicked || frame < 30) return;
        // Shows that the scan has already accepted the good file. The damaged one is written over
        // it afterwards, so the load has to notice the damage when it reads the file again.
        ASSERT_EQ(v->Scan().index[2], 2);
        WriteAll(SlotPath(2), damaged);
        clicked = true;
        Click(v->Pages().SlotButton(2).GetAbsoluteRect());
    });
    // The script sends no Escape, so the failed load itself ends the screen and returns false. The
    // data must be checked before any of it replaces the running game, or the bytes compared next
    // would differ.
    EXPECT_FALSE(loaded);
    EXPECT_EQ(SavedBytes(), running);
}

// A listed save the load refuses (one of another version, one whose body was changed on
// disk) is said in the message window with its slot and why, and the running game stays.
TEST_F(LoadScreenTest, ARefusedSaveIsSaidWithItsSlotAndReasonAndLeavesTheRunningGame) {
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*spoil)(std::vector<uint8_t>&);
        const char* said;
    };
    // The expected message holds the slot counted from 1 and then the reason: slot 5 gives 6, with
    // 1 for another version and 0 for a damaged body. Both changes leave the header readable, so
    // the slot is still listed.
    const Case cases[] = {
        {"another version", [](std::vector<uint8_t>& b) { b[16] = 9; }, "refused 6 1"},
        {"a damaged body", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x40; }, "refused 6 0"},
    };
    ASSERT_EQ(SaveGameToSlot(5), SaveSlotResult::Ok);
    const std::vector<uint8_t> good = ReadAll(SlotPath(5));
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 1);
    const std::vector<uint8_t> running = SavedBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good bytes, so the damage of one does not carry over to the
        // next.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        WriteAll(SlotPath(5), bytes);
        // MessageShown looks through all entries, so those of the case before must not remain.
        messages.entries.clear();
        bool clicked = false, listed = false;
        const bool loaded = RunLoad(nullptr, [&](int frame) {
            CSavedataLoadView* v = OpenView();
            if (!v || clicked || frame < 30) return;
            // Noted before the click, to show that the refusal came from the load and not from the
            // scan.
            listed = v->Scan().index[5] == 5;
            clicked = true;
            Click(v->Pages().SlotButton(5).GetAbsoluteRect());
        });
        EXPECT_TRUE(listed) << "the header reads: the slot is listed";
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(MessageShown(c.said));
        EXPECT_EQ(SavedBytes(), running) << "the running game is as it was";
    }
}

TEST_F(LoadScreenTest, AnOwnersScreenDarkensWhileTheScreenIsOpenAndBrightensAfter) {
    CView owner({0, 0, kW, kH}, 50, &root, nullptr);
    ASSERT_EQ(SaveGameToSlot(2), SaveSlotResult::Ok);
    CVexorScreenEffect* effect = &display_.CurrentScreen()->Effect(0);
    // -1 is neither expected value, so a script that did not reach frame 70 fails the checks.
    int32_t levelDuring = -1, nestDuring = -1;
    RunLoad(&owner, [&](int frame) {
        if (frame == 70) {  // past the second of the darkening
            levelDuring = effect->Level();
            nestDuring = effect->NestCount();
            window_.InjectEvent(KeyEvent(platform::EventType::KeyDown, platform::vk::Escape));
            window_.InjectEvent(KeyEvent(platform::EventType::KeyUp, platform::vk::Escape));
        }
    });
    EXPECT_EQ(levelDuring, kLoadDarkening);
    EXPECT_EQ(nestDuring, 1);
    // The effect fades out after the screen has closed, so it needs frames of its own before its
    // level and its nest count are back at 0.
    Step(40);
    EXPECT_EQ(effect->Level(), 0) << "the darkening ends half a second after the screen";
    EXPECT_EQ(effect->NestCount(), 0);
    // The owner is a local and a child of `root`, so it is taken out before it is destroyed.
    root.RemoveChild(&owner);
}

TEST_F(LoadScreenTest, WithoutAnOwnerNothingDarkens) {
    ASSERT_EQ(SaveGameToSlot(2), SaveSlotResult::Ok);
    CVexorScreenEffect* effect = &display_.CurrentScreen()->Effect(0);
    // Starts at -1 because 0 is the expected count: a 0 then proves that frame 70 was reached.
    int32_t nestDuring = -1;
    RunLoad(nullptr, [&](int frame) {
        if (frame == 70) {
            nestDuring = effect->NestCount();
            window_.InjectEvent(KeyEvent(platform::EventType::KeyDown, platform::vk::Escape));
            window_.InjectEvent(KeyEvent(platform::EventType::KeyUp, platform::vk::Escape));
        }
    });
    EXPECT_EQ(nestDuring, 0);
}

// ---- the start-up screens in the game flow -----------------------------------------------------

class ProgramFlowTest : public LoadScreenTest {
protected:
    // The hooks are copied in the initialiser list, before the body installs the start-up screens
    // over them.
    ProgramFlowTest() : saved_(GetGameFlowHooks()) {
        InstallStartupScreens();
        PreloadStartupResources();
    }
    // Undoes the global state the constructor and the tests set: the resources, the plate
    // functions, the name of the save to load and, last, the hooks. Without this the next test
    // would start with this one's screens installed.
    ~ProgramFlowTest() override {
        ReleaseStartupResources();
        SetStartupPlateFunctions(nullptr, nullptr);
        SetSaveToLoad("");
        GetGameFlowHooks() = saved_;
    }
    // A copy, not a reference: GetGameFlowHooks returns the live hooks, which the tests run on.
    GameFlowHooks saved_;
};

TEST_F(ProgramFlowTest, AClickOnTheTitleReachesTheLoadScreenAndAClickOnASavePlaysOn) {
    ASSERT_EQ(SaveGameToSlot(2), SaveSlotResult::Ok);
    const std::vector<uint8_t> saved = SavedBytes();
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 1);
    GameFlowHooks& hooks = GetGameFlowHooks();
    ASSERT_NE(hooks.titleMenu, nullptr);
    ASSERT_NE(hooks.loadGame, nullptr);
    ASSERT_NE(hooks.restartFromLoad, nullptr);
    // Arranged before titleMenu is called, because that call does not return until a choice is
    // made.
    ClickIn(500, kW / 2, kH / 2);
    EXPECT_EQ(hooks.titleMenu(), TitleChoice::Load);
    bool clicked = false;
    int frames = 0;
    {
        // The script stands in a block of its own, so the frame slot is free again once the load
        // has finished.
        FrameScript script([&] {
            ++frames;
            CSavedataLoadView* v = OpenView();
            if (!v || clicked || frames < 30) return;
            clicked = true;
            Click(v->Pages().SlotButton(2).GetAbsoluteRect());
        });
        EXPECT_TRUE(hooks.loadGame());
    }
    EXPECT_TRUE(clicked) << "the load screen was shown";
    EXPECT_EQ(SavedBytes(), saved);
    // A restart (game state 4) plays on from what was loaded, within the restart values.
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 1);
    EXPECT_TRUE(hooks.restartFromLoad(4));
    EXPECT_NE(SavedBytes(), saved) << "the file is not read again";
    // The same bounds as on the load screen: 9 and -1 lie just outside 0 to 8.
    EXPECT_FALSE(hooks.restartFromLoad(9));
    EXPECT_FALSE(hooks.restartFromLoad(-1));
}

TEST_F(ProgramFlowTest, ASaveNamedForTheRunIsLoadedWithoutAScreen) {
    ASSERT_EQ(SaveGameToSlot(5), SaveSlotResult::Ok);
    const std::vector<uint8_t> saved = SavedBytes();
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 1);
    SetSaveToLoad(SaveSlotFileName(5));
    int frames = 0;
    // Counts frames and sends no input, so a screen opened by mistake would show in the count.
    FrameScript script([&] { ++frames; });
    EXPECT_TRUE(GetGameFlowHooks().loadGame());
    EXPECT_EQ(frames, 0) << "no screen ran";
    EXPECT_EQ(SavedBytes(), saved);
}

TEST_F(ProgramFlowTest, TheDialogsPlatesAreTheStartupBars) {
    const VxRect dialog{0, 93, 1024, 389};
    const VxRect top = GetStartupPlateRect0(dialog), bottom = GetStartupPlateRect1(dialog);
    // The plate functions must give for this dialog what GetBarRect gives for bars 0 and 1 of the
    // same rectangle.
    const VxRect wantTop = GetBarRect(0, &dialog), wantBottom = GetBarRect(1, &dialog);
    EXPECT_EQ(top.x, wantTop.x);
    EXPECT_EQ(top.y, wantTop.y);
    EXPECT_EQ(top.w, wantTop.w);
    EXPECT_EQ(bottom.x, wantBottom.x);
    EXPECT_EQ(bottom.y, wantBottom.y);
    EXPECT_EQ(bottom.h, wantBottom.h);
    EXPECT_GT(bottom.y, top.y);
}

// Every pixel of a surface, row by row.
std::vector<uint32_t> SurfacePixels(const CVexorSurface& s) {
    std::vector<uint32_t> out;
    // Each row is fetched through PixelAt, so nothing is assumed about rows following one another
    // in memory.
    for (int32_t y = 0; y < s.height; ++y) out.insert(out.end(), s.PixelAt(0, y), s.PixelAt(0, y) + s.width);
    return out;
}

using SlotPagesTest = startup_test::StartupScreenFixture<1024, 576>;

// Each look of a slot button is its skin copied whole at the slot's size (as one draw of the
// skin into a cleared surface gives it), the same for every slot; with the skins' set released
// a redraw leaves every look clear, and with the set back the skins return.
TEST_F(SlotPagesTest, EachLookIsItsSkinWholeAndWithoutTheSkinItIsClear) {
    ASSERT_TRUE(LoadImageSet(kSaveScreenImageSet));
    CSlotPages pages;
    ASSERT_TRUE(pages.Create(&zngl::GetDefaultAllocator(), GetSaveDialogLayout(), 0x100, 10, &root, {}));
    const auto expectLooks = [&](bool skinned) {
        // Slots from the first page, the middle and the last page. Most of them are not on the
        // shown page, so asking for the button is what gets them drawn.
        for (int slot : {0, 4, 17, 29})
            for (int look = 0; look < 4; ++look) {
                // Looks 0 to 2 are button states 0 to 2, but look 3 is state 4; state 3 is passed
                // over. The skins have no such gap: look 3 is kSlotSkin + 3.
                const CVexorSurface* s = pages.SlotButton(slot).GetStateSurface(look == 3 ? 4 : look);
                ASSERT_NE(s, nullptr);
                CVexorSurface want;
                ASSERT_TRUE(want.Create(s->width, s->height, &zngl::GetDefaultAllocator()));
                // Without the skin the wanted surface stays as Create left it, which is the clear
                // look.
                if (skinned) { ASSERT_TRUE(DrawStartupImage(&want, kSlotSkin + look, {0, 0, s->width, s->height}, BlitOp::Copy)); }
                EXPECT_EQ(SurfacePixels(*s), SurfacePixels(want)) << "slot " << slot << ", look " << look;
            }
    };
    expectLooks(true);
    ReleaseImageSet(kSaveScreenImageSet);
    pages.RedrawSlots();
    expectLooks(false);
    ASSERT_TRUE(LoadImageSet(kSaveScreenImageSet));
    pages.RedrawSlots();
    expectLooks(true);
    // The pages are released before the image set their looks were drawn from.
    pages.Release();
    ReleaseImageSet(kSaveScreenImageSet);
}

// A slot's looks are drawn when its page is shown or its button is asked for: opening draws
// only the first page's slots, showing or sliding to a page draws its slots once, and a
// redraw of every slot draws the shown page's at once and the others when next shown.
TEST_F(SlotPagesTest, SlotsAreDrawnWhenTheirPageIsFirstShown) {
    ASSERT_TRUE(LoadImageSet(kSaveScreenImageSet));
    std::vector<int> drawn;
    const auto slotsDrawn = [&] {
        std::vector<int> slots;
        // The draw function is called four times for each slot, once for each look, so every
        // fourth entry names a slot: 20 entries for a page give its five slots. The list is then
        // emptied, so each call reports what was drawn since the last one.
        for (size_t i = 0; i < drawn.size(); i += 4) slots.push_back(drawn[i]);
        drawn.clear();
        return slots;
    };
    CSlotPages pages;
    // The last argument is the page to open on. Page 2 holds slots 10 to 14, as 2 * 5 = 10.
    ASSERT_TRUE(pages.Create(&zngl::GetDefaultAllocator(), GetSaveDialogLayout(), 0x100, 10, &root,
                             [&](int slot, int, CVexorSurface*) { drawn.push_back(slot); }, 2));
    EXPECT_EQ(pages.CurrentPage(), 2);
    EXPECT_EQ(slotsDrawn(), (std::vector<int>{10, 11, 12, 13, 14}));
    pages.ShowPage(0);
    EXPECT_EQ(slotsDrawn(), (std::vector<int>{0, 1, 2, 3, 4}));
    pages.ShowPage(2);
    EXPECT_TRUE(slotsDrawn().empty()) << "a page shown before is not drawn again";
    pages.RedrawSlots();
    EXPECT_EQ(slotsDrawn(), (std::vector<int>{10, 11, 12, 13, 14}));
    // Page 0 was drawn before, but the redraw has made its looks out of date, so sliding to it
    // draws it again.
    ASSERT_TRUE(pages.ChangePage(0));
    EXPECT_EQ(slotsDrawn(), (std::vector<int>{0, 1, 2, 3, 4})) << "the page slid to shows its new looks";
    // Slot 27 lies on page 5, which has not been shown. Asking for its button draws that one slot
    // and not its page, and asking again draws nothing.
    pages.SlotButton(27);
    EXPECT_EQ(slotsDrawn(), (std::vector<int>{27}));
    pages.SlotButton(27);
    EXPECT_TRUE(slotsDrawn().empty());
    pages.Release();
    ReleaseImageSet(kSaveScreenImageSet);
}

}  // namespace
