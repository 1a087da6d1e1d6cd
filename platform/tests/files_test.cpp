#include "platform/files.h"
#include "platform/journal.h"
#include "platform/paths.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>

using testsupport::TempDir;

TEST(Files, ReadsWholeLinesOfAnyLength) {
    TempDir dir;
    std::string longLine(5000, 'a');
    testsupport::writeFile(dir.path() / "t.txt", "one\r\n" + longLine + "\nthree\r\r\nlast");
    std::FILE* f = plat::openFile(dir.folder() + "t.txt", "rb");
    ASSERT_NE(f, nullptr);
    std::string line;
    bool nl = false;
    std::vector<std::string> lines;
    while (plat::readLine(f, line, &nl)) lines.push_back(line);
    std::fclose(f);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], "three\r");
    EXPECT_EQ(lines[3], "last");
    EXPECT_FALSE(nl);
    // The same bytes held in memory split into the same lines.
    std::string bytes = testsupport::readFile(dir.path() / "t.txt");
    std::vector<std::string_view> split = plat::splitLines(bytes);
    EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), lines);
    EXPECT_EQ(plat::splitLines("a\n\nb\n").size(), 3u); // an empty line counts, nothing after the last LF
    // One CR before the end is removed, a lone CR inside a line kept.
    EXPECT_EQ(plat::splitLines("a\r\r\n\nc\r"), (std::vector<std::string_view>{"a\r", "", "c"}));
    EXPECT_TRUE(plat::splitLines("").empty());
}

// The bounded readers: lines split as readLine splits them, each cut to
// its limit; a head of a file and no more.
TEST(Files, BoundedReadersKeepTheirLimit) {
    TempDir dir;
    // Lines of 7 bytes and less are whole; the CR of "cut\r" is a line end's
    // even when the line fills the limit; a longer line keeps 7 bytes.
    const std::string bytes = "one\r\nabcdefg\r\n" + std::string(70000, 'x') + "\r\n\r\nlast\r\r";
    testsupport::writeFile(dir.path() / "t.txt", bytes);
    const std::vector<std::string> whole = {"one", "abcdefg", "xxxxxxx", "", "last\r"};
    auto linesOf = [](plat::LineReader& in) {
        std::vector<std::string> lines;
        std::vector<bool> cut;
        std::string_view line;
        while (in.next(line)) lines.emplace_back(line), cut.push_back(in.cut());
        EXPECT_EQ(cut, (std::vector<bool>{false, false, true, false, false}));
        return lines;
    };
    plat::LineReader file(dir.folder() + "t.txt", 7);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(linesOf(file), whole);
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.position(), bytes.size());
    plat::LineReader memory = plat::LineReader::overBytes(bytes, 7);
    EXPECT_EQ(linesOf(memory), whole);
    EXPECT_FALSE(plat::LineReader(dir.folder() + "none.txt", 7).isOpen());
    // A folder opens but cannot be read.
    plat::LineReader folder(dir.folder(), 7);
    std::string_view line;
    EXPECT_FALSE(folder.next(line));
    EXPECT_TRUE(folder.failed());

    EXPECT_EQ(plat::readFileHead(dir.folder() + "t.txt", 5), "one\r\n");
    EXPECT_EQ(plat::readFileHead(dir.folder() + "t.txt", 1 << 20), bytes);
    EXPECT_FALSE(plat::readFileHead(dir.folder() + "none.txt", 5));
}

// A whole read with a bound takes a file of the bound's size and refuses,
// unread, one byte more.
TEST(Files, BoundedWholeReadRefusesLargerFiles) {
    TempDir dir;
    const std::string path = dir.folder() + "big.dat";
    testsupport::writeHeadAndHole(dir.path() / "big.dat", "head", 5 << 20);
    std::optional<std::string> bytes = plat::readWholeFile(path, 5 << 20);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 5242880u);
    EXPECT_EQ(bytes->substr(0, 5), std::string("head\0", 5));
    EXPECT_FALSE(plat::readWholeFile(path, (5 << 20) - 1));
    std::optional<long> grew = testsupport::peakGrowthKb([&] { EXPECT_FALSE(plat::readWholeFile(path, 4)); });
    if (grew) {
        EXPECT_LT(*grew, 1024);
    }
    EXPECT_FALSE(plat::readWholeFile(dir.folder() + "none.dat", 5 << 20));
}

