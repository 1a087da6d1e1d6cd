/*
 * Exercises small platform services: colour values mapped to RGB, a seeded random sequence,
 * asctime text and fixed clock overrides, version strings read from a sidecar file, files opened
 * relative to the program folder, and the media and document openers. The fixed clocks and the
 * document opener are process-wide hooks, so the tests that set them put them back before ending.
 */
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/exedir.h"
#include "platform/notify.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/syscolour.h"
#include "platform/version.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

using testsupport::sj;
using testsupport::TempDir;

// The top bit makes a system colour, its index is the low byte.
TEST(SystemColours, OneRuleOneScheme) {
    // Without the top bit the low three bytes pass through as the RGB value.
    EXPECT_EQ(plat::rgbOfColour(0x00123456u), 0x123456u);
    EXPECT_EQ(plat::rgbOfColour(0x01123456u), 0x123456u); // a palette index is no system colour
    EXPECT_EQ(plat::rgbOfColour(0x80000008u), 0x000000u); // window text
    EXPECT_EQ(plat::rgbOfColour(0x80000005u), 0xFFFFFFu); // window
    EXPECT_EQ(plat::rgbOfColour(0xFF000018u), 0xE1FFFFu); // tooltip background
    EXPECT_EQ(plat::rgbOfColour(0x80000105u), 0xFFFFFFu); // index 0x105 & 0xFF = 5
    EXPECT_EQ(plat::rgbOfColour(0x80000019u), 0u);        // beyond the scheme: black
}

TEST(Random, ClassicSequenceFromASeed) {
    // Reseeding with 1 below gives 346 again, so the whole sequence follows from the seed.
    plat::random::seed(1);
    EXPECT_EQ(plat::random::next(), 346);
    EXPECT_EQ(plat::random::next(), 130);
    EXPECT_EQ(plat::random::next(), 10982);
    plat::random::seed(1);
    EXPECT_EQ(plat::random::next(), 346);
    for (int i = 0; i < 1000; ++i) {
        int v = plat::random::next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, plat::random::Max);
    }
}

TEST(Clock, AsctimeLayoutAndFixedTime) {
    plat::clock::LocalTime t;
    t.year = 2026;
    t.month = 1;
    t.day = 5;
    t.dayOfWeek = 1;
    t.hour = 9;
    t.minute = 4;
    t.second = 1;
    // The day is space-padded to two places and the time fields zero-padded; dayOfWeek 1 and month
    // 1 give Mon and Jan.
    EXPECT_EQ(plat::clock::asctimeText(t), "Mon Jan  5 09:04:01 2026\n");
    // Until reset with nullopt, localNow returns this fixed time; epoch seconds have their own
    // separate override.
    plat::clock::setFixedLocalTime(t);
    EXPECT_EQ(plat::clock::localNow().minute, 4);
    plat::clock::setFixedLocalTime(std::nullopt);
    plat::clock::setFixedEpochSeconds(123);
    EXPECT_EQ(plat::clock::epochSeconds(), 123);
    plat::clock::setFixedEpochSeconds(std::nullopt);
}

TEST(Version, ReadsTheSidecarAsShiftJis) {
    TempDir dir;
    plat::setLibraryFolder(dir.folder());
    // The sidecar looked up for "VELL_AK.DLL" is the library folder plus "libvell_ak.so.ver":
    // lowercased stem, lib prefix and .so.ver.
    testsupport::writeFile(dir.path() / "libvell_ak.so.ver",
                           "FileVersion=1.0.0.0\nCompanyName=Dunmoor\nFileDescription=ＡＫデータ\n");
    plat::RcVersion v("VELL_AK.DLL");
    const char* text = "unchanged";
    ASSERT_TRUE(v.FileVersion(&text));
    EXPECT_STREQ(text, "1.0.0.0");
    ASSERT_TRUE(v.FileDescription(&text));
    // The description comes back as Shift JIS bytes, hence the sj() conversion on the expected
    // side.
    EXPECT_EQ(std::string(text), sj("ＡＫデータ"));
    const char* keep = "unchanged";
    EXPECT_FALSE(v.LegalCopyright(&keep));
    EXPECT_STREQ(keep, "unchanged");

    plat::RcVersion none("Vell.exe");
    EXPECT_FALSE(none.hasBlock());
    EXPECT_FALSE(none.FileVersion(&keep));
    EXPECT_STREQ(keep, "unchanged");
}

