// The configuration manager's windows, driven offscreen: the game settings
// dialog, the folder dialog and picker, the message entry dialog and the
// environment dialog with its four pages, each opened on a scratch program
// folder and checked through the conf files, the tree files and the
// settings store they leave behind. Modal windows are answered from a timer;
// the platform's choosers are replaced where a test picks a folder, a file
// or a colour.
#include "base/sjis.h"
#include "config/conffile.h"
#include "config/conftree.h"
#include "config/treefiles.h"
#include "config/ui/desktoppage.h"
#include "config/ui/dialogs.h"
#include "config/ui/envform.h"
#include "config/ui/folderform.h"
#include "config/ui/folderpicker.h"
#include "config/ui/gameform.h"
#include "config/ui/msgform.h"
#include "config/ui/msgpage.h"
#include "config/ui/otherpage.h"
#include "config/ui/selconf.h"
#include "config/ui/treepage.h"
#include "platform/paths.h"
#include "platform/ui/qtsjis.h"
#include "testsupport/qtwait.h"

#include "testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <cstring>
#include <functional>

using testsupport::readFile;
using testsupport::sj;

namespace {

// Root key of the message settings in the settings store; tests add subkeys to it such as
// "\\Standard", "\\Pilot" and "\\Standard\\Female", and compare the stored Shift-JIS bytes through
// sj.
constexpr char Msg[] = "Software\\Corvane\\Message";
// Key of the desktop page's colours, font size, font name and splash flag; one Apply test also
// checks that a failed Apply never creates it.
constexpr char Display[] = "Software\\Dunmoor\\CVVell\\Display";

// Widgets hold Unicode while the conf and the settings store hold Shift-JIS, so a test compares
// shown text with u("…") and stored bytes with sj("…") for the same string.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Acts on the next modal window of type T, from inside the exec() that shows
// it. A window that never comes fails the test and every modal window is
// closed, so that no test hangs.
template <class T> void whenModal(std::function<void(T*)> act) {
    // The second lambda tells testsupport::whenModal which modal window is meant, one whose
    // dynamic type is T; the first hands that window to the action, already cast.
    testsupport::whenModal([act](QWidget* w) { act(dynamic_cast<T*>(w)); },
                           [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; });
}

// Looks a child up by object name; a missing child fails the test with its name in the message,
// and nullptr is still returned to the caller.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Hands a drop event to a window as the window system would at the end of a
// drag (the application delivers drop events only while a drag runs).
void deliver(QWidget* w, QDropEvent* drop) {
    // The cast reaches the public QObject::event, since QWidget::event is protected; calling it
    // directly skips the application's delivery path, which the comment above says would drop the
    // event.
    static_cast<QObject*>(w)->event(drop);
}

// QAbstractButton::click emits clicked as a mouse click would, so the dialog's slot runs before
// the next line.
void click(QWidget* w, const char* name) {
    child<QPushButton>(w, name)->click();
}

// Fixture for every test below: each starts on a scratch program folder that the base fixture
// provides, with the platform choosers restored to their defaults.
class WindowsTest : public cnftest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // The forms resolve relative folders and find the conf and tree files against this folder,
        // so it is set before any test builds a form.
        plat::setProgramFolder(folder());
        plat::setLibraryFolder(folder()); // the libraries a test copies there
        // Tests replace choosers().folder, openFile and color with lambdas that capture locals by
        // reference; resetting here and again in TearDown keeps such a lambda from reaching
        // another test.
        cnf::ui::resetChoosers();
    }
    void TearDown() override {
        // Runs before the base TearDown, so the choosers no longer hold lambdas by the time the
        // scratch folder is cleaned up.
        cnf::ui::resetChoosers();
        ConfigTest::TearDown();
    }

    // A net holding one conf, and a conf at the root; returns the tree saved.
    void sampleTree() {
        // The net keeps Kind at its zero default, while each conf gets Kind 1 and its own conf
        // file; savedTree() afterwards lists net, its conf, then the root conf, the order tests
        // index as nodes[0], nodes[1] and roots()[0], roots()[1].
        cnf::ConfTree tree(folder());
        ConfNodeRec net{};
        sjis::writeField(net.NodeName, sj("北辰ネット"));
        // append returns the new node, which becomes the parent of the conf added next.
        auto* n = tree.append(nullptr, net, sj("北辰ネット"));
        ConfNodeRec a{};
        a.Kind = 1;
        sjis::writeField(a.NodeName, sj("北辰杯"));
        // An ASSERT in a helper that returns void only leaves the helper; the calling test goes
        // on, so a failed file creation still shows as a failure.
        ASSERT_TRUE(cnf::createConfFile(folder(), a));
        tree.append(n, a, sj("北辰杯"));
        ConfNodeRec b{};
        b.Kind = 1;
        sjis::writeField(b.NodeName, "Solo");
        ASSERT_TRUE(cnf::createConfFile(folder(), b));
        tree.append(nullptr, b, "Solo");
        // Writes the tree files under config(); the tree page tests compare VlTreeVw.Cf and
        // VlTreeVw.Dt against the bytes this leaves.
        ASSERT_TRUE(tree.save());
    }
    std::vector<cnf::FlatNode> savedTree() const {
        std::vector<cnf::FlatNode> nodes;
        // Reads the tree back as stored on disk, flattened in order; tests use each FlatNode's
        // rec, caption and depth.
        cnf::readTreeFiles(folder(), nodes, false);
        return nodes;
    }
    // Stored with '\\' as separator; without a base path the environment dialog raises a box and
    // opens on the message page, as EnvironmentDialogOpensWhereTheWorkIs shows.
    void setBasePath() { plat::reg::writeValue(std::string(Msg) + "\\Standard", "Path", "Msg\\"); }
    void copyCore() {
        // Copies libcvcore.so from VELL_PROGRAM_DIR into the program folder; the formula check
        // gives a different box before and after this copy.
        std::filesystem::copy_file(std::string(VELL_PROGRAM_DIR) + "libcvcore.so", program_ / "libcvcore.so");
    }
    // Copies the library at FAKE_VELLTEXT into the program folder as libvelltext.so; after that,
    // the output buttons leave regulation.txt or msgtable.txt in the program folder for the tests
    // to read.
    void copyFakeText() { std::filesystem::copy_file(FAKE_VELLTEXT, program_ / "libvelltext.so"); }
    static std::vector<std::string> chosenFolders;
};

std::vector<std::string> WindowsTest::chosenFolders;

// ---- The game settings dialog ---------------------------------------------

