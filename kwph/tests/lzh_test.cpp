// LZH import through liblhasa: good archives pack like the folder they came
// from; paths, links, folders and foreign names are never written; damaged
// members and archives fail; the private folder never stays behind.
#include "kwph/lzh.h"
#include "kwph/pack.h"

#include "lzh_writer.h"
#include "samples.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using kwtest::LzhMember;
using testsupport::readFile;
using testsupport::sj;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Points $TMPDIR at a fresh folder for one test, so leftovers can be seen.
class LzhTest : public ::testing::Test {
protected:
    // Tests are skipped, not failed, in a build without liblhasa.
    void SetUp() override {
        if (!kwp::lzhSupported()) GTEST_SKIP() << "built without liblhasa";
        const char* old = std::getenv("TMPDIR");
        // Remembers whether TMPDIR was set at all, so TearDown can unset it rather than set it to
        // an empty value.
        if (old) oldTmp_ = old;
        hadTmp_ = old != nullptr;
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_)
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    std::string lzh(const std::string& bytes) {
        writeFile(work.path() / "in.lzh", bytes);
        return work.folder() + "in.lzh";
    }
    std::string archive() const { return work.folder() + "out.kwp"; }
    // TMPDIR points here, so an empty folder means no extraction folder was left behind.
    bool tmpIsEmpty() const { return fs::is_empty(tmp.path()); }

    testsupport::TempDir work;
    testsupport::TempDir tmp;
    kwp::Engine engine;

private:
    std::string oldTmp_;
    bool hadTmp_ = false;
};

LzhMember member(const std::string& name, const std::string& data, int level = 0) {
    LzhMember m;
    m.name = name;
    m.data = data;
    m.level = level;
    return m;
}

} // namespace

TEST(LzhCrc, KnownValue) {
    EXPECT_EQ(kwp::lzhCrc16("123456789"), 0xBB3D);
}

TEST_F(LzhTest, ImportPacksLikeTheFolder) {
    const auto s = kwtest::packedSamples();
    // Each sample member is written with different header settings: the default, level 1, and
    // level 1 with a time header.
    LzhMember withTime = member(s[2].name, kwtest::crlfText(s[2].lines), 1);
    withTime.timeHeader = true;
    const std::string in =
        lzh(kwtest::lzhArchive({member(s[0].name, kwtest::crlfText(s[0].lines)),
                                member(s[1].name, kwtest::crlfText(s[1].lines), 1), withTime}));
    ASSERT_TRUE(kwp::lzhToKwp(engine, in, archive(), "lzh", true)) << engine.lastError();
    EXPECT_TRUE(tmpIsEmpty());
    testsupport::TempDir folder;
    kwtest::writeSampleFolder(folder.path());
    ASSERT_TRUE(kwp::pack(engine, folder.folder(), work.folder() + "direct.kwp", "lzh", true));
    // Importing must give the same bytes as packing the sample folder directly with the same
    // comment.
    EXPECT_EQ(readFile(archive()), readFile(work.path() / "direct.kwp"));
}

