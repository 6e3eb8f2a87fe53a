#include "ResultLock.h"
#include "ResultLockFile.h"
#include "Processes.h"
#include "TempDir.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;

std::string Text(const String& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool SameRecord(const TRunRecord& a, const TRunRecord& b) {
    return a.Aside == b.Aside && a.AsideFile == b.AsideFile && a.Saved == b.Saved;
}

}  // namespace

// A name may hold any character, and bytes after a record are the tail of
// a longer one before it.
TEST(ResultLockTest, RecordsReadBackAsWritten) {
    const TRunRecord record{"all\n.doc.old-2", {true, 2049, 1234567}, true};
    EXPECT_TRUE(SameRecord(ParseRecord(RecordText(record)), record));
    EXPECT_TRUE(SameRecord(ParseRecord(RecordText(record) + "-3 and more"), record));
    EXPECT_TRUE(ParseRecord("a user's own text").Aside.empty());
    EXPECT_TRUE(RecordText({}).empty());
}

// Another process holds the lock: it is busy, and the file is no document
// of the folder's scan. Once that process is gone, however it went, the
// lock is free, and what it left recorded is read.
TEST(ResultLockTest, ALiveHolderExcludesAndAnEndedOneLeavesItsRecord) {
    const TempDir dir;
    const String result = dir.Folder() + "all.doc";
    const TRunRecord left{"all.doc.old", {true, 1, 2}, false};
    const String lockFile = ResultLockPath(result);
    dir.Write(lockFile.substr(dir.Folder().size()), RecordText(left));
    // One process holds it: the shell locks its descriptor and becomes sleep.
    const String ready = dir.Folder() + "held";
    TChildProcess holder({"sh", "-c", "exec 9<>\"$0\" && flock 9 && : >\"$1\" && exec sleep 60", lockFile, ready},
                         {"PATH=/usr/bin:/bin"});
    ASSERT_TRUE(Eventually([&] { return FileExists(ready); }));
    EXPECT_EQ(LockResult(result), nullptr);
    TSearchRec found;
    EXPECT_NE(FindFirst(dir.Folder() + "*.doc", faHidden | faArchive, found), 0) << found.Name;

    kill(holder.Pid(), SIGKILL);
    ASSERT_TRUE(holder.Wait(5s).has_value());
    std::unique_ptr<TResultLock> lock = LockResult(result);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(SameRecord(lock->Left(), left));
    lock.reset();
    EXPECT_FALSE(FileExists(lockFile)) << "the lock goes with its holder's end";
}

// What a run left is settled from its record: the earlier result back in
// its place when no new one was written, gone once one was; a file under
// the aside name that is not the one the run moved there stays, and so
// does the result.
TEST(ResultLockTest, SettlingTouchesOnlyTheFileTheRunMovedAside) {
    struct Case {
        const char* title;
        bool saved, replacedAside;
        const char *result, *aside;  // afterwards; nullptr: no such file
    };
    for (const Case& c : {Case{"unsaved", false, false, "earlier", nullptr},
                          Case{"saved", true, false, "new", nullptr},
                          Case{"unsaved, aside replaced", false, true, "new", "another's"},
                          Case{"saved, aside replaced", true, true, "new", "another's"}}) {
        SCOPED_TRACE(c.title);
        const TempDir dir;
        const String result = dir.Folder() + "all.doc", aside = result + ".old";
        dir.Write("all.doc.old", "earlier");
        const TRunRecord record{"all.doc.old", FileIdentity(aside), c.saved};
        // Made while the aside file lives, so that it cannot reuse its inode.
        if (c.replacedAside) std::filesystem::rename(dir.Write("other", "another's"), aside);
        dir.Write("all.doc", "new");
        SettleRun(result, record);
        EXPECT_EQ(Text(result), c.result);
        if (c.aside)
            EXPECT_EQ(Text(aside), c.aside);
        else
            EXPECT_FALSE(FileExists(aside));
    }
}
