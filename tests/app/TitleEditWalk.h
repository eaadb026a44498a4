// A person's walk from the title into one entry of the edit menu and out again: the windowed
// program's services on the headless backend over the sample data, in folders of its own,
// its input given by a script under the virtual clock. The fixture answers the title, the
// main menu (the edit menu first, then quit, answered yes), the edit menu (the walk's entry
// once, then back) and the list the entry opens (its first row, then a right click to leave
// it); a walk answers the screens of its editor in Editor().
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/ProgramServices.h"
#include "frame/FrameStep.h"
#include "frame/GameFlow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/MenuHost.h"
#include "startup/screens/StartupTitle.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListBox.h"

namespace programwalk {

class TitleEditWalk : public ::testing::Test {
protected:
    // The folder's name and the edit menu's button of the walk's entry.
    TitleEditWalk(const char* folder, int32_t editButton) : folder_(folder), editButton_(editButton) {}

    void SetUp() override {
        root_ = StartProgramInFolders(folder_);
        ASSERT_EQ(RunStartup(), 0);
        started_ = true;
        ShowFirstScreen();
    }
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        if (started_) {
            StopProgramServices();
            RunShutdown();
        }
        platform::Stop();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Runs the program until the quit entry ends it (or the frame limit does).
    void Walk() {
        SetQuitAfterFrames(kFrameLimit);
        ResetMessagePump();
        person_.answers = {true};  // quit: yes
        SetFrameSlot(FrameSlot::PeerToPeer, &TitleEditWalk::Frame, this);
        ASSERT_EQ(StartUpGame(), 0);
        RunGameMain();
    }
    // What every such walk has done once the program has ended.
    void ExpectTheWayInAndOut() const {
        EXPECT_LT(frames_, kFrameLimit) << "the program ended by the quit entry, not by the frame limit";
        EXPECT_EQ(hostVisits_, 2);
        EXPECT_EQ(editMenuVisits_, 2);
        EXPECT_EQ(listVisits_, 2) << "the list before and after the editor";
    }

    // The walk's own screens over the list: answers whether it took the modal view.
    virtual bool Editor(CView* modal) = 0;

    void Press(const CView& v) {
        ScriptedPerson::Click(v);
        settle_ = 0;
    }

    static constexpr int kFrameLimit = 30000;
    std::filesystem::path root_;
    ScriptedPerson person_;
    int frames_ = 0;
    int hostVisits_ = 0, editMenuVisits_ = 0, listVisits_ = 0;

private:
    static void Frame(void* user, uint32_t) { static_cast<TitleEditWalk*>(user)->Script(); }

    // The modal view once it has settled and nothing was done on it in the last 60 frames.
    CView* Settled() {
        ++frames_;
        platform::AdvanceVirtualClock(16);
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        if (modal != current_) {
            current_ = modal;
            settle_ = 0;
        }
        if (++settle_ < 60) return nullptr;
        return modal;
    }
    void Script() {
        if (person_.AnswerWaits()) {
            platform::AdvanceVirtualClock(16);
            return;
        }
        CView* modal = Settled();
        if (!modal) return;
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            ScriptedPerson::ClickAt({400, 300});
            settle_ = 0;
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            Press(host->View().Entry(hostVisits_ == 0 ? kEditEntry : kQuitEntry));
            ++hostVisits_;
        } else if (auto* menu = dynamic_cast<CStartupButtonMenuDialog*>(modal)) {
            if (menu->Fade().IsRunning() || menu->FadingOut()) return;
            if (std::string(menu->Layout().name) != "edit") return;
            if (editMenuVisits_++ == 0)
                Press(menu->Button(editButton_));
            else if (CVexorNarButton* b = menu->StandardButton(CStartupBaseDialog::kSecond))
                Press(*b);
        } else if (Editor(modal)) {
        } else if (auto* list = dynamic_cast<CListBox*>(GetListContextHolder().ActiveListWindow())) {
            const VxRect r = list->ListRectOnScreen();
            const VxPoint row{r.x + 40, r.y + list->LineHeight() / 2};
            if (listVisits_++ == 0) {
                ScriptedPerson::ClickAt(row);
            } else {
                auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
                platform::Event e;
                e.type = platform::EventType::MouseDown, e.x = row.x, e.y = row.y,
                e.button = platform::MouseButton::Right;
                video->InjectEventAt(platform::NowMs(), e);
                e.type = platform::EventType::MouseUp;
                video->InjectEventAt(platform::NowMs() + 48, e);
            }
            settle_ = 0;
        }
    }

    static constexpr int32_t kEditEntry = 3, kQuitEntry = 5;
    const char* folder_;
    int32_t editButton_;
    bool started_ = false;
    CView* current_ = nullptr;
    int settle_ = 0;
};

}  // namespace programwalk