TEST_F(WindowsTest, GameDialogShowsTheConfAndFollowsItsEnablingRules) {
    // Status interval 0, announcer index 0 and auto-process off, so the first checks see every
    // dependent control disabled.
    ConfFile conf = cnf::newConf();
    conf.Settings.StatusInterval = 0;
    conf.Settings.AnnouncerIndex = 0;
    conf.Settings.Options[OptAutoProcess] = 0;
    cnf::ui::TFormGame form(nullptr, folder(), conf);
    auto* ano = child<QComboBox>(&form, "ComboBoxAno");
    ASSERT_EQ(ano->count(), 2);
    EXPECT_EQ(ano->currentText(), u("基本アナウンサー"));
    EXPECT_FALSE(child<QCheckBox>(&form, "CheckBoxStatusDisp")->isChecked());
    // An interval of 0 leaves the box unchecked, yet the spin box shows 10, not the stored 0.
    EXPECT_EQ(child<QSpinBox>(&form, "CSpinEditStatus")->value(), 10);
    EXPECT_FALSE(child<QSpinBox>(&form, "CSpinEditStatus")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(&form, "EditHeadMatch")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&form, "CheckBoxWinner")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&form, "CheckBoxWpPoor")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(&form, "ComboBoxWpChk")->isEnabled());

    // setChecked emits toggled at once, so the enabling rules can be checked on the next line with
    // no event loop running.
    child<QCheckBox>(&form, "CheckBoxHeadMatch")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>(&form, "EditHeadMatch")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&form, "ButtonCheck")->isEnabled());
    child<QCheckBox>(&form, "CheckBoxRepair")->setChecked(true);
    // CheckBoxWinner follows CheckBoxRepair alone, while CheckBoxWpPoor also needs CheckBoxWpBuy
    // checked.
    EXPECT_TRUE(child<QCheckBox>(&form, "CheckBoxWinner")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&form, "CheckBoxWpPoor")->isEnabled());
    child<QCheckBox>(&form, "CheckBoxWpBuy")->setChecked(true);
    EXPECT_TRUE(child<QCheckBox>(&form, "CheckBoxWpPoor")->isEnabled());
    child<QCheckBox>(&form, "CheckBoxWpChk")->setChecked(true);
    EXPECT_TRUE(child<QPushButton>(&form, "ButtonWpChk")->isEnabled());

    // Boxes count Shift-JIS bytes: 31 for a stadium, 79 for the formula.
    auto* stadium = child<QLineEdit>(&form, "EditStudium");
    // Each あ is two Shift-JIS bytes: 16 of them make 32 bytes, over the stadium's 31; 15 of them
    // and one "b" make 31 exactly, which is accepted.
    QString text = u("あ").repeated(16);
    int pos = 0;
    EXPECT_EQ(stadium->validator()->validate(text, pos), QValidator::Invalid);
    text = u("あ").repeated(15) + "b";
    EXPECT_EQ(stadium->validator()->validate(text, pos), QValidator::Acceptable);
    // 80 single-byte characters, one more than the formula's 79.
    text = QString(80, 'x');
    EXPECT_EQ(child<QLineEdit>(&form, "EditHeadMatch")->validator()->validate(text, pos),
              QValidator::Invalid);

    child<QLineEdit>(&form, "EditGameName")->setText(u("秋の大会"));
    child<QComboBox>(&form, "ComboBoxGame")->setCurrentIndex(3);
    child<QSpinBox>(&form, "CSpinEditColumn")->setValue(120);
    // Item 5 of the output options list is the one that sets Options[OptHtmlLog] to 1 on OK.
    child<QListWidget>(&form, "CheckListBoxOutOptions")->item(5)->setCheckState(Qt::Checked);
    child<QCheckBox>(&form, "CheckBoxStatusDisp")->setChecked(true);
    child<QSpinBox>(&form, "CSpinEditStatus")->setValue(3);
    click(&form, "ButtonOk");
    // Values reach conf only on OK; the game type index 3, the columns 120 and the interval 3 are
    // all copied back, and the window width is saved under the Window key.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(sjis::readField(conf.Header.ConfName), sj("秋の大会"));
    EXPECT_EQ(conf.Header.GameForm, 3);
    EXPECT_EQ(conf.Settings.OutputColumns, 120);
    EXPECT_EQ(conf.Settings.Options[OptHtmlLog], 1);
    EXPECT_EQ(conf.Settings.StatusInterval, 3);
    EXPECT_EQ(conf.Settings.Options[OptRebuyInDebt], 0);
    // Comes from CheckBoxWpChk, checked earlier in the test, not from any change made after it.
    EXPECT_EQ(conf.Header.CheckWeaponData, 1);
    EXPECT_EQ(plat::reg::readString("Software\\Dunmoor\\CVVell\\Window", "GameWidth", "").empty(), false);
}

TEST_F(WindowsTest, GameDialogKeepsTheBytesOfTextsNobodyEdited) {
    ConfFile conf = cnf::newConf();
    // "≒" in its NEC code (87 90); CP932 maps it back to 81 E0.
    sjis::writeField(conf.Header.ConfName, "\x87\x90"
                                           "A");
    // The memo holds only the two NEC bytes, so a later edit of the memo shows how an edited text
    // is encoded again.
    sjis::writeField(conf.Header.ConfMemo, "\x87\x90");
    conf.Settings.RoundCounter = 9;
    // Fields with no control in the dialog; OK has to carry them through unchanged.
    conf.Settings.Reserved4637[3] = 7;
    // A whole copy, compared byte for byte with memcmp after each dialog.
    ConfFile original = conf;
    {
        cnf::ui::TFormGame form(nullptr, folder(), conf);
        // OK with no edits: every byte stays, NEC-coded name and memo included.
        click(&form, "ButtonOk");
    }
    EXPECT_EQ(std::memcmp(&conf, &original, sizeof conf), 0);
    {
        cnf::ui::TFormGame form(nullptr, folder(), conf);
        child<QLineEdit>(&form, "EditGameMemo")->setText(u("≒B"));
        // Cancel after an edit stores nothing.
        click(&form, "ButtonCancel");
    }
    EXPECT_EQ(std::memcmp(&conf, &original, sizeof conf), 0);
    {
        cnf::ui::TFormGame form(nullptr, folder(), conf);
        child<QLineEdit>(&form, "EditGameMemo")->setText(u("≒B"));
        // Only the edited memo is encoded again; the name, left alone, keeps its 87 90 bytes and
        // its "A".
        click(&form, "ButtonOk");
    }
    EXPECT_EQ(std::string(conf.Header.ConfName, 3), "\x87\x90"
                                                    "A");
    EXPECT_EQ(std::string(conf.Header.ConfMemo, 4), std::string("\x81\xE0"
                                                                "B\0",
                                                                4));
}

TEST_F(WindowsTest, GameEntryEditsTheNodesConfFile) {
    sampleTree();
    auto nodes = savedTree();
    // nodes[1] is the conf under the net; its ConfPath names the file edited below.
    ConfNodeRec rec = nodes[1].rec;
    std::string before = readFile(file(rec.ConfPath));

    // A net is not a conf: no window at all.
    ConfNodeRec net = nodes[0].rec;
    // A net record returns 0 without opening a window; 1 follows OK and 2 follows Cancel, as the
    // calls below show.
    EXPECT_EQ(cnf::ui::configureGameEntry(folder(), &net), 0);

    whenModal<cnf::ui::TFormGame>([](cnf::ui::TFormGame* f) {
        EXPECT_EQ(child<QLineEdit>(f, "EditGameName")->text(), u("北辰杯"));
        child<QLineEdit>(f, "EditGameName")->setText("x");
        click(f, "ButtonCancel");
    });
    EXPECT_EQ(cnf::ui::configureGameEntry(folder(), &rec), 2);
    // Cancel leaves the conf file byte for byte as before, though the name box was changed.
    EXPECT_EQ(readFile(file(rec.ConfPath)), before);

    whenModal<cnf::ui::TFormGame>([](cnf::ui::TFormGame* f) {
        child<QLineEdit>(f, "EditGameName")->setText(u("北辰杯 改"));
        child<QLineEdit>(f, "EditGameMemo")->setText("memo");
        child<QComboBox>(f, "ComboBoxGameType")->setCurrentIndex(3);
        click(f, "ButtonOk");
    });
    // OK also writes the new name and memo into the node record passed in, besides the file.
    EXPECT_EQ(cnf::ui::configureGameEntry(folder(), &rec), 1);
    EXPECT_EQ(sjis::readField(rec.NodeName), sj("北辰杯 改"));
    EXPECT_STREQ(rec.NodeMemo, "memo");
    std::string after = readFile(file(rec.ConfPath));
    // The file keeps its size of 6161 bytes; byte 530 takes the chosen match type index 3, the
    // name starts at offset 4795 and the memo 80 bytes after it.
    ASSERT_EQ(after.size(), 6161u);
    EXPECT_EQ(after[530], 3);
    EXPECT_EQ(after.substr(4795, sj("北辰杯 改").size()), sj("北辰杯 改"));
    EXPECT_EQ(after.substr(4795 + 80, 5), std::string("memo\0", 5));
    // Only the match type, the name and the memo changed.
    for (size_t i = 0; i < after.size(); ++i) {
        // Skips byte 530 and the 336 bytes from offset 4795 that hold the name and the memo; every
        // other byte must match the file as it was.
        if (i == 530 || (i >= 4795 && i < 4795 + 336)) continue;
        ASSERT_EQ(after[i], before[i]) << i;
    }
}