TEST(Files, WildcardsMatchCharactersIgnoringAsciiCase) {
    EXPECT_TRUE(plat::wildcardMatch("*.msg", "PLAY_ANA.MSG"));
    EXPECT_TRUE(plat::wildcardMatch("*.*", "noext"));
    EXPECT_TRUE(plat::wildcardMatch("a?c", testsupport::sj("aあc")));
    EXPECT_FALSE(plat::wildcardMatch("a?c", testsupport::sj("aああc")));
    EXPECT_FALSE(plat::wildcardMatch("*.msg", "a.msgx"));
    EXPECT_TRUE(plat::wildcardMatch("VLCNF*", "vlcnfABC123"));
}

TEST(Files, ListingsAreSortedAndFiltered) {
    TempDir dir;
    for (const char* n : {"b.dat", "A.DAT", "c.txt"}) testsupport::writeFile(dir.path() / n, "");
    std::filesystem::create_directory(dir.path() / "sub.dat");
    EXPECT_EQ(plat::listFolder(dir.folder(), "*.dat"), (std::vector<std::string>{"A.DAT", "b.dat"}));
    EXPECT_EQ(plat::listFolder(dir.folder(), "*.dat", true),
              (std::vector<std::string>{"A.DAT", "b.dat", "sub.dat"}));
}

TEST(Files, UniqueNamesAreExclusiveAndCaseDistinct) {
    TempDir dir;
    std::set<std::string> upper;
    for (int i = 0; i < 50; ++i) {
        auto name = plat::createUniqueFile(dir.folder(), "VLCNF", 6);
        ASSERT_TRUE(name);
        ASSERT_EQ(name->size(), 11u);
        EXPECT_EQ(name->substr(0, 5), "VLCNF");
        EXPECT_TRUE(upper.insert(*name).second);
        EXPECT_EQ(std::filesystem::file_size(dir.path() / *name), 0u);
    }
    EXPECT_FALSE(plat::createUniqueFile(dir.folder() + "missing/", "VLCNF", 6));
}

TEST(Files, SameFileMeansOneDeviceAndInode) {
    TempDir dir;
    namespace fs = std::filesystem;
    testsupport::writeFile(dir.path() / "Ak.dat", "a");
    testsupport::writeFile(dir.path() / "copy.dat", "a");
    fs::create_hard_link(dir.path() / "Ak.dat", dir.path() / "link.dat");
    fs::create_directory(dir.path() / "Sub");
    EXPECT_TRUE(plat::sameFile(dir.folder() + "Ak.dat", dir.folder() + "link.dat"));
    EXPECT_TRUE(plat::sameFile(dir.folder() + "ak.DAT", dir.folder() + "Ak.dat")); // found ignoring case
    EXPECT_TRUE(plat::sameFile(dir.folder() + "sub\\.", dir.folder() + "Sub"));
    EXPECT_FALSE(plat::sameFile(dir.folder() + "Ak.dat", dir.folder() + "copy.dat"));
    EXPECT_FALSE(plat::sameFile(dir.folder() + "none.dat", dir.folder() + "none.dat"));
}

