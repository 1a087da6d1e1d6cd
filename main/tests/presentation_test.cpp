/*
 * Tests the presentation side of the program. It covers theme file lookup and name resolution
 * under the program folder, the splash form's defaults and its themed picture, colours and timer,
 * and the label layout clear of the picture. It also covers the about box's file list and support
 * text, the Japanese descriptions in the build's .ver sidecars, a media player with no backend,
 * and the first-start registration of the base message path. The fixture points the program
 * folder, library folder and registry store at a temporary folder and records notices. Theme files
 * are written under it with writeTheme.
 */
#include "main/aboutbox.h"
#include "main/installation.h"
#include "main/mcidevice.h"
#include "main/splash.h"
#include "main/theme.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/notify.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/version.h"
#include "testsupport/qtfont.h"
#include "testsupport/qtwait.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using testsupport::sj;
using testsupport::TempDir;

namespace {

QApplication* app() {
    return qApp;
}

class Presentation : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        plat::setProgramFolder(dir.folder());
        plat::setLibraryFolder(dir.folder()); // and its libraries: only those a test puts there
        plat::reg::setStorePath(dir.path().string() + "/registry.reg");
        plat::notify::setHeadlessEcho(false);
        plat::notify::clearRecorded();
    }
    // Parent folders are made first, so a test can write a theme at any depth under the program
    // folder.
    void writeTheme(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir.path() / relative).parent_path());
        testsupport::writeFile(dir.path() / relative, text);
    }
    TempDir dir;
};

} // namespace

TEST_F(Presentation, ThemeFileIsFoundUnderTheProgramFolder) {
    const std::string pf = dir.folder();
    // Nothing anywhere: the default path (which does not exist either).
    EXPECT_EQ(vell::themeFilePath(pf), pf + "Themes\\default.ini");
    writeTheme("Themes/dark.ini", "[Splash]\r\nTimer=500\r\n");
    plat::reg::writeValue("Software\\Dunmoor\\CVVell", "ThemeFile", "dark.ini");
    // A bare name is looked for under Themes, a name with a folder is taken from the program
    // folder, and a name whose file is missing falls back to the default.
    EXPECT_EQ(vell::themeFilePath(pf), pf + "Themes\\dark.ini");
    // The timer comes from the [Splash] section's Timer key of the theme the registry selects.
    EXPECT_EQ(vell::splashTimer(vell::OpenThemeIni(pf)), 500);
    plat::reg::writeValue("Software\\Dunmoor\\CVVell", "ThemeFile", "Themes\\dark.ini");
    EXPECT_EQ(vell::themeFilePath(pf), pf + "Themes\\dark.ini");
    plat::reg::writeValue("Software\\Dunmoor\\CVVell", "ThemeFile", "missing.ini");
    EXPECT_EQ(vell::themeFilePath(pf), pf + "Themes\\default.ini");
    // resolveThemeName puts the given subfolder before a bare name, the program folder before a
    // relative path with a folder, and leaves an absolute path alone.
    EXPECT_EQ(vell::resolveThemeName(pf, "a.bmp", "Images\\"), pf + "Images\\a.bmp");
    EXPECT_EQ(vell::resolveThemeName(pf, "Pics\\a.bmp", "Images\\"), pf + "Pics\\a.bmp");
    EXPECT_EQ(vell::resolveThemeName(pf, "/abs/a.bmp", "Images\\"), "/abs/a.bmp");
}