TEST_F(WindowsTest, FormulaCheckRegulationAndDefaultsFromTheDialog) {
    ConfFile conf = cnf::newConf();
    // Stored as "Dome", but the box is set to "Arena" before output, so the regulation text shows
    // which of the two is used.
    std::strcpy(conf.Settings.StadiumName, "Dome");
    conf.Settings.BerserkAttack = 40;
    conf.Settings.Options[OptInstantBeamReflection] = 1;
    cnf::ui::TFormGame form(nullptr, folder(), conf);
    child<QCheckBox>(&form, "CheckBoxHeadMatch")->setChecked(true);

    // Without libcvcore.so in the program folder the check gives box 41003; once it is copied, the
    // same click gives 40003.
    click(&form, "ButtonCheck");
    EXPECT_EQ(shown(41003), 1);
    copyCore();
    click(&form, "ButtonCheck");
    EXPECT_EQ(shown(40003), 1);
    EXPECT_GT(std::strlen(conf.Settings.BountyPostfix), 0u);
    // An unbalanced parenthesis in the formula gives box 40002.
    child<QLineEdit>(&form, "EditHeadMatch")->setText("(F*2");
    click(&form, "ButtonCheck");
    EXPECT_EQ(shown(40002), 1);

    // The regulation text: the text processor is missing, then there.
    child<QComboBox>(&form, "ComboBoxGameType")->setCurrentIndex(3);
    child<QLineEdit>(&form, "EditStudium")->setText("Arena");
    child<QLineEdit>(&form, "EditMatch")->setText("Org");
    child<QLineEdit>(&form, "EditGameName")->setText("Cup");
    child<QLineEdit>(&form, "EditGameMemo")->setText("Memo");
    // Without libvelltext.so the output gives box 41005; once it is copied, regulation.txt appears
    // in the program folder with numbered key=value lines.
    click(&form, "ButtonOutput");
    EXPECT_EQ(shown(41005), 1);
    copyFakeText();
    click(&form, "ButtonOutput");
    std::string values = readFile(program_ / "regulation.txt");
    // The boxes as they stand, not the stored record (stadium "Dome").
    EXPECT_NE(values.find("0=Arena\n1=Org\n2=Cup\n3=Memo\n"), std::string::npos) << values;
    EXPECT_NE(values.find("10=" + sj("デスマッチ") + "\n"), std::string::npos);
    EXPECT_NE(values.find("11=" + sj("なし") + "\n"), std::string::npos);

    // "標準に戻す" asks first.
    plat::notify::setHeadlessAnswer(plat::notify::IdCancel);
    // The headless notice answers Cancel, so the defaults are not taken and the berserk attack box
    // keeps its 40.
    click(&form, "ButtonDefault");
    EXPECT_EQ(child<QSpinBox>(&form, "CSpinEditBerserkAttack")->value(), 40);
    plat::notify::setHeadlessAnswer(plat::notify::IdOk);
    click(&form, "ButtonDefault");
    // After OK to the question, the box shows 0, and CheckListBoxCv46 has item 0 checked and item
    // 1 unchecked.
    EXPECT_EQ(child<QSpinBox>(&form, "CSpinEditBerserkAttack")->value(), 0);
    auto* cv = child<QListWidget>(&form, "CheckListBoxCv46");
    EXPECT_EQ(cv->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(cv->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(conf.Settings.BerserkAttack, 40); // nothing stored before OK
    click(&form, "ButtonOk");
    // OK stores the defaults, OptInstantBeamReflection back to 0 included.
    EXPECT_EQ(conf.Settings.BerserkAttack, 0);
    EXPECT_EQ(conf.Settings.Options[OptInstantBeamReflection], 0);
}

TEST_F(WindowsTest, FolderBoxesAndTheRecentResultFolders) {
    std::string key = "Software\\Corvane\\Text";
    for (int i = 0; i < 20; ++i) {
        char name[16];
        // "%4.4d" gives four zero-padded digits, so i = 5 gives the value name "0005"; the history
        // holds R0 to R19.
        std::snprintf(name, sizeof name, "%4.4d", i);
        plat::reg::writeValue(key, name, "R" + std::to_string(i));
    }
    // A single AK history entry; the boxes show it as "AkData/", and it is item 0 in both AK
    // boxes.
    plat::reg::writeValue("Software\\Corvane\\AK", "0000", "AkData\\");
    std::filesystem::create_directories(program_ / "New Results");
    std::string chosen = (program_ / "New Results").string();
    std::vector<std::string> starts;
    // Records where each picker would start and always answers the folder in chosen.
    cnf::ui::choosers().folder = [&](QWidget*, std::string_view, std::string_view start) {
        starts.emplace_back(start);
        return std::optional<std::string>(chosen);
    };
    ConfFile conf = cnf::newConf();
    std::strcpy(conf.Header.ResultFolder, "R5");
    std::strcpy(conf.Header.AkInputFolder, "Config");
    {
        cnf::ui::TFormGame form(nullptr, folder(), conf);
        auto* result = child<QComboBox>(&form, "ComboBoxTextOut");
        EXPECT_EQ(result->count(), 20);
        EXPECT_EQ(result->currentText(), "R5");
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkOut")->itemText(0), "AkData/");
        // The chosen folder becomes item 0 and the current text, yet the count stays at 20: the
        // oldest entry, R19, drops off.
        click(&form, "ButtonTextOut");
        EXPECT_EQ(result->currentText(), QString::fromStdString(chosen));
        EXPECT_EQ(result->itemText(0), QString::fromStdString(chosen));
        EXPECT_EQ(result->count(), 20);
        // The AK input box shows the chosen folder as its text, but its list still starts with the
        // stored "AkData/".
        click(&form, "ButtonAkDir");
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkDir")->currentText(), QString::fromStdString(chosen));
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkDir")->itemText(0), "AkData/");
        click(&form, "ButtonCancel");
    }
    // The picker started at the box's folder under the program folder.
    ASSERT_EQ(starts.size(), 2u);
    // starts[1] belongs to ButtonAkDir: the conf's relative "Config" joined to the program folder.
    EXPECT_EQ(starts[1], folder() + "Config");
    // Cancel stores nothing in the conf, but the result history is kept.
    EXPECT_STREQ(conf.Header.ResultFolder, "R5");
    // Written even though the dialog was cancelled: the chosen folder is at 0000, R0 moved down to
    // 0001, and R18 is last at 0019.
    EXPECT_EQ(plat::reg::readString(key, "0000", ""), chosen);
    EXPECT_EQ(plat::reg::readString(key, "0001", ""), "R0");
    EXPECT_EQ(plat::reg::readString(key, "0019", ""), "R18");

    // A folder the conf's field cannot hold whole is refused.
    chosen = "/" + std::string(300, 'x');
    cnf::ui::TFormGame form(nullptr, folder(), conf);
    click(&form, "ButtonAkOut");
    EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkOut")->currentText(), "");
}

// The folder boxes show '/' only, a trail byte 5C of 表 or ソ kept, whether
// a path was stored relative with '\\' or chosen; OK without edits writes
// back the stored bytes, the result history's included.
TEST_F(WindowsTest, FolderBoxesShowSlashesAndStoreWhatTheyWereGiven) {
    plat::reg::writeValue("Software\\Corvane\\AK", "0000", "AkData\\");
    plat::reg::writeValue("Software\\Corvane\\Text", "0000", "Result\\Old\\");
    cnf::ui::choosers().folder = [](QWidget*, std::string_view, std::string_view) {
        return std::optional<std::string>("/home/gm/manyak");
    };
    ConfFile conf = cnf::newConf();
    std::strcpy(conf.Header.AkInputFolder, "AkData\\");
    sjis::writeField(conf.Header.AkOutputFolder, sj("AkOut\\表\\000001\\"));
    sjis::writeField(conf.Header.ResultFolder, sj("Result\\ソ\\"));
    std::strcpy(conf.Header.WeaponDataFolder, "WpData\\");
    const ConfFile original = conf;
    {
        cnf::ui::TFormGame form(nullptr, folder(), conf);
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkDir")->currentText(), "AkData/");
        // The '\\' separators show as '/', while the trail byte of 表 still shows as part of the
        // character.
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkOut")->currentText(), u("AkOut/表/000001/"));
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxTextOut")->currentText(), u("Result/ソ/"));
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxTextOut")->itemText(0), "Result/Old/");
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxWpChk")->currentText(), "WpData/");
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkOut")->itemText(0), "AkData/");
        click(&form, "ButtonOk");
    }
    // OK with no edits writes back the stored bytes, separators and trail bytes included.
    EXPECT_EQ(std::memcmp(&conf, &original, sizeof conf), 0);
    // The history entry keeps its '\\' separators in the store as well.
    EXPECT_EQ(plat::reg::readString("Software\\Corvane\\Text", "0000", ""), "Result\\Old\\");
    {
        // A history item chosen from the list gives its stored bytes; a
        // chosen folder shows beside the stored ones in the same form.
        cnf::ui::TFormGame form(nullptr, folder(), conf);
        // Index 0 is the history item shown as "Result/Old/"; on OK it is stored with its original
        // "Result\\Old\\" bytes.
        child<QComboBox>(&form, "ComboBoxTextOut")->setCurrentIndex(0);
        click(&form, "ButtonAkDir");
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkDir")->currentText(), "/home/gm/manyak");
        EXPECT_EQ(child<QComboBox>(&form, "ComboBoxAkOut")->currentText(), u("AkOut/表/000001/"));
        click(&form, "ButtonOk");
    }
    // The chosen folder is stored as the picker gave it, with '/' separators.
    EXPECT_STREQ(conf.Header.AkInputFolder, "/home/gm/manyak");
    EXPECT_STREQ(conf.Header.ResultFolder, "Result\\Old\\");
    EXPECT_EQ(sjis::readField(conf.Header.AkOutputFolder), sj("AkOut\\表\\000001\\"));

    // The environment dialog's base message path and the paths of its list.
    plat::reg::writeValue(std::string(Msg) + "\\Standard", "Path", "Message\\Basic.kwp");
    cnf::ui::TFormConf env(nullptr, folder());
    auto* page = env.messagePage();
    cnf::MsgEntryTexts ana;
    ana.id = "Ana01";
    ana.path = "Message\\Ana01.kwp";
    // The entry goes into the dialog's tables directly; showKind fills the list from them, with
    // the path in column 2.
    env.tables().add(cnf::MsgKind::Announcer, ana);
    page->showKind(cnf::MsgKind::Announcer);
    EXPECT_EQ(page->basePathBox()->text(), "Message/Basic.kwp");
    EXPECT_EQ(page->list()->topLevelItem(0)->text(2), "Message/Ana01.kwp");
    page->list()->setCurrentItem(page->list()->topLevelItem(0));
    // The entry dialog, too, shows the path with '/', and OK with no edits leaves the table's "\\"
    // form untouched.
    whenModal<cnf::ui::TFormMsg>([](cnf::ui::TFormMsg* f) {
        EXPECT_EQ(child<QLineEdit>(f, "EditPath")->text(), "Message/Ana01.kwp");
        click(f, "ButtonOk");
    });
    page->ButtonPropertyClick();
    EXPECT_EQ(env.tables().entries(cnf::MsgKind::Announcer)[0].path, "Message\\Ana01.kwp");
    // Apply writes the base path back in its stored "\\" form, not in the form shown in the box.
    EXPECT_TRUE(env.ButtonApplyClick());
    EXPECT_EQ(plat::reg::readString(std::string(Msg) + "\\Standard", "Path", ""), "Message\\Basic.kwp");
}

// ---- The folder dialog and the folder picker ------------------------------

TEST_F(WindowsTest, FolderDialogFillsTheBuffer) {
    std::filesystem::create_directories(program_ / "Logs");
    std::vector<std::string> starts;
    cnf::ui::choosers().folder = [&](QWidget*, std::string_view, std::string_view start) {
        starts.emplace_back(start);
        return std::optional<std::string>("/srv/results");
    };
    ConfNodeRec conf{};
    conf.Kind = 1;
    ConfNodeRec net{};
    ConfHeader folders{};
    // Every byte of the header gets the same marker, so any field the dialog leaves alone can be
    // told apart.
    std::memset(&folders, 0x22, sizeof folders);
    // A record with Kind 1 is refused with 0 and no window; the net record below, Kind 0, opens
    // the dialog.
    EXPECT_EQ(cnf::ui::configureFolderEntry(folder(), &conf, &folders), 0);

    whenModal<cnf::ui::TFormFolder>([](cnf::ui::TFormFolder* f) {
        EXPECT_EQ(f->edit(0)->text(), u("変更無し"));
        f->edit(1)->setText("Logs");
        // "Logs" exists under the program folder, so the picker starts at that full path; edit 0's
        // text names no folder and gives an empty start.
        f->FolderButtonClick(1); // an existing folder: the picker starts there
        f->FolderButtonClick(0); // "変更無し" names none
        f->edit(3)->setText("Logs");
        click(f, "ButtonOk");
    });
    // Edits 0 to 3 map to the AK input, AK output, result and weapon data folders; edit 2, left as
    // shown, is stored as the text 変更無し.
    EXPECT_EQ(cnf::ui::configureFolderEntry(folder(), &net, &folders), 1);
    EXPECT_EQ(starts, (std::vector<std::string>{folder() + "Logs", ""}));
    EXPECT_STREQ(folders.AkInputFolder, "/srv/results");
    EXPECT_STREQ(folders.AkOutputFolder, "/srv/results");
    EXPECT_EQ(sjis::readField(folders.ResultFolder), sj("変更無し"));
    EXPECT_STREQ(folders.WeaponDataFolder, "Logs");
    EXPECT_EQ(folders.ConfName[0], 0x22); // the rest untouched
    EXPECT_EQ(folders.GameForm, 0x22);

    whenModal<cnf::ui::TFormFolder>([](cnf::ui::TFormFolder* f) { click(f, "ButtonCancel"); });
    ConfHeader untouched = folders;
    // Cancel returns 2 and leaves every byte of the header as it was.
    EXPECT_EQ(cnf::ui::configureFolderEntry(folder(), &net, &folders), 2);
    EXPECT_EQ(std::memcmp(&folders, &untouched, sizeof folders), 0);
}

TEST_F(WindowsTest, FolderPickerOpensAtALongStartFolder) {
    std::filesystem::create_directories(program_ / "Pick");
    std::string start = (program_ / "Pick").string();
    whenModal<QFileDialog>([start](QFileDialog* d) {
        // The picker opens at the folder already held in the buffer.
        EXPECT_EQ(d->directory().absolutePath(), QString::fromStdString(start));
        EXPECT_EQ(d->windowTitle(), u("ＡＫの入力元を設定して下さい"));
        // Accepting with no other choice leaves the starting folder as the result, so the buffer
        // comes back unchanged and pickFolder returns true.
        static_cast<QDialog*>(d)->accept();
    });
    char path[cnf::ui::FolderPathSize] = {};
    std::strcpy(path, start.c_str());
    EXPECT_TRUE(cnf::ui::pickFolder(nullptr, sj("ＡＫの入力元を設定して下さい"), path));
    EXPECT_EQ(std::string(path), start);

    whenModal<QFileDialog>([](QFileDialog* d) { static_cast<QDialog*>(d)->reject(); });
    std::strcpy(path, "C:\\");
    // A rejected picker returns false and leaves the buffer's contents unchanged.
    EXPECT_FALSE(cnf::ui::pickFolder(nullptr, "t", path));
    EXPECT_STREQ(path, "C:\\");
}

// ---- The message entry dialog ----------------------------------------------

TEST_F(WindowsTest, MessageEntryDialogModesDropsAndPaths) {
    cnf::MsgEntryTexts pilot;
    {
        cnf::ui::TFormMsg form(nullptr, folder(), cnf::MsgKind::Pilot, pilot);
        EXPECT_EQ(form.windowTitle(), u("拡張メッセージを追加します"));
        // A .MSG file names its folder and leaves the name alone.
        form.dropPaths({"/msgs/pilots/hero.MSG"});
        EXPECT_EQ(child<QLineEdit>(&form, "EditPath")->text(), "/msgs/pilots/");
        EXPECT_TRUE(child<QLineEdit>(&form, "EditName")->text().isEmpty());
        // An archive also names an unnamed entry and its first trigger; a real
        // drop event brings it.
        QMimeData mime;
        mime.setUrls(
            {QUrl::fromLocalFile(QString::fromUtf8("/msgs/疾風.kwp")), QUrl::fromLocalFile("/x.kwp")});
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        deliver(&form, &drop);
        EXPECT_EQ(child<QLineEdit>(&form, "EditPath")->text(), u("/msgs/疾風.kwp"));
        // The file's base name, without ".kwp", fills the empty name and the first trigger.
        EXPECT_EQ(child<QLineEdit>(&form, "EditName")->text(), u("疾風"));
        EXPECT_EQ(child<QLineEdit>(&form, "EditTrigger1")->text(), u("疾風"));
        // The path is replaced, but the name, no longer empty, stays.
        form.dropPaths({"/other/Gale.kwp"}); // the name is taken already
        EXPECT_EQ(child<QLineEdit>(&form, "EditName")->text(), u("疾風"));
        // A path the entry cannot hold whole is refused.
        form.dropPaths({"/" + std::string(90, 'p') + ".kwp"});
        EXPECT_EQ(child<QLineEdit>(&form, "EditPath")->text(), "/other/Gale.kwp");
        child<QLineEdit>(&form, "EditWord2")->setText(u("僕"));
        click(&form, "ButtonOk");
    }
    // OK writes the name, the first trigger and the words back as Shift-JIS; EditWord2 fills
    // words[1].
    EXPECT_EQ(pilot.id, sj("疾風"));
    EXPECT_EQ(pilot.triggers[0], sj("疾風"));
    EXPECT_EQ(pilot.path, "/other/Gale.kwp");
    EXPECT_EQ(pilot.words[1], sj("僕"));

    cnf::MsgEntryTexts ann;
    ann.id = "Mike";
    ann.triggers[0] = sj("実況");
    cnf::ui::choosers().openFile = [](QWidget*, std::string_view title, std::string_view filter,
                                      std::string_view start) {
        EXPECT_EQ(title, sj("メッセージのファイル／ディレクトリを指定してください"));
        EXPECT_NE(filter.find("*.kwp;*.msg"), std::string_view::npos);
        // The announcer entry has no path yet, so the file chooser starts empty.
        EXPECT_EQ(start, "");
        return std::optional<std::string>("/ann/Basic.msg");
    };
    {
        cnf::ui::TFormMsg form(nullptr, folder(), cnf::MsgKind::Announcer, ann);
        // In announcer mode the trigger group is titled アナウンサー名, the second trigger is hidden and
        // the words group too.
        EXPECT_EQ(child<QGroupBox>(&form, "GroupTrigger")->title(), u("アナウンサー名"));
        EXPECT_TRUE(child<QLineEdit>(&form, "EditTrigger2")->isHidden());
        EXPECT_TRUE(child<QGroupBox>(&form, "GroupWords")->isHidden());
        EXPECT_EQ(child<QLineEdit>(&form, "EditTrigger1")->text(), u("実況"));
        click(&form, "ButtonPath");
        child<QLineEdit>(&form, "EditTrigger1")->setText(u("解説"));
        click(&form, "ButtonOk");
    }
    EXPECT_EQ(ann.triggers[0], sj("解説"));
    // A chosen .msg file gives its folder, as a dropped one does, and the name "Mike" is kept.
    EXPECT_EQ(ann.path, "/ann/");
    EXPECT_EQ(ann.id, "Mike");

    cnf::MsgEntryTexts computer;
    cnf::ui::TFormMsg form(nullptr, folder(), cnf::MsgKind::Computer, computer);
    EXPECT_EQ(child<QGroupBox>(&form, "GroupWords")->title(), u("マスター呼称"));
    QString name(32, 'n');
    int pos = 0;
    // 32 characters in the name box are refused when the computer kind is shown.
    EXPECT_EQ(child<QLineEdit>(&form, "EditName")->validator()->validate(name, pos), QValidator::Invalid);
}

// ---- The environment dialog ------------------------------------------------

TEST_F(WindowsTest, EnvironmentDialogOpensWhereTheWorkIs) {
    sampleTree();
    {
        cnf::ui::TFormConf form(nullptr, folder());
        EXPECT_EQ(form.windowTitle(), u("CV Vell 設定"));
        // No base message path: one box, and the dialog opens on the message page with Apply
        // disabled.
        EXPECT_EQ(shown(40005), 1); // no base message path yet
        EXPECT_EQ(form.pages()->currentWidget(), form.messagePage());
        EXPECT_FALSE(form.applyButton()->isEnabled());
        // The net, the first root of the tree, starts expanded.
        EXPECT_TRUE(form.treePage()->view()->isExpanded(form.treePage()->model()->index(0, 0)));
    }
    setBasePath();
    plat::notify::clearRecorded();
    cnf::ui::TFormConf form(nullptr, folder());
    EXPECT_EQ(boxes(), 0);
    // With a base path set, no box is shown and the dialog opens on the tree page instead.
    EXPECT_EQ(form.pages()->currentWidget(), form.treePage());
    EXPECT_EQ(form.messagePage()->basePathBox()->text(), "Msg/");
}

TEST_F(WindowsTest, EnvironmentEntryAnswersOkAndCancel) {
    sampleTree();
    setBasePath();
    whenModal<cnf::ui::TFormConf>([](cnf::ui::TFormConf* f) { click(f, "ButtonCancel"); });
    // Cancel returns 2.
    EXPECT_EQ(cnf::ui::configureEnvEntry(), 2);
    // Closing the window is a cancel too: a conf made meanwhile loses its file.
    auto before = confFiles();
    whenModal<cnf::ui::TFormConf>([](cnf::ui::TFormConf* f) {
        // The new conf gets its file at once; closing throws that file away, as the next check of
        // confFiles() shows.
        f->tree().addNew(nullptr, cnf::ConfTree::NewKind::Conf);
        f->close();
    });
    EXPECT_EQ(cnf::ui::configureEnvEntry(), 2);
    EXPECT_EQ(confFiles(), before);
    whenModal<cnf::ui::TFormConf>([](cnf::ui::TFormConf* f) { click(f, "ButtonOk"); });
    // OK returns 1 and saves the window geometry, ConfTop among it.
    EXPECT_EQ(cnf::ui::configureEnvEntry(), 1);
    EXPECT_FALSE(plat::reg::readString("Software\\Dunmoor\\CVVell\\Window", "ConfTop", "").empty());
}

// Apply commits only what was saved: a settings store that cannot be
// written is reported and keeps Apply available and the dialog open.
TEST_F(WindowsTest, ApplyThatCannotSaveTheSettingsStoreIsNoCommit) {
    sampleTree();
    setBasePath();
    cnf::ui::TFormConf form(nullptr, folder());
    // An unsaved edit, so Apply has something to write into the store.
    form.messagePage()->basePathBox()->setText("Other\\");
    std::string store = plat::reg::storePath();
    testsupport::writeFile(dir_.path() / "plain", "x");
    // "plain" is a file, so no store can be made at a path under it.
    plat::reg::setStorePath((dir_.path() / "plain" / "registry.reg").string());
    plat::notify::clearRecorded();
    EXPECT_FALSE(form.ButtonApplyClick());
    // The box names the full store path that failed.
    EXPECT_EQ(shown(sj("環境情報をファイル(") + (dir_.path() / "plain" / "registry.reg").string() +
                    sj(")に保存できません")),
              1);
    EXPECT_EQ(boxes(), 1);
    EXPECT_TRUE(form.applyButton()->isEnabled());
    click(&form, "ButtonOk");
    // OK meets the same failed save, so the dialog neither accepts nor rejects and result() stays
    // at 0.
    EXPECT_EQ(form.result(), 0); // still open

    plat::reg::setStorePath(store);
    // With the store path back, the same pending edit is saved and Apply goes disabled.
    EXPECT_TRUE(form.ButtonApplyClick());
    EXPECT_FALSE(form.applyButton()->isEnabled());
    EXPECT_EQ(plat::reg::readString(std::string(Msg) + "\\Standard", "Path", ""), "Other\\");
}

// Tree files that cannot be written stop Apply at once: one box naming the file,
// and neither the message table nor the desktop settings are saved.
TEST_F(WindowsTest, ApplyStopsWhenTheTreeFilesCannotBeSaved) {
    sampleTree();
    setBasePath();
    cnf::ui::TFormConf form(nullptr, folder());
    form.messagePage()->basePathBox()->setText("Other\\");
    // A folder where the tree's text file goes: no file can take its place.
    std::filesystem::path treeText = config() / "VlTreeVw.Cf";
    std::filesystem::remove(treeText);
    std::filesystem::create_directories(treeText / "x");
    plat::notify::clearRecorded();
    EXPECT_FALSE(form.ButtonApplyClick());
    // The box names the tree's text file under the program folder's Config folder.
    EXPECT_EQ(shown(sj("試合設定の一覧をファイル(") + folder() + sj("Config/VlTreeVw.Cf)に保存できません")),
              1);
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(plat::reg::readString(std::string(Msg) + "\\Standard", "Path", ""), "Msg\\");
    EXPECT_FALSE(plat::reg::keyExists("Software\\Dunmoor\\CVVell\\Display"));

    std::filesystem::remove_all(treeText);
    // With the folder gone the tree files can be written again, and the same Apply goes on to save
    // the message and desktop settings.
    EXPECT_TRUE(form.ButtonApplyClick());
    EXPECT_EQ(plat::reg::readString(std::string(Msg) + "\\Standard", "Path", ""), "Other\\");
    EXPECT_TRUE(plat::reg::keyExists("Software\\Dunmoor\\CVVell\\Display"));
}

TEST_F(WindowsTest, TreePageNewCopyDeleteWithApplyAndCancel) {
    sampleTree();
    setBasePath();
    // Bytes of both tree files and the list of conf files, compared after the Cancel below.
    std::string cf = readFile(config() / "VlTreeVw.Cf");
    std::string dt = readFile(config() / "VlTreeVw.Dt");
    auto before = confFiles();
    {
        cnf::ui::TFormConf form(nullptr, folder());
        auto* page = form.treePage();
        // Copy is disabled while nothing is selected and enabled once the net is.
        EXPECT_FALSE(child<QPushButton>(page, "ButtonCopy")->isEnabled());
        page->select(form.tree().roots()[0].get()); // the net
        EXPECT_TRUE(child<QPushButton>(page, "ButtonCopy")->isEnabled());
        // TFormSelect accepted with its default choice adds a conf under the selected net,
        // captioned 大会名.
        whenModal<cnf::ui::TFormSelect>([](cnf::ui::TFormSelect* s) { click(s, "ButtonOk"); });
        page->ButtonNewClick();
        EXPECT_TRUE(form.applyButton()->isEnabled());
        auto* net = form.tree().roots()[0].get();
        ASSERT_EQ(net->children.size(), 2u);
        EXPECT_EQ(net->children[1]->caption, sj("大会名"));
        whenModal<cnf::ui::TFormSelect>([](cnf::ui::TFormSelect* s) {
            s->choose(cnf::ConfTree::NewKind::Net);
            click(s, "ButtonOk");
        });
        // Choosing Net while a conf is selected adds a net after it, captioned ネット名.
        page->ButtonNewClick(); // a conf is selected now: a sibling
        ASSERT_EQ(net->children.size(), 3u);
        EXPECT_EQ(net->children[2]->caption, sj("ネット名"));
        // One more conf file only: the new net has none.
        EXPECT_EQ(confFiles().size(), before.size() + 1);
        click(&form, "ButtonCancel");
    }
    // Cancel: the new conf's file is gone and the tree files are as they were.
    EXPECT_EQ(confFiles(), before);
    EXPECT_EQ(readFile(config() / "VlTreeVw.Cf"), cf);
    EXPECT_EQ(readFile(config() / "VlTreeVw.Dt"), dt);

    {
        cnf::ui::TFormConf form(nullptr, folder());
        auto* page = form.treePage();
        cnf::ConfNode* solo = form.tree().roots()[1].get();
        page->select(solo);
        page->ButtonCopyClick();
        ASSERT_EQ(form.tree().roots().size(), 3u);
        cnf::ConfNode* copy = form.tree().roots()[2].get();
        // The copy is added at the end of the roots with " のコピー" after the caption, and its file
        // has the same bytes.
        EXPECT_EQ(copy->caption, "Solo" + sj(" のコピー"));
        EXPECT_EQ(readFile(file(copy->rec.ConfPath)), readFile(file(solo->rec.ConfPath)));
        std::string soloPath = solo->rec.ConfPath;
        page->select(solo);
        // The question, formatted with the caption "Solo", is shown once; the conf file stays
        // until Apply commits the delete.
        page->ButtonDeleteClick(); // the headless box answers OK
        EXPECT_EQ(shown(plat::msg::format(40001, {"Solo"})), 1);
        EXPECT_TRUE(std::filesystem::exists(file(soloPath))); // until the commit
        EXPECT_TRUE(form.ButtonApplyClick());
        EXPECT_FALSE(form.applyButton()->isEnabled());
        EXPECT_FALSE(std::filesystem::exists(file(soloPath)));
        auto saved = savedTree();
        // Net, its conf and the copy: Solo is no longer in the saved tree.
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(saved[2].caption, "Solo" + sj(" のコピー"));
        // A net with children is refused.
        page->select(form.tree().roots()[0].get());
        page->ButtonDeleteClick();
        // Deleting a net with children gives box 41001.
        EXPECT_EQ(shown(41001), 1);
        click(&form, "ButtonCancel"); // the applied copy stays
    }
    EXPECT_EQ(savedTree().size(), 3u);
    // The copy added one conf file and the delete removed one, so the count is back to where it
    // started.
    EXPECT_EQ(confFiles().size(), before.size());
}

TEST_F(WindowsTest, TreePagePropertyCaptionsAndDrops) {
    sampleTree();
    setBasePath();
    cnf::ui::TFormConf form(nullptr, folder());
    form.show();
    // Waits until the window is exposed, so that visualRect gives real geometry for the drops
    // below.
    testsupport::waitUntil([&form] { return form.windowHandle()->isExposed(); });
    auto* page = form.treePage();
    cnf::ConfNode* net = form.tree().roots()[0].get();
    cnf::ConfNode* cup = net->children[0].get();
    cnf::ConfNode* solo = form.tree().roots()[1].get();

    // Property on a conf: the game settings dialog, the file and the caption.
    page->select(cup);
    whenModal<cnf::ui::TFormGame>([](cnf::ui::TFormGame* f) {
        child<QLineEdit>(f, "EditGameName")->setText("Cup");
        click(f, "ButtonOk");
    });
    page->ButtonPropertyClick();
    EXPECT_EQ(cup->caption, "Cup");
    // The new name lands at offset 4795 of the conf file, followed by a zero.
    EXPECT_EQ(readFile(file(cup->rec.ConfPath)).substr(4795, 4), std::string("Cup\0", 4));
    EXPECT_TRUE(form.applyButton()->isEnabled());

    // Property on a net: the folder dialog, applied to the confs below it.
    std::filesystem::create_directories(program_ / "Out");
    page->select(net);
    whenModal<cnf::ui::TFormFolder>([](cnf::ui::TFormFolder* f) {
        // Edit 2's folder, on OK, is written into each conf under the net, at offset 5643 of its
        // file.
        f->edit(2)->setText("Out\\");
        click(f, "ButtonOk");
    });
    page->ButtonPropertyClick();
    EXPECT_EQ(readFile(file(cup->rec.ConfPath)).substr(5643, 5), std::string("Out\\\0", 5));
    // Solo is a root outside the net, so its byte at 5643 stays 0.
    EXPECT_EQ(readFile(file(solo->rec.ConfPath)).substr(5643, 1), std::string("\0", 1));

    // A caption edited in place, cut to the name field.
    auto* model = page->model();
    // 42 あ and a B make 85 bytes; the caption comes back with 78 bytes, 39 whole characters, so no
    // character is split.
    ASSERT_TRUE(model->setData(model->indexOf(solo), u("あ").repeated(42) + "B", Qt::EditRole));
    EXPECT_EQ(solo->caption.size(), 78u);
    EXPECT_EQ(sjis::readField(solo->rec.NodeName), solo->caption);

    // Drops: on an item, on the indent left of it, and below the last item.
    auto* view = page->view();
    QRect netRect = view->visualRect(model->indexOf(net));
    // A drop on a net's centre makes the node its last child.
    ASSERT_TRUE(view->dropAt(solo, netRect.center())); // onto a net: its last child
    ASSERT_EQ(net->children.size(), 2u);
    EXPECT_EQ(net->children[1].get(), solo);
    QRect cupRect = view->visualRect(model->indexOf(cup));
    // A point in the indent to the left of the cup puts the node before it.
    ASSERT_TRUE(view->dropAt(solo, QPoint(cupRect.left() - 3, cupRect.center().y()))); // before the cup
    EXPECT_EQ(net->children[0].get(), solo);
    // A point below the last item moves the node to the end of the roots.
    ASSERT_TRUE(view->dropAt(solo, QPoint(5, view->viewport()->height() - 2))); // below everything
    EXPECT_EQ(form.tree().roots().back().get(), solo);
    // A net cannot be dropped onto one of its own children.
    EXPECT_FALSE(view->dropAt(net, view->visualRect(model->indexOf(cup)).center())); // into itself

    EXPECT_TRUE(form.ButtonApplyClick());
    auto saved = savedTree();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1].caption, "Cup");
    // Solo, moved last, is saved at depth 0, after the net and its cup.
    EXPECT_EQ(saved[2].depth, 0);
    EXPECT_EQ(saved[2].caption, solo->caption);
    form.close();
}

