// Conf files: the defaults of a new conf byte by byte, creation and copy with
// their failures, whole reads, atomic rewrites and the folder change of one
// conf.
#include "config/conffile.h"

#include "testenv.h"
#include "testsupport/smalldisk.h"

#include <cstring>

using testsupport::hex;
using testsupport::readFile;
using testsupport::sj;
using testsupport::writeFile;

namespace {

class ConfFileTest : public cnftest::ConfigTest {};

// Writes v as four little-endian bytes starting at off, lowest byte first; for example, 76 becomes
// 4C 00 00 00. The caller must keep off + 4 within the image, since operator[] does no bounds
// check.
void putI32(std::string& image, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[off + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The image of a new conf, built from the byte offsets of the file format.
std::string expectedNewConf() {
    // Every byte that the code below does not write stays zero, so the comparison also checks that
    // a new conf holds zeros everywhere else.
    std::string image(6161, '\0');
    const std::string formula = "((G-2000)/8 > 0) + F*2 + W*2 + D*5 + K*10";
    // The replace takes exactly formula.size() bytes, so the image keeps its length, and the byte
    // after the text stays zero as its terminator.
    image.replace(192, formula.size(), formula);
    // Each listed index sets one byte after 448 to 1; for example, 2 sets byte 450 and 33 sets
    // byte 481.
    for (int flag : {2, 9, 12, 20, 23, 25, 27, 31, 32, 33}) image[448 + flag] = 1;
    // These 32-bit values are stored little-endian; 0x80000000u lands as 00 00 00 80.
    putI32(image, 2148, 76);
    putI32(image, 2152, 3);
    putI32(image, 2160, 20);
    putI32(image, 2172, 10);
    putI32(image, 2184, 100);
    putI32(image, 2196, 200);
    putI32(image, 2200, 300);
    putI32(image, 2204, 2000);
    putI32(image, 2208, 0x80000000u);
    // sj() gives the bytes the conf holds on disk for this text, which is why the test compares it
    // with the file and not with the UTF-8 source.
    const std::string name = sj("大会名");
    image.replace(4795, name.size(), name);
    // The explicit count of 4 is needed because the literal holds a NUL byte; without it, the
    // length would be taken only up to that byte.
    image.replace(6157, 4, "\x9F\x86\x01\x00", 4);
    return image;
}

// A conf whose every byte is set, so that nothing can hide behind a zero.
std::string patternedConf() {
    std::string image(6161, '\0');
    // Neighbouring bytes differ by 7, so a shifted, swapped or dropped byte shows up in a
    // comparison.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return image;
}

TEST_F(ConfFileTest, NewConfFileHoldsExactlyTheDefaults) {
    ConfNodeRec rec{};
    ASSERT_TRUE(cnf::createConfFile(folder(), rec));
    std::string path(rec.ConfPath);
    ASSERT_EQ(path.size(), 18u);
    EXPECT_EQ(path.substr(0, 12), "Config\\VLCNF");
    EXPECT_EQ(path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 12), std::string::npos);
    std::string bytes = readFile(file(path));
    ASSERT_EQ(bytes.size(), 6161u);
    std::string expected = expectedNewConf();
    // Comparing one byte at a time makes a failure name the first offset that differs.
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(boxes(), 0);
}

TEST_F(ConfFileTest, CreationMakesConfigAndFindsItInAnyCase) {
    // With the Config folder removed, creation has to make the folder itself.
    std::filesystem::remove_all(config());
    ConfNodeRec a{}, b{};
    ASSERT_TRUE(cnf::createConfFile(folder(), a));
    EXPECT_TRUE(std::filesystem::is_directory(program_ / "Config"));

    // The folder now exists only in lower case; the next creation must reuse it and not make a
    // second "Config".
    std::filesystem::rename(config(), program_ / "config");
    ASSERT_TRUE(cnf::createConfFile(folder(), b));
    EXPECT_FALSE(std::filesystem::exists(program_ / "Config"));
    EXPECT_NE(std::string(a.ConfPath), std::string(b.ConfPath));
    // The stored path keeps the "Config\\" spelling even though the folder on disk is "config", so
    // lookups must ignore case.
    EXPECT_EQ(std::string(b.ConfPath).substr(0, 7), "Config\\");
    EXPECT_TRUE(cnf::readConf(folder(), b.ConfPath).has_value());
    EXPECT_TRUE(cnf::readConf(folder(), a.ConfPath).has_value());
}

TEST_F(ConfFileTest, CopyIsIdenticalAndUnreadableSourcesCreateNothing) {
    writeFile(config() / "VLCNFSRC001", patternedConf());
    ConfNodeRec rec{};
    ASSERT_TRUE(cnf::createConfFile(folder(), rec, std::string_view("Config\\VLCNFSRC001")));
    EXPECT_EQ(readFile(file(rec.ConfPath)), patternedConf());

    // Missing and Windows-absolute sources: 41042; a short one is named as
    // no conf. No file, record untouched.
    writeFile(config() / "VLCNFSHORT1", patternedConf().substr(0, 6160));
    const std::string notAConf =
        sj("試合設定ファイル(") + folder() + sj("Config/VLCNFSHORT1)の形式が不正です");
    // The three sources are a missing file, a short file, and a path with a drive letter.
    for (std::string_view src :
         {"Config\\VLCNFNONE00", "Config\\VLCNFSHORT1", "C:\\Vell\\Config\\VLCNFSRC001"}) {
        // Clearing the record first means boxes() counts only the box shown for this source.
        plat::notify::clearRecorded();
        auto before = confFiles();
        ConfNodeRec none{};
        EXPECT_FALSE(cnf::createConfFile(folder(), none, src)) << src;
        EXPECT_EQ(boxes(), 1) << src;
        // The short source expects the text built above; the other two expect message 41042.
        EXPECT_EQ(src.find("SHORT") != std::string_view::npos ? shown(notAConf) : shown(41042), 1) << src;
        EXPECT_EQ(confFiles(), before) << src;
        EXPECT_EQ(none.ConfPath[0], '\0');
    }
}

TEST_F(ConfFileTest, FailedCreationLeavesNoFile) {
    // This arms a fault so the atomic write fails, and -1 disarms it. Disarming comes before any
    // ASSERT, so an early return cannot leave the fault armed for later tests.
    plat::setAtomicWriteFault(100);
    ConfNodeRec rec{};
    EXPECT_FALSE(cnf::createConfFile(folder(), rec));
    plat::setAtomicWriteFault(-1);
    ASSERT_EQ(boxes(), 1);
    EXPECT_EQ(
        plat::notify::recorded()[0].text.rfind(sj("試合設定をファイル(") + folder() + "Config/VLCNF", 0), 0u);
    EXPECT_TRUE(confFiles().empty());
    EXPECT_EQ(rec.ConfPath[0], '\0');
}

TEST_F(ConfFileTest, ReadsOnlyWholeConfsAndRewritesByteForByte) {
    writeFile(config() / "VLCNFSHORT1", patternedConf().substr(0, 6160));
    EXPECT_FALSE(cnf::readConf(folder(), "Config\\VLCNFSHORT1").has_value());
    EXPECT_FALSE(cnf::readConf(folder(), "Config\\VLCNFSHORT1", false).has_value());
    // The two failed reads leave exactly one box between them.
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(shown(sj("試合設定ファイル(") + folder() + sj("Config/VLCNFSHORT1)の形式が不正です")), 1);

    writeFile(config() / "VLCNFFULL01", patternedConf() + "tail");
    // The path is given in lower case and still finds the file, and the four extra bytes at the
    // end do not stop the read.
    auto conf = cnf::readConf(folder(), "config\\vlcnffull01");
    ASSERT_TRUE(conf.has_value());
    ASSERT_TRUE(cnf::writeConf(folder(), "Config\\VLCNFFULL01", *conf));
    // The rewrite holds exactly the conf bytes, so the tail is dropped.
    EXPECT_EQ(readFile(config() / "VLCNFFULL01"), patternedConf());

    // Unaligned fields read through copies.
    double absorb;
    // memcpy is used because the field at offset 4547 is not aligned for a double.
    std::memcpy(&absorb, reinterpret_cast<const char*>(&conf->Settings) + 4547, sizeof absorb);
    std::string image = patternedConf();
    double expected;
    std::memcpy(&expected, image.data() + 4547, sizeof expected);
    // memcmp compares bytes, so the test still passes if the pattern happens to form a NaN, which
    // would never compare equal with ==.
    EXPECT_EQ(std::memcmp(&absorb, &expected, sizeof absorb), 0);
}

TEST_F(ConfFileTest, FailedRewriteKeepsTheOldFile) {
    writeFile(config() / "VLCNFKEEP01", patternedConf());
    // The fault trips partway through the rewrite, after the file has already been partly written.
    plat::setAtomicWriteFault(3000);
    EXPECT_FALSE(cnf::writeConf(folder(), "Config\\VLCNFKEEP01", cnf::newConf()));
    plat::setAtomicWriteFault(-1);
    EXPECT_EQ(readFile(config() / "VLCNFKEEP01"), patternedConf());
}

// The same on a real small disk that fills up, then turns read-only.
TEST_F(ConfFileTest, FullOrReadOnlyDiskKeepsTheOldFile) {
    testsupport::SmallDisk disk(256);
    // Without a mountable small disk, the test is skipped rather than failed.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    std::filesystem::create_directory(disk.path() / "Config");
    const std::filesystem::path kept = disk.path() / "Config" / "VLCNFKEEP01";
    writeFile(kept, patternedConf());
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(cnf::writeConf(disk.folder(), "Config\\VLCNFKEEP01", cnf::newConf()));
    EXPECT_EQ(readFile(kept), patternedConf());
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_FALSE(cnf::writeConf(disk.folder(), "Config\\VLCNFKEEP01", cnf::newConf()));
    EXPECT_EQ(readFile(kept), patternedConf());
    // No temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path() / "Config"), {}), 1);
}

TEST_F(ConfFileTest, FolderChangeTouchesOnlyTheNamedFolders) {
    writeFile(config() / "VLCNFDIR001", patternedConf());
    ConfHeader folders{};
    std::memset(folders.ResultFolder, 'x', sizeof folders.ResultFolder); // garbage after the text
    std::strcpy(folders.ResultFolder, "Result\\");
    std::strcpy(folders.AkInputFolder, "AkData\\");
    ConfNodeRec rec{};
    rec.Kind = 1;
    std::string absolute = folder() + "Config\\VLCNFDIR001";
    std::strcpy(rec.ConfPath, absolute.c_str());
    ASSERT_TRUE(cnf::applyConfFolders(rec, folder(), folders));
    EXPECT_STREQ(rec.ConfPath, "Config\\VLCNFDIR001");

    std::string before = patternedConf(), after = readFile(config() / "VLCNFDIR001");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // This covers the AkInputFolder field at 5131 and the ResultFolder field at 5643, 256
        // bytes each; every other byte must stay as it was.
        bool ak = i >= 5131 && i < 5131 + 256, result = i >= 5643 && i < 5643 + 256;
        if (!ak && !result) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    std::string akField = after.substr(5131, 256), resultField = after.substr(5643, 256);
    EXPECT_EQ(akField, std::string("AkData\\") + std::string(256 - 7, '\0'));
    EXPECT_EQ(resultField, std::string("Result\\") + std::string(256 - 7, '\0'));

    // Bytes after the records stay, copied a piece at a time.
    std::filesystem::resize_file(config() / "VLCNFDIR001", 64u << 20);
    std::strcpy(folders.AkInputFolder, "AkOther\\");
    bool applied = false;
    // peakGrowthKb reports the peak memory growth while the change runs. 8 << 10 KB is 8 MiB, well
    // under the 64 MiB file, so the change never holds the whole tail in memory.
    auto growth = testsupport::peakGrowthKb([&] { applied = cnf::applyConfFolders(rec, folder(), folders); });
    EXPECT_TRUE(applied);
    EXPECT_EQ(std::filesystem::file_size(config() / "VLCNFDIR001"), 64u << 20);
    // Nine bytes are compared, which takes in the terminator after "AkOther\\".
    EXPECT_EQ(readFile(config() / "VLCNFDIR001").substr(5131, 9), std::string("AkOther\\\0", 9));
    // growth is empty when memory cannot be measured, and then no bound is checked.
    if (growth) {
        EXPECT_LT(*growth, 8 << 10);
    }

    // A conf that is not whole is skipped without a word.
    writeFile(config() / "VLCNFDIR002", before.substr(0, 5000));
    ConfNodeRec shortRec{};
    std::strcpy(shortRec.ConfPath, "Config\\VLCNFDIR002");
    // The change fails on a 5000-byte conf, leaves the file as it was, and shows no box.
    EXPECT_FALSE(cnf::applyConfFolders(shortRec, folder(), folders));
    EXPECT_EQ(readFile(config() / "VLCNFDIR002"), before.substr(0, 5000));
    EXPECT_EQ(boxes(), 0);
}

TEST_F(ConfFileTest, AbsolutePathsOutsideTheProgramFolderStayAbsolute) {
    ConfNodeRec rec{};
    // dir_ is the fixture's temporary directory, which lies outside the program folder.
    std::string elsewhere = (dir_.path() / "VLCNFOUT001").string();
    writeFile(elsewhere, patternedConf());
    std::strcpy(rec.ConfPath, elsewhere.c_str());
    ConfHeader folders{};
    std::strcpy(folders.WeaponDataFolder, "WpData\\");
    EXPECT_TRUE(cnf::applyConfFolders(rec, folder(), folders));
    EXPECT_EQ(std::string(rec.ConfPath), elsewhere);
    // WeaponDataFolder is at file offset 5899; eight bytes take in the terminator.
    EXPECT_EQ(readFile(elsewhere).substr(5899, 8), std::string("WpData\\\0", 8));

    // A folder that only shares the program folder's length is no prefix.
    std::string sibling = folder();
    // Replacing the last character gives a string of the same length that does not start with
    // folder().
    sibling.back() = 'X';
    std::strcpy(rec.ConfPath, (sibling + "Config\\VLCNF000001").c_str());
    // The result is ignored; only the path's spelling matters here.
    cnf::applyConfFolders(rec, folder(), folders);
    EXPECT_EQ(std::string(rec.ConfPath), sibling + "Config\\VLCNF000001");
}

TEST_F(ConfFileTest, SettingsDialogRoundTripCarriesNameAndMemo) {
    ConfNodeRec rec{};
    rec.Kind = 1;
    ASSERT_TRUE(cnf::createConfFile(folder(), rec));
    std::strcpy(rec.NodeName, sj("春の大会").c_str());
    // The name in the opened conf comes from rec.NodeName, not from the default in the new file.
    auto conf = cnf::openConfOfNode(folder(), rec);
    ASSERT_TRUE(conf.has_value());
    EXPECT_EQ(std::string(conf->Header.ConfName), sj("春の大会"));
    std::strcpy(conf->Header.ConfName, "Spring");
    std::strcpy(conf->Header.ConfMemo, "memo");
    // Storing the conf copies ConfName and ConfMemo back into the record and writes exactly
    // confToBytes(*conf) to the file.
    ASSERT_TRUE(cnf::storeConfOfNode(folder(), rec, *conf));
    EXPECT_STREQ(rec.NodeName, "Spring");
    EXPECT_STREQ(rec.NodeMemo, "memo");
    EXPECT_EQ(readFile(file(rec.ConfPath)), cnf::confToBytes(*conf));
}

} // namespace