TEST_F(LzhTest, OnlyPlainMessageFilesAreWritten) {
    testsupport::TempDir dest;
    LzhMember dir = member("sub/", "");
    dir.method = "-lhd-";
    const std::string in = kwtest::lzhArchive(
        {member("../escape.msg", "up"), member("sub/m01a1.msg", "sub"), member("/abs.msg", "abs"),
         member("readme.txt", "txt"), member("toolongnm.msg", "long"), dir, member("PLAY_SYS.MSG", "ok")});
    writeFile(work.path() / "in.lzh", in);
    // A result of 0 is success. Members that climb up, lie in subfolders, are absolute, are not
    // .msg, have a nine-byte base, or are folders are all skipped.
    ASSERT_EQ(kwp::extractLzh((work.path() / "in.lzh").string(), dest.path().string()), 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dest.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"play_sys.msg"}); // lhasa lower-cases all-caps DOS names
    EXPECT_FALSE(fs::exists(work.path() / "escape.msg"));
    // Written files get owner read and write only.
    EXPECT_EQ(fs::status(dest.path() / "play_sys.msg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LzhTest, DamagedArchivesFail) {
    LzhMember badCrc = member("PLAY_SYS.MSG", "text");
    badCrc.crc = 0x1234;
    LzhMember shortData = member("PLAY_SYS.MSG", "text");
    shortData.originalSize = 10;
    LzhMember unknownMethod = member("PLAY_SYS.MSG", "text");
    unknownMethod.method = "-lh9-";
    const std::string good = kwtest::lzhMember(member("PLAY_SYS.MSG", "text"));
    // The cases are a bad CRC, a wrong original size, an unknown method, two names equal ignoring
    // case, trailing garbage, a cut member, and no LZH data at all.
    const std::string cases[] = {
        kwtest::lzhArchive({badCrc}),
        kwtest::lzhArchive({shortData}),
        kwtest::lzhArchive({unknownMethod}),
        kwtest::lzhArchive({member("M01A0.MSG", "a"), member("m01a0.msg", "b", 1)}),
        good + "garbage that is no header",
        good.substr(0, good.size() - 2),
        "not an lzh archive at all",
    };
    for (const std::string& bytes : cases) {
        const std::string in = lzh(bytes);
        EXPECT_FALSE(kwp::lzhToKwp(engine, in, archive(), "", true));
        // Every kind of damage gives the same error naming the input, and no private folder
        // remains.
        EXPECT_EQ(engine.lastError(), sj("LHAﾌｧｲﾙの展開に失敗しました(") + in + ")");
        EXPECT_TRUE(tmpIsEmpty());
    }
    // No failed import ever created the archive.
    EXPECT_FALSE(fs::exists(archive()));
    // The archive may end without its end mark.
    EXPECT_TRUE(kwp::lzhToKwp(engine, lzh(good), archive(), "", true)) << engine.lastError();
}

TEST_F(LzhTest, SizeLimits) {
    testsupport::TempDir dest;
    writeFile(work.path() / "in.lzh",
              kwtest::lzhArchive({member("ALPHA.MSG", "12345"), member("PLAY_SYS.MSG", "678")}));
    const std::string in = (work.path() / "in.lzh").string();
    // The members hold 5 and 3 bytes, 8 in all. Only the limits {5, 8} let both through, so a
    // limit of 4 or 7 fails.
    EXPECT_NE(kwp::extractLzh(in, dest.path().string(), {4, 100}), 0);
    testsupport::TempDir dest2;
    EXPECT_NE(kwp::extractLzh(in, dest2.path().string(), {5, 7}), 0);
    testsupport::TempDir dest3;
    EXPECT_EQ(kwp::extractLzh(in, dest3.path().string(), {5, 8}), 0);
}

TEST_F(LzhTest, MissingInputsAndFolders) {
    EXPECT_FALSE(kwp::lzhToKwp(engine, work.folder() + "none.lzh", archive(), "", true));
    // A missing input is named itself.
    EXPECT_EQ(engine.lastError(), sj("ﾌｧｲﾙが見つかりませんでした(") + work.folder() + "none.lzh)");
    EXPECT_TRUE(tmpIsEmpty());
    ::setenv("TMPDIR", (tmp.path() / "missing").c_str(), 1);
    // With TMPDIR naming a folder that does not exist, the import fails.
    EXPECT_FALSE(
        kwp::lzhToKwp(engine, lzh(kwtest::lzhArchive({member("ALPHA.MSG", "a")})), archive(), "", true));
    // This failure gives a fixed text rather than naming the missing folder.
    EXPECT_EQ(engine.lastError(), sj("ﾊﾟｽが見つかりませんでした(WINDOWSﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞ)"));
    // An archive without a message file to pack (empty, or holding only
    // files that are passed over) is named itself, never the folder it was
    // extracted to, which is gone.
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    for (const std::string& bytes :
         {kwtest::lzhArchive({}), kwtest::lzhArchive({member("readme.txt", "a"), member("../alpha.msg", "a"),
                                                      member("hello.msg", "a")})}) {
        const std::string in = lzh(bytes);
        EXPECT_FALSE(kwp::lzhToKwp(engine, in, archive(), "", true));
        EXPECT_EQ(engine.lastError(), sj("LHAﾌｧｲﾙの展開に失敗しました(") + in + ")");
        EXPECT_TRUE(tmpIsEmpty());
    }
    // A message file that cannot be packed is named inside the archive.
    const std::string in =
        lzh(kwtest::lzhArchive({member("ALPHA.MSG", "ok\r\n" + std::string(300, 'x') + "\r\n")}));
    EXPECT_FALSE(kwp::lzhToKwp(engine, in, archive(), "", true));
    // The line error names the file inside the LZH input, as pack's shownFolder provides.
    EXPECT_EQ(engine.lastError(), sj("ﾒｯｾｰｼﾞが長すぎます(") + in + sj("/alpha.msgの2行目)"));
    EXPECT_TRUE(tmpIsEmpty());
}