TEST_F(WindowsTest, MessagePageEditsTheTablesUntilApplied) {
    setBasePath();
    cnf::ui::TFormConf form(nullptr, folder());
    auto* page = form.messagePage();
    form.pages()->setCurrentWidget(page);
    auto* list = page->list();

    whenModal<cnf::ui::TFormMsg>([](cnf::ui::TFormMsg* f) {
        child<QLineEdit>(f, "EditName")->setText("Ace");
        child<QLineEdit>(f, "EditTrigger1")->setText("ace");
        click(f, "ButtonOk");
    });
    page->ButtonNewClick();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Ace");
    // The pilot list has 10 columns; the announcer list below has 3.
    EXPECT_EQ(list->columnCount(), 10);
    EXPECT_TRUE(form.applyButton()->isEnabled());

    // An entry dialog left without a name adds nothing.
    whenModal<cnf::ui::TFormMsg>([](cnf::ui::TFormMsg* f) { click(f, "ButtonOk"); });
    page->ButtonNewClick();
    EXPECT_EQ(list->topLevelItemCount(), 1);

    // Another tab and back: the unsaved pilot is still there.
    page->showKind(cnf::MsgKind::Announcer);
    EXPECT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // The tables live in the dialog until Apply, so switching kinds keeps the unsaved pilot.
    page->showKind(cnf::MsgKind::Pilot);
    ASSERT_EQ(list->topLevelItemCount(), 1);

    // Files dropped on the dialog: taken on the message page only.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/m/Gale.kwp"), QUrl::fromLocalFile("/m/readme.txt")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The .kwp file becomes a new pilot with its path in column 5; the .txt file is not taken.
    deliver(&form, &drop);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(5), "/m/Gale.kwp");
    form.pages()->setCurrentWidget(form.treePage());
    mime.setUrls({QUrl::fromLocalFile("/m/Other.kwp")});
    QDropEvent ignored(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    deliver(&form, &ignored);
    // On the tree page the drop is ignored, so the pilot count stays at 2.
    EXPECT_EQ(form.tables().count(cnf::MsgKind::Pilot), 2);

    // Property and delete.
    list->setCurrentItem(list->topLevelItem(0));
    whenModal<cnf::ui::TFormMsg>([](cnf::ui::TFormMsg* f) {
        EXPECT_EQ(child<QLineEdit>(f, "EditTrigger1")->text(), "ace");
        child<QLineEdit>(f, "EditWord1")->setText("I");
        click(f, "ButtonOk");
    });
    page->ButtonPropertyClick();
    // EditWord1 shows in column 6 of the list.
    EXPECT_EQ(list->topLevelItem(0)->text(6), "I");

    // The message-table text goes to the text processor as the dialog has it.
    page->ButtonListClick();
    EXPECT_EQ(shown(41005), 1);
    copyFakeText();
    page->ButtonListClick();
    // The counts per kind are those of the unsaved tables: two pilots, nothing else.
    EXPECT_EQ(readFile(program_ / "msgtable.txt"), "A0 P2 C0 Gale\n");

    list->setCurrentItem(list->topLevelItem(1));
    page->ButtonDeleteClick();
    // On Apply a file path is cut to its folder: "Base/basic.msg" is stored and shown as "Base/".
    page->basePathBox()->setText("Base/basic.msg");
    // Nothing is in the store before Apply: the default -1 comes back.
    EXPECT_EQ(plat::reg::readInteger(std::string(Msg) + "\\Pilot", "Count", -1), -1); // nothing yet
    EXPECT_TRUE(form.ButtonApplyClick());
    std::string key = Msg;
    EXPECT_EQ(plat::reg::readInteger(key + "\\Pilot", "Count", -1), 1);
    EXPECT_EQ(plat::reg::readString(key + "\\Pilot\\Id", "0000", ""), "Ace");
    // The entry's Word1, "I", is stored under MySelf\\0001 as value 0000.
    EXPECT_EQ(plat::reg::readString(key + "\\Pilot\\MySelf\\0001", "0000", ""), "I");
    EXPECT_EQ(plat::reg::readString(key + "\\Standard", "Path", ""), "Base/");
    EXPECT_EQ(page->basePathBox()->text(), "Base/");

    // A full table refuses New before asking anything.
    while (!form.tables().full(cnf::MsgKind::Pilot)) {
        cnf::MsgEntryTexts e;
        e.id = "p" + std::to_string(form.tables().count(cnf::MsgKind::Pilot));
        form.tables().add(cnf::MsgKind::Pilot, e);
    }
    plat::notify::clearRecorded();
    // No whenModal is armed here, so this line only returns if New refuses before opening an entry
    // dialog.
    page->ButtonNewClick();
    EXPECT_EQ(shown(41002), 1);
}

