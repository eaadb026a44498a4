/*
 * Checks that a callback list tells its members about adding, removal, frames, pauses and resumes
 * in the order they joined, even when a member changes the list in mid-frame. Each probe writes
 * its name and the event to a shared log, so a test can compare the whole sequence of calls at
 * once. List and callback know each other, and the destruction of either must undo the link.
 */
#include "frame/Callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Probe : CCallbackBase {
    explicit Probe(std::string n, std::vector<std::string>* log) : name(std::move(n)), log(log) {}
    void OnAdd() override { log->push_back(name + ".add"); }
    void OnRemove() override { log->push_back(name + ".remove"); }
    // The entry is written before the probe acts, so "a.frame1" stands before the "b.remove" it
    // causes.
    void OnFrame(uint32_t ms) override {
        log->push_back(name + ".frame" + std::to_string(ms));
        if (removeSelf) GetList()->Remove(this);
        if (removeOther) GetList()->Remove(removeOther);
        if (addOther) GetList()->Add(addOther);
    }
    void OnPause() override { log->push_back(name + ".pause"); }
    void OnResume() override { log->push_back(name + ".resume"); }
    std::string name;
    std::vector<std::string>* log;
    bool removeSelf = false;
    CCallbackBase* removeOther = nullptr;
    CCallbackBase* addOther = nullptr;
};

using Log = std::vector<std::string>;

TEST(FrameCallbackList, AddRemoveNotifyAndFrameOrder) {
    Log log;
    CCallbackList list;
    Probe a("a", &log), b("b", &log);
    // The static forms take their arguments in opposite orders: Add wants the list first, Remove
    // the callback.
    EXPECT_TRUE(CCallbackList::Add(&list, &a));
    EXPECT_TRUE(list.Add(&b));
    list.RunFrame(16);
    EXPECT_TRUE(CCallbackList::Remove(&a, &list));
    EXPECT_FALSE(list.Remove(&a)) << "not listed any more";
    list.RunFrame(5);
    EXPECT_EQ(log, (Log{"a.add", "b.add", "a.frame16", "b.frame16", "a.remove", "b.frame5"}));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_FALSE(CCallbackList::Add(nullptr, &a));
}

TEST(FrameCallbackList, PauseAndResumeReachEveryCallback) {
    Log log;
    CCallbackList list;
    Probe a("a", &log), b("b", &log);
    list.Add(&a);
    list.Add(&b);
    log.clear();
    list.PauseAll();
    list.ResumeAll();
    EXPECT_EQ(log, (Log{"a.pause", "b.pause", "a.resume", "b.resume"}));
}

TEST(FrameCallbackList, RemovalDuringAFrame) {
    Log log;
    CCallbackList list;
    Probe a("a", &log), b("b", &log), c("c", &log);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    a.removeOther = &b;  // b is removed before it is reached: it must not run
    c.removeSelf = true;
    log.clear();
    list.RunFrame(1);
    // Taking out b must not make the frame skip c, which comes after it, and c may remove itself
    // while it is being run.
    EXPECT_EQ(log, (Log{"a.frame1", "b.remove", "c.frame1", "c.remove"}));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_TRUE(list.Contains(&a));
}

TEST(FrameCallbackList, AddedDuringAFrameRunsFromTheNextFrame) {
    Log log;
    CCallbackList list;
    Probe a("a", &log), b("b", &log);
    list.Add(&a);
    a.addOther = &b;
    log.clear();
    list.RunFrame(1);
    // Otherwise a would add b again in the second frame.
    a.addOther = nullptr;
    list.RunFrame(2);
    EXPECT_EQ(log, (Log{"a.frame1", "b.add", "a.frame2", "b.frame2"}));
}

TEST(FrameCallbackList, DestroyedCallbackLeavesTheListAndListDestructionUnlinks) {
    Log log;
    Probe survivor("s", &log);
    {
        CCallbackList list;
        {
            // Probe has no destructor of its own, so the base class has to take the object off the
            // list.
            Probe temp("t", &log);
            list.Add(&temp);
        }  // destroyed while listed
        EXPECT_EQ(list.Count(), 0u);
        list.RunFrame(1);  // must not touch the destroyed object
        list.Add(&survivor);
    }
    EXPECT_EQ(survivor.GetList(), nullptr);
    EXPECT_EQ(log.back(), "s.remove");
}

TEST(FrameCallbackList, MovingBetweenLists) {
    Log log;
    CCallbackList one, two;
    Probe a("a", &log);
    one.Add(&a);
    two.Add(&a);
    EXPECT_FALSE(one.Contains(&a));
    EXPECT_TRUE(two.Contains(&a));
    // A callback is in one list at most: the second Add first removes it from the old list, which
    // gives the "a.remove" in the middle.
    EXPECT_EQ(log, (Log{"a.add", "a.remove", "a.add"}));
}

TEST(FrameCallbackList, GlobalListLifecycle) {
    // Starts from no list, whatever ran before. The same call at the end destroys the list while a
    // is still in it, and a must be told.
    CreateCallbackList(false);
    EXPECT_EQ(GetCallbackList(), nullptr);
    PauseFrameCallbacks();  // nothing happens without the list
    CreateCallbackList(true);
    ASSERT_NE(GetCallbackList(), nullptr);
    Log log;
    Probe a("a", &log);
    GetCallbackList()->Add(&a);
    PauseFrameCallbacks();
    ResumeFrameCallbacks();
    CreateCallbackList(false);
    EXPECT_EQ(log, (Log{"a.add", "a.pause", "a.resume", "a.remove"}));
    EXPECT_EQ(a.GetList(), nullptr);
}

}  // namespace
