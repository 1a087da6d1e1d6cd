// The rollback journal: a set of file changes lands whole or not at all,
// whichever file call fails, and whenever the program is killed the next
// start gives every older file its name back (or finishes a committed set)
// and leaves no temporary file and no record behind.
#include "platform/fileops.h"
#include "platform/files.h"
#include "platform/journal.h"
#include "platform/paths.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using Files = std::map<std::string, std::string>;

// Every file below `root`, by its path relative to it.
Files snapshot(const fs::path& root) {
    Files files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = readFile(e.path());
    return files;
}

// A results folder holding an older log, an older table and a digest that
// the set appends to.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "data");
        fs::create_directories(dir.path() / "res");
        saved = plat::programFolder();
        plat::setProgramFolder(dir.folder() + "data/");
        writeFile(dir.path() / "res/m.txt", "old log");
        writeFile(dir.path() / "res/digest.mom", "first record\r\n");
        writeFile(dir.path() / "res/T.txt", "old table");
    }
    void TearDown() override {
        plat::fileops::setFault(plat::fileops::FaultKind::None, 0);
        plat::setFolderFault(false);
        plat::releaseJournalRecords();
        plat::setProgramFolder(saved);
    }
    std::string res(const char* name) const { return dir.folder() + "res/" + name; }

    // One set: a new log over the older one, a new file, the digest
    // appended to, the table rewritten; committed when every step went well,
    // else rolled back. Whether it was committed.
    bool playSet() {
        plat::Journal j;
        std::FILE* stream = nullptr;
        auto log = j.makeFile(res("m.txt"), &stream);
        bool ok = log && plat::writeToStream(stream, "new log");
        if (stream) ok = std::fclose(stream) == 0 && ok;
        auto fresh = ok ? j.makeFile(res("m.htm"), "new htm", plat::Durability::Deferred) : std::nullopt;
        ok = ok && fresh && j.noteAppend(res("digest.mom")).has_value();
        if (ok) {
            std::FILE* d = plat::openFile(res("digest.mom"), "ab");
            ok = d && plat::writeToStream(d, "second record\r\n");
            if (d) ok = std::fclose(d) == 0 && ok;
        }
        auto table = ok ? j.makeFile(res("T.txt"), "new table", plat::Durability::Immediate) : std::nullopt;
        ok = ok && table && j.place(*log) && j.place(*fresh, plat::Durability::Deferred) && j.place(*table);
        if (ok && j.commit()) return true;
        j.rollBack();
        return false;
    }

    Files before() const {
        Files f = snapshot(dir.path() / "res");
        return f;
    }
    Files after() const {
        return {{"m.txt", "new log"},
                {"m.htm", "new htm"},
                {"digest.mom", "first record\r\nsecond record\r\n"},
                {"T.txt", "new table"}};
    }
    bool recordsLeft() const {
        // A record that notes anything: one free for the next journal holds
        // nothing before its end mark.
        for (const auto& e : fs::directory_iterator(plat::dataFolderOsPath() + "Temp")) {
            const std::string bytes = readFile(e.path());
            if (e.path().filename().string().rfind("journal-", 0) == 0 && !bytes.empty() &&
                !bytes.starts_with("E\n"))
                return true;
        }
        return false;
    }

    TempDir dir;
    std::string saved;
};

TEST_F(JournalTest, ASetLandsWholeOrNotAtAllWhicheverCallFails) {
    const Files old = before();
    plat::fileops::setFault(plat::fileops::FaultKind::None, 0);
    ASSERT_TRUE(playSet());
    const long calls = plat::fileops::calls();
    ASSERT_GT(calls, 10);
    EXPECT_EQ(snapshot(dir.path() / "res"), after());
    for (long n = 1; n <= calls; ++n) {
        fs::remove_all(dir.path() / "res");
        fs::create_directories(dir.path() / "res");
        for (const auto& [name, bytes] : old) writeFile(dir.path() / "res" / name, bytes);
        plat::fileops::setFault(plat::fileops::FaultKind::Fail, n);
        const bool committed = playSet();
        // The failing kind of call fails on through the rollback too (a
        // folder that turned read-only): what it kept is finished at the
        // next start, once the folder lets go.
        plat::fileops::setFault(plat::fileops::FaultKind::None, 0);
        EXPECT_TRUE(plat::recoverJournals()) << "call " << n;
        EXPECT_EQ(snapshot(dir.path() / "res"), committed ? after() : old) << "call " << n;
        EXPECT_FALSE(recordsLeft()) << "call " << n;
    }
}