TEST_F(WindowsTest, MessagePageImportsTheOlderProgramsSettings) {
    setBasePath();
    // CRLF lines: MSGROOT gives the root folder, and each numbered trigger pairs with the file of
    // the same number.
    testsupport::writeFile(program_ / "cvh.ini", "[DIR]\r\nMSGROOT=/cvh/\r\n[DOLLERTRIGER]\r\n0=Taro\r\n"
                                                 "[DOLLERDIR]\r\n0=taro.kwp\r\n");
    cnf::ui::TFormConf form(nullptr, folder());
    cnf::ui::choosers().openFile = [this](QWidget*, std::string_view title, std::string_view filter,
                                          std::string_view start) {
        EXPECT_EQ(title, sj("CVH の設定ファイルを指定してください"));
        EXPECT_EQ(filter, "CVH.INI " + sj("ファイル") + "(*.ini)|*.ini");
        // The chooser starts at the file name "cvh.ini".
        EXPECT_EQ(start, "cvh.ini");
        return std::optional<std::string>((program_ / "cvh.ini").string());
    };
    form.messagePage()->ButtonImportClick();
    EXPECT_EQ(shown(40013), 1);
    ASSERT_EQ(form.messagePage()->list()->topLevelItemCount(), 1);
    // The imported entry's path joins MSGROOT and the file name, giving "/cvh/taro.kwp".
    EXPECT_EQ(form.messagePage()->list()->topLevelItem(0)->text(5), "/cvh/taro.kwp");
    EXPECT_TRUE(form.applyButton()->isEnabled());
}

