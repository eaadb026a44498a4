/*
 * Checks that a lock file has one holder at a time: between objects in one process, across a move,
 * and against a forked child. Acquire tells a lock held elsewhere (AlreadyRunning) from a path
 * that cannot be used (Error), and ReadHolderPid gives the process id of the holder, or 0 when the
 * file is missing. Each test works in its own temporary folder.
 */
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"

namespace {

using platform::InstanceLock;
using platform::LockResult;
using platform_test::ScopedEnv;
using platform_test::TempDir;

TEST(InstanceLock, SecondLockFailsUntilTheFirstIsReleased) {
    TempDir tmp;
    const std::string path = tmp / "run/vexorqz.lock";
    InstanceLock first;
    ASSERT_EQ(first.Acquire(path), LockResult::Acquired);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(InstanceLock::ReadHolderPid(path), static_cast<long>(getpid()));

    InstanceLock second;
    // The refusal must also hold inside one process, where a lock owned by the process as a whole
    // would let the second object in.
    EXPECT_EQ(second.Acquire(path), LockResult::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());

    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(second.Acquire(path), LockResult::Acquired);
}

TEST(InstanceLock, DestructionAndMoveKeepOneOwner) {
    TempDir tmp;
    const std::string path = tmp / "a.lock";
    {
        InstanceLock a;
        ASSERT_EQ(a.Acquire(path), LockResult::Acquired);
        InstanceLock b = std::move(a);
        EXPECT_FALSE(a.IsHeld());
        EXPECT_TRUE(b.IsHeld());
        InstanceLock c;
        // Still refused after the move, so the lock changed hands without being released; it
        // becomes free when the block ends.
        EXPECT_EQ(c.Acquire(path), LockResult::AlreadyRunning);
    }
    InstanceLock d;
    EXPECT_EQ(d.Acquire(path), LockResult::Acquired);
}

TEST(InstanceLock, AnotherProcessIsRefusedAndTheLockDiesWithItsHolder) {
    TempDir tmp;
    const std::string path = tmp / "p.lock";
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstanceLock lock;
        char r = lock.Acquire(path) == LockResult::Acquired ? 'y' : 'n';
        if (write(toParent[1], &r, 1) != 1) _exit(2);
        char c;
        // Blocks until the parent writes, which keeps the lock held while the parent tests it.
        if (read(toChild[0], &c, 1) != 1) _exit(3);
        _exit(0);  // no release: the lock must end with the process
    }
    char r = 0;
    ASSERT_EQ(read(toParent[0], &r, 1), 1);
    ASSERT_EQ(r, 'y');
    InstanceLock mine;
    EXPECT_EQ(mine.Acquire(path), LockResult::AlreadyRunning);
    EXPECT_EQ(InstanceLock::ReadHolderPid(path), static_cast<long>(pid));
    char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    // Waiting for the child makes sure it has ended, and its lock with it, before the next
    // attempt.
    waitpid(pid, &status, 0);
    EXPECT_EQ(mine.Acquire(path), LockResult::Acquired);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST(InstanceLock, UnusablePathIsAnError) {
    TempDir tmp;
    platform_test::WriteFile(tmp / "file", "x");
    InstanceLock lock;
    // A regular file stands where a folder is needed, so the path can never be created.
    EXPECT_EQ(lock.Acquire(tmp / "file/sub/x.lock"), LockResult::Error);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(InstanceLock::ReadHolderPid(tmp / "missing.lock"), 0);
}

TEST(InstanceLock, DefaultPathIsInTheRuntimeFolder) {
    TempDir tmp;
    ScopedEnv r("XDG_RUNTIME_DIR", tmp.Path());
    EXPECT_EQ(platform::DefaultInstanceLockPath(), tmp / "vexorqz/vexorqz.lock");
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(), LockResult::Acquired);
}

}  // namespace