// Killed just before each call of the set, then started again: the older
// files all have their names, or the whole new set does; no temporary
// file and no record stays, and the recovery itself may be killed at any
// of its calls and run again.
TEST_F(JournalTest, AProgramKilledAtAnyCallIsUndoneAtTheNextStart) {
    const Files old = before();
    auto reset = [&] {
        fs::remove_all(dir.path() / "res");
        fs::create_directories(dir.path() / "res");
        for (const auto& [name, bytes] : old) writeFile(dir.path() / "res" / name, bytes);
    };
    auto killedAt = [&](long n, bool recovering) {
        // The child makes records of its own (a record this process holds
        // would stay locked for the recovery).
        plat::releaseJournalRecords();
        pid_t child = ::fork();
        if (child == 0) {
            plat::fileops::setFault(plat::fileops::FaultKind::Kill, n);
            if (recovering)
                plat::recoverJournals();
            else
                playSet();
            _exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    };
    int killed = 0;
    for (long n = 1;; ++n) {
        reset();
        if (!killedAt(n, false)) break; // the set ended before call n
        ++killed;
        // The recovery killed at each of its calls in turn, then whole.
        for (long r = 1; killedAt(r, true); ++r) {
        }
        EXPECT_TRUE(plat::recoverJournals()) << "call " << n;
        const Files now = snapshot(dir.path() / "res");
        EXPECT_TRUE(now == old || now == after()) << "call " << n;
        EXPECT_FALSE(recordsLeft()) << "call " << n;
    }
    EXPECT_GT(killed, 10);
}

// A results folder that turned read-only: the rollback writes the older
// table's bytes back in place, cuts the digest back, names the log it could
// not take back, and keeps in its record only what it could not undo,
// which the next start finishes once the folder lets names go again.
TEST_F(JournalTest, AFolderThatRefusesNamesKeepsTheRecordForTheNextStart) {
    plat::Journal j;
    auto table = j.makeFile(res("T.txt"), "new table", plat::Durability::Immediate);
    auto log = j.makeFile(res("n.txt"), "new log", plat::Durability::Immediate);
    ASSERT_TRUE(j.noteAppend(res("digest.mom")));
    testsupport::writeFile(dir.path() / "res/digest.mom", "first record\r\nsecond record\r\n");
    ASSERT_TRUE(table && log && j.place(*table) && j.place(*log));
    plat::setFolderFault(true);
    EXPECT_FALSE(j.rollBack());
    EXPECT_EQ(j.notRestored(), std::vector<std::string>{res("n.txt")});
    EXPECT_EQ(readFile(dir.path() / "res/T.txt"), "old table");
    EXPECT_EQ(readFile(dir.path() / "res/digest.mom"), "first record\r\n");
    // What was undone is not undone again: a record the digest took since
    // stays.
    testsupport::writeFile(dir.path() / "res/digest.mom", "first record\r\nlater record\r\n");
    std::string notRestored;
    EXPECT_FALSE(plat::recoverJournals(&notRestored));
    EXPECT_EQ(notRestored, res("n.txt"));
    plat::setFolderFault(false);
    EXPECT_TRUE(plat::recoverJournals());
    EXPECT_EQ(snapshot(dir.path() / "res"), (Files{{"m.txt", "old log"},
                                                   {"digest.mom", "first record\r\nlater record\r\n"},
                                                   {"T.txt", "old table"}}));
    EXPECT_FALSE(recordsLeft());
}

// A record another live program holds is its own; a folder in the way is
// never moved aside; a file replaced that has another name too (a backup
// made with cp -l) keeps its bytes under that name.
TEST_F(JournalTest, ARecordInUseAndAFolderInTheWayAreLeftAlone) {
    fs::create_hard_link(dir.path() / "res/T.txt", dir.path() / "backup.txt");
    {
        plat::Journal j;
        auto table = j.makeFile(res("T.txt"), "new table", plat::Durability::Immediate);
        ASSERT_TRUE(table && j.place(*table) && j.commit());
    }
    EXPECT_EQ(readFile(dir.path() / "backup.txt"), "old table");
    EXPECT_EQ(readFile(dir.path() / "res/T.txt"), "new table");
    plat::Journal j;
    auto log = j.makeFile(res("m.txt"), "new log", plat::Durability::Immediate);
    ASSERT_TRUE(log && j.place(*log));
    EXPECT_TRUE(plat::recoverJournals());
    EXPECT_EQ(readFile(dir.path() / "res/m.txt"), "new log");
    fs::create_directory(dir.path() / "res/d.txt");
    auto blocked = j.makeFile(res("d.txt"), "x", plat::Durability::Immediate);
    ASSERT_TRUE(blocked);
    EXPECT_FALSE(j.place(*blocked));
    EXPECT_TRUE(fs::is_directory(dir.path() / "res/d.txt"));
    EXPECT_TRUE(j.rollBack());
    EXPECT_EQ(readFile(dir.path() / "res/m.txt"), "old log");
    EXPECT_EQ(snapshot(dir.path() / "res").size(), 3u); // the folder d.txt holds nothing
}

} // namespace