TEST(Files, AtomicRewriteKeepsTheOldFileOnFailure) {
    TempDir dir;
    std::string path = dir.folder() + "ak.dat";
    ASSERT_TRUE(plat::writeWholeFileAtomic(path, "old content"));
    plat::setAtomicWriteFault(3);
    EXPECT_FALSE(plat::writeWholeFileAtomic(path, "new content"));
    plat::setAtomicWriteFault(-1);
    EXPECT_EQ(testsupport::readFile(path), "old content");
    {
        plat::AtomicFile f(path);
        ASSERT_TRUE(f.isOpen());
        f.write("never committed");
    }
    EXPECT_EQ(testsupport::readFile(path), "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    ASSERT_TRUE(plat::writeWholeFileAtomic(path, "new"));
    EXPECT_EQ(testsupport::readFile(path), "new");
}

// A rewrite far longer than the bytes a file gathers before it writes them
// arrives whole, also in small writes over a longer file; a disk that fills
// in its second megabyte leaves the old file.
TEST(Files, LongRewritesArriveWholeOrNotAtAll) {
    TempDir dir;
    std::string path = dir.folder() + "big.da1";
    std::string big(3 << 20, 'x');
    for (size_t k = 0; k < big.size(); k += 4096) big[k] = static_cast<char>('a' + k / 4096 % 26);
    ASSERT_TRUE(plat::writeWholeFileAtomic(path, big + "tail"));
    ASSERT_TRUE(plat::writeWholeFileAtomic(path, big));
    EXPECT_EQ(testsupport::readFile(path), big);
    EXPECT_EQ(plat::readWholeFile(path), big);
    {
        plat::AtomicFile f(path);
        for (size_t k = 0; k < 1000; ++k) ASSERT_TRUE(f.write(std::string_view(big).substr(k * 1000, 1000)));
        ASSERT_TRUE(f.commit());
        EXPECT_EQ(testsupport::readFile(path), big.substr(0, 1000000));
    }
    plat::setAtomicWriteFault(1500000);
    {
        plat::AtomicFile f(path);
        EXPECT_FALSE(f.write(big) && f.commit());
    }
    plat::setAtomicWriteFault(-1);
    EXPECT_EQ(testsupport::readFile(path), big.substr(0, 1000000));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, AnAppendLandsWholeOrNotAtAll) {
    TempDir dir;
    std::string path = dir.folder() + "digest.mom";
    testsupport::writeFile(path, "ab");
    auto append = [&](std::string_view bytes, bool fresh, long long fault) {
        plat::AppendFile f(path, fresh);
        f.write(bytes);
        plat::setAtomicWriteFault(fault);
        bool ok = f.commit();
        plat::setAtomicWriteFault(-1);
        return ok;
    };
    EXPECT_TRUE(append("cd", false, -1));
    EXPECT_EQ(testsupport::readFile(path), "abcd");
    // One byte of "ef" reaches the disk, then it is full: cut back to 4.
    EXPECT_FALSE(append("ef", false, 1));
    EXPECT_EQ(testsupport::readFile(path), "abcd");
    EXPECT_TRUE(append("new", true, -1));
    EXPECT_EQ(testsupport::readFile(path), "new");
    // A file made anew that fails is not left behind, nor is one the open
    // created and nobody committed.
    EXPECT_FALSE(append("again", true, 2));
    EXPECT_FALSE(std::filesystem::exists(path));
    { plat::AppendFile f(path, false); }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The program folder of a test, given back when it ends.
struct ProgramFolderOf {
    explicit ProgramFolderOf(const std::string& folder) { plat::setProgramFolder(folder); }
    ~ProgramFolderOf() {
        plat::releaseJournalRecords();
        plat::setProgramFolder(saved);
    }
    std::string saved = plat::programFolder();
};

TEST(Files, DeferredFilesArePutInPlaceAtOnceAndSyncedTogether) {
    TempDir dir;
    ProgramFolderOf programFolder(dir.folder());
    plat::syncDeferredWrites();
    ASSERT_FALSE(plat::deferredWritesPending());
    auto deferred = [](const std::string& path, std::string_view bytes) {
        plat::Journal j;
        auto file = j.makeFile(path, bytes, plat::Durability::Deferred);
        return file && j.place(*file, plat::Durability::Deferred) && j.commit();
    };
    std::string path = dir.folder() + "x.da1";
    ASSERT_TRUE(deferred(path, "AK"));
    EXPECT_EQ(testsupport::readFile(path), "AK"); // readable before the sync
    EXPECT_TRUE(plat::deferredWritesPending());
    EXPECT_TRUE(plat::syncDeferredWrites());
    EXPECT_FALSE(plat::deferredWritesPending());
    // A folder removed before the sync is passed over.
    std::filesystem::create_directory(dir.path() / "gone");
    ASSERT_TRUE(deferred(dir.folder() + "gone/z", "z"));
    std::filesystem::remove_all(dir.path() / "gone");
    EXPECT_TRUE(plat::syncDeferredWrites());
}

// The event's sync holds a batch of files open at once; a process near its
// limit of open files still syncs every one of them, a few at a time.
TEST(Files, DeferredSyncWithFewDescriptorsLeftSyncsEveryFile) {
    TempDir dir;
    namespace fs = std::filesystem;
    plat::syncDeferredWrites();
    std::set<int> used;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd"))
        used.insert(std::stoi(e.path().filename().string()));
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    // Eight free descriptors below the new limit, and more files than that.
    const int limit = *used.rbegin() + 1 + 8;
    const int free = limit - static_cast<int>(used.size()) + 1; // the iterator's own was counted
    ASSERT_LT(static_cast<rlim_t>(limit), before.rlim_cur);
    for (int i = 0; i < free + 20; ++i) {
        const std::string name = std::to_string(i) + ".da1";
        ASSERT_TRUE(plat::writeWholeFileAtomic(dir.folder() + name, "AK"));
        plat::noteDeferredWrite((dir.path() / name).string());
    }
    struct rlimit few = before;
    few.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    const bool synced = plat::syncDeferredWrites();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_TRUE(synced);
    EXPECT_FALSE(plat::deferredWritesPending());
}

// The temporary files of a journal carry a name of their own form, which
// names merely like it (a user's) do not have.
TEST(Files, TempFileNamesAreThoseOfTheJournals) {
    TempDir dir;
    ProgramFolderOf programFolder(dir.folder());
    plat::Journal j;
    auto temp = j.makeFile(dir.folder() + "a.da1", "new", plat::Durability::Deferred);
    ASSERT_TRUE(temp);
    const std::string name = std::filesystem::path(temp->OsPath).filename().string();
    EXPECT_TRUE(plat::isTempFileName(name)) << name;
    EXPECT_TRUE(plat::isTempFileName(".vell-tmp-aZ09xQ"));
    for (const char* name :
         {".vell-tmp-aZ09x", ".vell-tmp-aZ09xQ7", ".vell-tmp-aZ09x.", ".vell-tmp-notes", ".vell-tmp-aZ0.txt",
          "vell-tmp-aZ09xQ", ".VELL-TMP-aZ09xQ", "x.vell-tmp-aZ09xQ", ".vell-tmp-"})
        EXPECT_FALSE(plat::isTempFileName(name)) << name;
    EXPECT_TRUE(j.rollBack());
}


// The writers tell the folder index what they create and remove, so a
// folder only this program fills is never read again for a look-up that
// ignores case (the folder's time is set back first, so that every change
// below shows in it).
TEST(Files, WritersKeepTheFolderIndexCurrent) {
    TempDir dir;
    namespace fs = std::filesystem;
    const std::string folder = dir.folder();
    testsupport::writeFile(dir.path() / "Seen.txt", "s");
    fs::last_write_time(dir.path(), fs::last_write_time(dir.path()) - std::chrono::hours(1));
    ASSERT_EQ(*plat::toOsPath(folder + "seen.TXT"), folder + "Seen.txt");
    const uint64_t reads = plat::folderIndexReads();
    {
        plat::AppendFile digest(folder + "Digest.mom", false);
        digest.write("d");
        ASSERT_TRUE(digest.commit());
        plat::AppendFile failed(folder + "Failed.mom", true);
        failed.write("f");
        plat::setAtomicWriteFault(0);
        EXPECT_FALSE(failed.commit());
        plat::setAtomicWriteFault(-1);
        plat::AppendFile never(folder + "Never.mom", false);
        plat::AtomicFile dropped(folder + "Dropped.dat");
        dropped.write("x");
        dropped.abandon();
        plat::AtomicFile refused(folder + "Refused.dat");
        plat::setAtomicWriteFault(0);
        refused.write("x");
        plat::setAtomicWriteFault(-1);
        EXPECT_FALSE(refused.commit());
    }
    EXPECT_EQ(*plat::toOsPath(folder + "digest.MOM"), folder + "Digest.mom");
    EXPECT_EQ(*plat::toOsPath(folder + "never.MOM"), folder + "never.MOM"); // gone: as spelled
    EXPECT_EQ(plat::folderIndexReads(), reads);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2); // Seen.txt, Digest.mom
}

TEST(Files, TempFolderIsRemovedWithItsContent) {
    std::string p;
    {
        plat::TempFolder t;
        ASSERT_TRUE(t.ok());
        p = t.osPath();
        testsupport::writeFile(p + "/x", "1");
    }
    EXPECT_FALSE(std::filesystem::exists(p));
}
