// One process at a time owns a data folder; the lock goes with its owner however the owner ends.
#include "platform/DataFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mb {
namespace {

namespace fs = std::filesystem;

class FolderLockTest : public testing::Test {
protected:
    test::TempFolder tmp_{"mb-lock"};
    // Refers into tmp_, so it must be declared after it: members are initialised in declaration
    // order.
    const fs::path& root_ = tmp_.path();
};

TEST_F(FolderLockTest, ASecondOwnerIsRefusedUntilTheFirstLetsGo) {
    const fs::path folder = root_ / "a" / "moonbrook";
    // Neither "a" nor "moonbrook" exists yet; Acquire creates the whole path.
    FolderLock::Result first = FolderLock::Acquire(folder);
    ASSERT_TRUE(first.lock) << first.why;
    EXPECT_TRUE(fs::is_directory(folder));

    // The refusal holds even within one process, so the reason names this process's own id as the
    // holder.
    FolderLock::Result second = FolderLock::Acquire(folder);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.busy);
    EXPECT_NE(second.why.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << second.why;
    EXPECT_NE(second.why.find(folder.string()), std::string::npos) << second.why;

    // Another folder is another owner's business.
    EXPECT_TRUE(FolderLock::Acquire(root_ / "b").lock);

    first.lock.reset();
    EXPECT_TRUE(FolderLock::Acquire(folder).lock);
}

TEST_F(FolderLockTest, AKilledOwnerLeavesTheFolderFree) {
    // The child reports over this pipe once it has tried the lock; without it the parent could ask
    // too early and take the folder itself.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Has to stay in scope while the child pauses, since dropping the result would release the
        // lock.
        FolderLock::Result held = FolderLock::Acquire(root_);
        const char ok = held.lock ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    FolderLock::Result whileHeld = FolderLock::Acquire(root_);
    EXPECT_TRUE(whileHeld.busy);
    EXPECT_NE(whileHeld.why.find("(process " + std::to_string(pid) + ")"), std::string::npos)
        << whileHeld.why;

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL lets no destructor run, so the release cannot depend on the owner's code; waitpid
    // above makes sure the process is gone first.
    EXPECT_TRUE(FolderLock::Acquire(root_).lock);
}

TEST_F(FolderLockTest, AFolderThatCannotBeMadeIsNotBusy) {
    std::ofstream(root_ / "file") << "x";
    // A regular file stands where a parent folder is needed. The busy flag separates this failure
    // from a folder held by another owner.
    FolderLock::Result r = FolderLock::Acquire(root_ / "file" / "moonbrook");
    EXPECT_FALSE(r.lock);
    EXPECT_FALSE(r.busy);
    EXPECT_NE(r.why.find("cannot open"), std::string::npos) << r.why;
}

} // namespace
} // namespace mb