TEST_F(WindowsTest, DesktopAndWordPagesWriteBackWhatTheyRead) {
    setBasePath();
    // Only Color03, Color12 and FontSize are written before the dialog opens; the rest of the
    // checks below see what the dialog fills in by itself.
    plat::reg::writeValue(Display, "Color03", "0x80000005");
    plat::reg::writeValue(Display, "Color12", "0x00123456");
    plat::reg::writeValue(Display, "FontSize", "33");
    {
        cnf::ui::TFormConf form(nullptr, folder());
        // Apply with no edits writes the page back as read.
        EXPECT_TRUE(form.ButtonApplyClick());
    }
    // Untouched: every colour as read, the font name kept even where this
    // machine lacks it; a size outside the list becomes the first size.
    EXPECT_EQ(plat::reg::readString(Display, "Color03", ""), "0x80000005");
    EXPECT_EQ(plat::reg::readString(Display, "Color08", ""), "0x80000008");
    EXPECT_EQ(plat::reg::readString(Display, "Color12", ""), "0x00123456");
    EXPECT_EQ(plat::reg::readString(Display, "Color07", ""), "0x00a00000");
    EXPECT_EQ(plat::reg::readString(Display, "FontName", ""), sj("ＭＳ ゴシック"));
    // 33 is not in the size list, so it is stored as 9, the first size.
    EXPECT_EQ(plat::reg::readString(Display, "FontSize", ""), "9");
    EXPECT_EQ(plat::reg::readString("Software\\Dunmoor\\CVVell", "ThemeFile", ""), "default.ini");
    EXPECT_EQ(plat::reg::readString(Display, "DispSplash", ""), "1");

    cnf::ui::choosers().color = [](QWidget*, const QColor&) {
        // QColor(1, 2, 3) is stored as 0x00030201, blue in the high byte and red in the low one.
        return std::optional<QColor>(QColor(1, 2, 3));
    };
    cnf::ui::choosers().openFile = [this](QWidget*, std::string_view, std::string_view, std::string_view) {
        return std::optional<std::string>(folder() + "Themes/dark.ini");
    };
    {
        cnf::ui::TFormConf form(nullptr, folder());
        auto* desktop = form.desktopPage();
        // The colour button is disabled until a row of the colour list is selected.
        EXPECT_FALSE(child<QPushButton>(desktop, "ButtonColor")->isEnabled());
        desktop->colorList()->setCurrentRow(3);
        desktop->ButtonColorClick();
        desktop->colorList()->setCurrentRow(7); // the background
        desktop->ButtonColorClick();
        desktop->ButtonThemeClick();
        // Index 3 of the font size list is stored as "12".
        child<QComboBox>(desktop, "ComboBoxFontSize")->setCurrentIndex(3);
        child<QCheckBox>(desktop, "CheckBoxSplash")->setChecked(false);

        // The word grid: cell (column 2, row 1) is word 7.
        auto* other = form.otherPage();
        // Words read as row × 5 + column: cell (0, 1) is word 1, cell (1, 2) is word 7, and on the
        // other tab cell (0, 4) is word 4.
        EXPECT_EQ(other->grid()->item(0, 1)->text(), u("娘"));
        other->grid()->item(1, 2)->setText(u("嫁さん"));
        // Leaving the tab stores the edit to word 7; the grid then shows the Master words.
        other->tabs()->setCurrentIndex(1); // stored on leaving the tab
        EXPECT_EQ(other->grid()->item(0, 0)->text(), u("マスター"));
        other->grid()->item(0, 4)->setText("Boss");
        // Emblem box 0 is stored as Emblem1.
        other->emblem(0)->setText(u("◆"));
        EXPECT_TRUE(form.applyButton()->isEnabled());
        click(&form, "ButtonOk");
    }
    EXPECT_EQ(plat::reg::readString(Display, "Color03", ""), "0x00030201");
    EXPECT_EQ(plat::reg::readString(Display, "Color07", ""), "0x00030201");
    // Colour row 4 was never changed and keeps the value the dialog gave it.
    EXPECT_EQ(plat::reg::readString(Display, "Color04", ""), "0x00c08000");
    EXPECT_EQ(plat::reg::readString(Display, "FontSize", ""), "12");
    EXPECT_EQ(plat::reg::readString(Display, "DispSplash", ""), "0");
    // The theme chosen in the program's Themes folder is stored by its bare file name.
    EXPECT_EQ(plat::reg::readString("Software\\Dunmoor\\CVVell", "ThemeFile", ""), "dark.ini");
    std::string key = Msg;
    EXPECT_EQ(plat::reg::readString(key + "\\Standard\\Female", "0007", ""), sj("嫁さん"));
    EXPECT_EQ(plat::reg::readString(key + "\\Standard\\Female", "0001", ""), sj("娘"));
    EXPECT_EQ(plat::reg::readString(key + "\\Standard\\Master", "0004", ""), "Boss");
    EXPECT_EQ(plat::reg::readString("Software\\Corvane\\Default", "Emblem1", ""), sj("◆"));

    // Directly in Themes gives the bare name, a subfolder gives the path from the program folder,
    // and a file outside the program folder keeps its full path.
    EXPECT_EQ(cnf::ui::themeName(folder(), folder() + "Themes/x.ini"), "x.ini");
    EXPECT_EQ(cnf::ui::themeName(folder(), folder() + "Themes/sub/x.ini"), "Themes/sub/x.ini");
    EXPECT_EQ(cnf::ui::themeName(folder(), "/elsewhere/x.ini"), "/elsewhere/x.ini");
}

} // namespace