// A sidecar is a few short lines: one of 60 KiB is still read, one larger
// than 64 KiB is taken as no sidecar.
TEST(Version, SidecarLargerThanAnyIsNone) {
    TempDir dir;
    const std::string head = "FileVersion=1.0.0.0\n";
    testsupport::writeHeadAndHole(dir.path() / "large.so.ver", head, 60 << 10);
    const char* text = "unchanged";
    // A path with a folder gets ".ver" appended as it stands, with no lib prefix; 60 << 10 = 61440
    // bytes is under the bound.
    plat::RcVersion large(dir.folder() + "large.so");
    ASSERT_TRUE(large.FileVersion(&text));
    EXPECT_STREQ(text, "1.0.0.0");
    // (64 << 10) + 1 = 65537 bytes is one over the 64 KiB bound, so hasBlock() is false.
    testsupport::writeHeadAndHole(dir.path() / "huge.so.ver", head, (64 << 10) + 1);
    plat::RcVersion huge(dir.folder() + "huge.so");
    EXPECT_FALSE(huge.hasBlock());
}

TEST(ExeDirFile, OpensUnderTheProgramFolderOrComplains) {
    TempDir dir;
    plat::setProgramFolder(dir.folder());
    plat::notify::setHeadlessEcho(false);
    plat::notify::clearRecorded();
    std::filesystem::create_directory(dir.path() / "Config");
    testsupport::writeFile(dir.path() / "Config" / "a.dat", "x");
    std::FILE* f = plat::OpenExeDirFile(plat::programFolder(), "Config\\a.dat", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(plat::notify::recorded().empty());
    // A long folder is no problem.
    std::string deep = std::string(120, 'd');
    std::filesystem::create_directory(dir.path() / deep);
    f = plat::OpenExeDirFile(plat::programFolder(), deep + "\\new.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Windows absolute forms and missing files give message 41042.
    EXPECT_EQ(plat::OpenExeDirFile(plat::programFolder(), "C:\\x.dat", "rb"), nullptr);
    EXPECT_EQ(plat::OpenExeDirFile(plat::programFolder(), "missing.dat", "rb"), nullptr);
    // Exactly two notices: one for the drive path and one for the missing file, the successful
    // opens adding none.
    auto rec = plat::notify::recorded();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].text, sj("環境ファイルが Config ディレクトリにありません"));
    EXPECT_EQ(rec[0].caption, sj("この操作はできません"));
    // An absolute Linux path is used as it stands.
    f = plat::OpenExeDirFile("ignored/", (dir.path() / "Config" / "a.dat").string(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    plat::notify::clearRecorded();
}

TEST(Desktop, MediaWithoutBackendFailsQuietly) {
    int error = 0;
    EXPECT_EQ(plat::desktop::openMedia(plat::desktop::MediaSequencer, "/nonexistent.mid", error), nullptr);
    EXPECT_NE(error, 0);
    std::string opened;
    // The opener hook replaces the system launcher; openDocument turns backslashes into slashes
    // before calling it.
    plat::desktop::setDocumentOpener([&](const std::string& p) {
        opened = p;
        return true;
    });
    EXPECT_TRUE(plat::desktop::openDocument("/tmp/Doc\\Support.htm"));
    EXPECT_EQ(opened, "/tmp/Doc/Support.htm");
    plat::desktop::setDocumentOpener(nullptr);
}
