/*
 * Checks that IniFile, made from text or a file path, matches sections and keys without regard to
 * case and returns the caller's default for a missing key or section, a value that is not a whole
 * integer, or a file that did not load. It also shows that the first of two duplicate keys wins
 * and that quotes and outer spaces around a value are stripped.
 */
#include "platform/ini.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

TEST(Ini, ReadsSectionsKeysAndDefaults) {
    auto ini = plat::IniFile::fromText("; comment\r\n[Images]\r\nSplash = \"my pic.bmp\" \r\nsplash=second\r\n"
                                       "[Splash]\r\nTimer=1500\r\nBad=12ms\r\n[color]\r\nSplash_Title=0x000000ff\r\n");
    EXPECT_EQ(ini.readString("images", "SPLASH", "def"), "my pic.bmp");
    EXPECT_EQ(ini.readInteger("Splash", "Timer", 2000), 1500);
    EXPECT_EQ(ini.readInteger("Splash", "Bad", 2000), 2000);
    EXPECT_EQ(ini.readInteger("Splash", "Missing", 2000), 2000);
    EXPECT_EQ(ini.readString("Color", "Splash_Title", ""), "0x000000ff");
    EXPECT_EQ(ini.readString("Nothing", "x", "d"), "d");
}

// An ini file of megabytes is none the program reads: it gives defaults, as
// a file that cannot be read does; a large one below the bound is read.
TEST(Ini, FileLargerThanAnyIniGivesDefaults) {
    TempDir dir;
    const std::string head = "[Splash]\r\nTimer=3000\r\n";
    // A file of exactly 4 << 20 = 4194304 bytes still loads; the one built below with a single
    // byte more makes loaded() false.
    testsupport::writeHeadAndHole(dir.path() / "large.ini", head, 4 << 20);
    plat::IniFile large(dir.folder() + "large.ini");
    EXPECT_TRUE(large.loaded());
    EXPECT_EQ(large.readInteger("Splash", "Timer", 2000), 3000);
    testsupport::writeHeadAndHole(dir.path() / "huge.ini", head, (4 << 20) + 1);
    plat::IniFile huge(dir.folder() + "huge.ini");
    EXPECT_FALSE(huge.loaded());
    EXPECT_EQ(huge.readInteger("Splash", "Timer", 2000), 2000);
}

TEST(Ini, MissingFileGivesDefaults) {
    plat::IniFile ini("/nonexistent/theme.ini");
    EXPECT_FALSE(ini.loaded());
    EXPECT_EQ(ini.readInteger("Splash", "Timer", 2000), 2000);
}