TEST_F(Presentation, SplashWithoutThemeTakesEveryDefault) {
    auto* splash = new vell::TFormSplash(dir.folder());
    // Without a theme the timer is 2000 ms and the title text is white. The version label shows
    // only its prefix, since there is no version sidecar to read.
    EXPECT_EQ(splash->timerInterval(), 2000);
    EXPECT_EQ(splash->titleLabel()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(splash->versionLabel()->text(), QString("Version "));
    delete splash;
}

TEST_F(Presentation, SplashReadsPictureColoursAndTimer) {
    std::string picture = std::string(VELL_SOURCE_DATA) + "Images/vlstitle.bmp";
    writeTheme("Themes/default.ini", "[Images]\r\nSplash=" + picture +
                                         "\r\n[Splash]\r\nTimer=-3\r\n"
                                         "[Color]\r\nSplash_Title=0x000000ff\r\nSplash_Version=zz\r\n");
    auto* splash = new vell::TFormSplash(dir.folder());
    // The form takes its 400 × 240 size from the picture.
    EXPECT_EQ(splash->size(), QSize(400, 240));
    // A negative Timer is refused and the default 2000 is kept.
    EXPECT_EQ(splash->timerInterval(), 2000);
    // 0x000000ff comes out as pure red: the value's lowest byte is the red channel.
    EXPECT_EQ(splash->titleLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // "zz" does not parse, so the version colour keeps its white default.
    EXPECT_EQ(splash->versionLabel()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    delete splash;
}

// The sample picture's figure stands in its right two fifths (from x 275 of
// 400): the title and the version keep to the left 240 pixels, a title in a
// large system font included, and show their whole text.
TEST_F(Presentation, SplashTitleKeepsClearOfThePicture) {
    // Each pass sets the system font to 12 and then 40 pixels, to check the layout with both a
    // small and a large title.
    for (int pixels : {12, 40}) {
        testsupport::SystemFontPixels font(pixels);
        writeTheme("Themes/default.ini",
                   "[Images]\r\nSplash=" + std::string(VELL_SOURCE_DATA) + "Images/vlstitle.bmp\r\n");
        auto* splash = new vell::TFormSplash(dir.folder());
        splash->show();
        QLabel* const labels[] = {splash->titleLabel(), splash->versionLabel()};
        // Layout settles only after show, so this polls until both labels end at x 240 or less and
        // are at least as wide as their text needs.
        testsupport::waitUntil([&] {
            for (QLabel* label : labels)
                if (label->geometry().right() > 240 || label->width() < label->sizeHint().width())
                    return false;
            return true;
        });
        for (QLabel* label : labels) {
            SCOPED_TRACE(label->text().toStdString() + " at " + std::to_string(pixels) + " px");
            EXPECT_LE(label->geometry().right(), 240);
            EXPECT_GE(label->width(), label->sizeHint().width());
        }
        delete splash;
    }
}

TEST_F(Presentation, AboutBoxListsProgramAndLibrariesAndWritesSupportText) {
    // Only the program and the .so libraries are listed, the extension in any case. notes.txt and
    // the .ver sidecars are left out.
    testsupport::writeFile(dir.path() / "vell", "program");
    testsupport::writeFile(dir.path() / "vell.ver", "FileVersion=1.2.3.4\nCompanyName=Dunmoor\n");
    testsupport::writeFile(dir.path() / "libzeta.so", "z");
    testsupport::writeFile(dir.path() / "libalpha.SO", "aa");
    testsupport::writeFile(dir.path() / "libalpha.SO.ver", "FileVersion=9\nFileDescription=ＡＫ\n");
    testsupport::writeFile(dir.path() / "notes.txt", "");
    vell::TAboutBox box(dir.folder());
    QTreeWidget* list = box.fileList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The program comes first, then libraries by name, so libalpha.SO comes before libzeta.so.
    EXPECT_EQ(list->topLevelItem(0)->text(0), "vell");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "1.2.3.4");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "libalpha.SO");
    EXPECT_EQ(list->topLevelItem(1)->text(3), QString::fromUtf8("ＡＫ"));
    // libzeta.so has no sidecar, so its version column is empty.
    EXPECT_EQ(list->topLevelItem(2)->text(1), "");
    // Installed, the program lies apart from its libraries and its sidecar:
    // its size is that of its own file.
    testsupport::TempDir bin;
    testsupport::writeFile(bin.path() / "vell", "the program");
    const std::vector<vell::FileVersionRow> apart =
        vell::listProgramFiles(dir.folder(), bin.folder() + "vell");
    EXPECT_EQ(apart[0].fileVersion, "1.2.3.4");
    // The size is that of "the program" (11 bytes) in the bin folder, not "program" (7 bytes)
    // beside the sidecar.
    EXPECT_EQ(apart[0].size, 11);

    std::vector<vell::FileVersionRow> rows(1);
    rows[0].fileName = "vell";
    rows[0].fileVersion = "1.0.0.0";
    rows[0].size = 1234;
    rows[0].mtime = 0;
    std::string text = vell::buildSupportText(rows);
    std::string head = sj("\r\nファイルのバージョン情報\r\n========================\r\n\r\n"
                          "ファイル名   バージョン     サイズ            日付\r\n") +
                       std::string(63, '-') + "\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // This takes the first row after the header, including its CRLF.
    std::string line = text.substr(head.size(), text.find("\r\n", head.size()) + 2 - head.size());
    std::string date = plat::clock::asctimeText(plat::clock::localTimeOf(0));
    // asctime text ends in '\n'; putting '\r' before it gives the support text's CRLF line end.
    date.insert(date.size() - 1, "\r");
    EXPECT_EQ(line, "vell           1.0.0.0        1234   " + date);
    EXPECT_NE(text.find(sj("\r\n※ 上記の一覧を報告に貼りつけて下さると、問題解析に役立つかも知れません\r\n")),
              std::string::npos);

    // The same text is written to Temp/Support.txt under the program folder.
    ASSERT_TRUE(vell::writeSupportFile(dir.folder(), rows));
    EXPECT_EQ(testsupport::readFile(dir.path() / "Temp" / "Support.txt"), text);
}

// The about box describes the program and every library in Japanese.
TEST_F(Presentation, FileDescriptionsOfTheBuildAreJapanese) {
    int files = 0;
    // Each .ver sidecar in the build folder is opened through RcVersion by the name of its file,
    // i.e. the name with ".ver" (4 characters) removed.
    for (const auto& e : std::filesystem::directory_iterator(VELL_PROGRAM_DIR)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".ver") continue;
        ++files;
        plat::RcVersion version(e.path().parent_path().string() + "/" + name.substr(0, name.size() - 4));
        const char* text = nullptr;
        ASSERT_TRUE(version.FileDescription(&text)) << name;
        const std::string description(text);
        // A byte of 0x80 or above means the description is not plain ASCII, as Japanese text never
        // is.
        EXPECT_TRUE(std::any_of(description.begin(), description.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << name << ": " << testsupport::u8(description);
    }
    EXPECT_GE(files, 15); // the program and its libraries
}

TEST_F(Presentation, PlayerStaysSilentWithoutABackend) {
    vell::mciDevice player;
    // A nonzero result means the open failed, and the player then reports itself as not opened.
    EXPECT_NE(player.open(plat::desktop::MediaSequencer, "/nonexistent.mid"), 0);
    EXPECT_FALSE(player.opened());
    // Playing and closing after a failed open must raise nothing.
    player.play();
    player.close();
}

TEST_F(Presentation, FirstStartPointsTheBaseMessagesAtTheShippedSet) {
    // With an empty registry the base messages point at the relative "Message\\Basic.kwp".
    vell::registerInstallation();
    EXPECT_EQ(plat::reg::readString("Software\\Corvane\\Message\\Standard", "Path", ""),
              "Message\\Basic.kwp");
    // A path the game master set, or an installation record, is left alone.
    plat::reg::writeValue("Software\\Corvane\\Message\\Standard", "Path", "D:\\Msg");
    vell::registerInstallation();
    EXPECT_EQ(plat::reg::readString("Software\\Corvane\\Message\\Standard", "Path", ""), "D:\\Msg");
    plat::reg::deleteKey("Software\\Corvane");
    plat::reg::writeValue("Software\\Dunmoor\\CVVell", "InstPath", "C:\\Vell\\Vell.exe");
    // With the message key deleted and an installation path recorded, registration writes no
    // message path at all.
    vell::registerInstallation();
    EXPECT_FALSE(plat::reg::valueExists("Software\\Corvane\\Message\\Standard", "Path"));
}
