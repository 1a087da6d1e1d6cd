/*
 * Tests the main window against a conf tree saved in SetUp: a net holding one conf node, an empty
 * second root, and that conf's file with GameForm 1. Libraries load only from the temporary
 * folder. Without libvellcnf.so the configuration manager is missing, its dialog buttons do
 * nothing, and starting the conf's event reports the missing tournament library. The tests follow
 * button visibility as the selection changes, caption edits cut to the Shift-JIS field, saving the
 * tree on close and keeping the old files when the save fails, reloading after the environment
 * dialog, and the fixed border and size. The cf and dt members hold the tree files as first saved
 * so that later tests can compare bytes.
 */
#include "base/sjis.h"
#include "config/conftree.h"
#include "config/ui/conftreemodel.h"
#include "main/mainwindow.h"
#include "platform/files.h"
#include "platform/notify.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "testsupport/qtwait.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

using testsupport::sj;
using testsupport::TempDir;

namespace {

// qApp yields the application object the process already has; calling this creates nothing.
QApplication* app() {
    return qApp;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        plat::setProgramFolder(dir.folder());
        plat::setLibraryFolder(dir.folder()); // and its libraries: only those a test puts there
        plat::reg::setStorePath(dir.path().string() + "/registry.reg");
        plat::notify::setHeadlessEcho(false);
        plat::notify::clearRecorded();
        std::filesystem::create_directories(dir.path() / "Config");
        // A net holding one conf (with its file) and an empty net.
        cnf::ConfTree tree(dir.folder());
        ConfNodeRec net{};
        sjis::writeField(net.NodeName, sj("ネット"));
        cnf::ConfNode* n = tree.append(nullptr, net, sj("ネット"));
        ConfNodeRec conf{};
        // Kind 1 makes the node a conf: selecting it shows the game button, while the Kind 0 net
        // shows the folder button.
        conf.Kind = 1;
        sjis::writeField(conf.NodeName, sj("春の大会"));
        // The conf points at the file written just below, so starting its event reads a real conf.
        sjis::writeField(conf.ConfPath, "Config\\VLCNFAAAAAA");
        sjis::writeField(conf.NodeMemo, sj("メモ"));
        tree.append(n, conf, sj("春の大会"));
        ConfNodeRec other{};
        sjis::writeField(other.NodeName, "Other");
        tree.append(nullptr, other, "Other");
        // Saving writes both VlTreeVw.Cf and VlTreeVw.Dt, which are read back into cf and dt for
        // byte comparisons.
        ASSERT_TRUE(tree.save());
        ConfFile file{};
        // GameForm 1 is the form whose library the event start names as BRACKETS.DLL.
        file.Header.GameForm = 1;
        testsupport::writeFile(dir.path() / "Config" / "VLCNFAAAAAA",
                               std::string(reinterpret_cast<const char*>(&file), sizeof file));
        cf = testsupport::readFile(dir.path() / "Config" / "VlTreeVw.Cf");
        dt = testsupport::readFile(dir.path() / "Config" / "VlTreeVw.Dt");
    }
    void TearDown() override { plat::notify::clearRecorded(); }

    TempDir dir;
    std::string cf, dt;
};

} // namespace

TEST_F(MainWindow, MissingLibrariesAreReportedNotCalled) {
    vell::TFormMain w;
    // No libvellcnf.so was copied, so the window reports it once with a warning icon and carries
    // on.
    EXPECT_FALSE(w.configurationManagerLoaded());
    auto rec = plat::notify::recorded();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].text, sj("VELLCONF.DLL がロードできません。ファイルを確認してください"));
    EXPECT_EQ(rec[0].icon, plat::notify::Icon::Warning);
    plat::notify::clearRecorded();

    // The tree is loaded and expanded; the conf buttons wait for a conf.
    ASSERT_EQ(w.tree().roots().size(), 2u);
    cnf::ConfNode* net = w.tree().roots()[0].get();
    cnf::ConfNode* conf = net->children[0].get();
    // Model index (0, 0) is the net, and it is expanded on load.
    EXPECT_TRUE(w.treeView()->isExpanded(w.treeView()->model()->index(0, 0)));
    EXPECT_TRUE(w.button("SpeedButtonGame")->isHidden());
    EXPECT_TRUE(w.button("SpeedButtonProperty")->isHidden());

    // Selecting a conf shows the game button, hides the folder button and puts the node's memo in
    // the status bar. Selecting the net reverses all three.
    w.selectNode(conf);
    EXPECT_FALSE(w.button("SpeedButtonGame")->isHidden());
    EXPECT_TRUE(w.button("SpeedButtonFolder")->isHidden());
    EXPECT_EQ(w.statusBar()->currentMessage(), QString::fromUtf8("メモ"));
    w.selectNode(net);
    EXPECT_TRUE(w.button("SpeedButtonGame")->isHidden());
    EXPECT_FALSE(w.button("SpeedButtonFolder")->isHidden());
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());

    // Dialog buttons do nothing without the configuration manager.
    w.SpeedButtonFolderClick();
    w.SpeedButtonConfigClick();
    // Neither button raises a notice when the manager is absent.
    EXPECT_TRUE(plat::notify::recorded().empty());

    // Starting the conf's event names the tournament library.
    w.selectNode(conf);
    w.button("SpeedButtonGame")->click();
    rec = plat::notify::recorded();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].text, sj("試合用の DLL(BRACKETS.DLL) がロードできません。\nファイルを確認してください"));
    plat::notify::clearRecorded();
    // Enter on the conf node does the same.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return sent to the tree view starts the selected conf's event as the button does, giving one
    // more notice.
    QApplication::sendEvent(w.treeView(), &enter);
    EXPECT_EQ(plat::notify::recorded().size(), 1u);

    // Closing without changes writes neither tree file.
    std::filesystem::remove(dir.path() / "Config" / "VlTreeVw.Cf");
    // Close still stores the window placement, so MainWidth reads 488 although no tree file was
    // rewritten.
    w.close();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Config" / "VlTreeVw.Cf"));
    EXPECT_EQ(plat::reg::readString("Software\\Dunmoor\\CVVell\\Window", "MainWidth", ""), "488");
}

TEST_F(MainWindow, CaptionEditsAreCutAndSavedOnClose) {
    {
        vell::TFormMain w;
        cnf::ConfNode* conf = w.tree().roots()[0]->children[0].get();
        auto* model = w.treeView()->model();
        QModelIndex idx = model->index(0, 0, model->index(0, 0));
        // 85 bytes: "あ"×42 then "B"; the 79-byte cut keeps 78.
        QString caption = QString::fromUtf8("あ").repeated(42) + "B";
        ASSERT_TRUE(model->setData(idx, caption, Qt::EditRole));
        std::string expected;
        for (int i = 0; i < 39; ++i) expected += sj("あ");
        EXPECT_EQ(conf->caption, expected);
        // The edit reaches both the node's caption and its fixed NodeName field, and marks the
        // tree as changed.
        EXPECT_EQ(sjis::readField(conf->rec.NodeName), conf->caption);
        EXPECT_TRUE(w.dirty());
        // A character without a Shift-JIS form is refused.
        EXPECT_FALSE(model->setData(idx, QString::fromUtf8("😀"), Qt::EditRole));
        // Closing a changed tree saves it, which the reads after the block check.
        w.close();
    }
    std::string saved = testsupport::readFile(dir.path() / "Config" / "VlTreeVw.Cf");
    EXPECT_NE(saved, cf);
    std::string expected;
    for (int i = 0; i < 39; ++i) expected += sj("あ");
    // The caption is stored in the .Cf file after a tab and ending with CRLF.
    EXPECT_NE(saved.find("\t" + expected + "\r\n"), std::string::npos);
}

TEST_F(MainWindow, EnvironmentDialogAlwaysReloadsTheTree) {
    // The real configuration manager library from the build folder is copied in, so the dialog
    // buttons open real dialogs.
    std::filesystem::copy_file(std::string(VELL_PROGRAM_DIR) + "libvellcnf.so", dir.path() / "libvellcnf.so");
    vell::TFormMain w;
    ASSERT_TRUE(w.configurationManagerLoaded());
    EXPECT_TRUE(plat::notify::recorded().empty());
    cnf::ConfNode* conf = w.tree().roots()[0]->children[0].get();
    w.selectNode(conf);
    // The dialog's own changes reach the files; the window reads them again
    // even though the dialog answers "cancelled".
    {
        // A second tree on the same folder appends a third root and saves, changing the files
        // underneath the open window.
        cnf::ConfTree other(dir.folder());
        ASSERT_TRUE(other.load());
        ConfNodeRec extra{};
        sjis::writeField(extra.NodeName, "Added");
        other.append(nullptr, extra, "Added");
        ASSERT_TRUE(other.save());
    }
    // The environment dialog is a real modal window: close it (a cancel) once it shows.
    testsupport::whenModal([](QWidget* dialog) { dialog->close(); });
    w.SpeedButtonConfigClick();
    // After the dialog the window has reread the files: three roots, no selection, folder button
    // shown and nothing unsaved.
    ASSERT_EQ(w.tree().roots().size(), 3u);
    EXPECT_EQ(w.tree().roots()[2]->caption, "Added");
    EXPECT_EQ(w.selectedNode(), nullptr);
    EXPECT_TRUE(w.button("SpeedButtonGame")->isHidden());
    EXPECT_FALSE(w.button("SpeedButtonFolder")->isHidden());
    EXPECT_FALSE(w.dirty());
}

TEST_F(MainWindow, FailedTreeSaveKeepsOldFilesAndStaysDirty) {
    vell::TFormMain w;
    plat::notify::clearRecorded();
    auto* model = w.treeView()->model();
    // Row 1 is the "Other" root; renaming it makes the tree need saving on close.
    ASSERT_TRUE(model->setData(model->index(1, 0), QString("Renamed"), Qt::EditRole));
    // With the fault at 0 the save on close fails; -1 turns the fault off again so later writes go
    // through.
    plat::setAtomicWriteFault(0);
    w.close();
    plat::setAtomicWriteFault(-1);
    // Both files keep their first saved bytes: a failed save replaces neither one of the pair.
    EXPECT_EQ(testsupport::readFile(dir.path() / "Config" / "VlTreeVw.Cf"), cf);
    EXPECT_EQ(testsupport::readFile(dir.path() / "Config" / "VlTreeVw.Dt"), dt);
    auto rec = plat::notify::recorded();
    ASSERT_FALSE(rec.empty());
    // back() is taken because the failed save's notice comes last.
    EXPECT_EQ(rec.back().text, sj("試合設定の一覧をファイル(") +
                                   (dir.path() / "Config" / "VlTreeVw.Cf").string() +
                                   sj(")に保存できません"));
    // The tree stays marked as changed, so the edit is not treated as saved.
    EXPECT_TRUE(w.dirty());
}

// The border has the system menu and the minimise box only; a maximise
// request from a window manager that offers one anyway is turned back.
TEST_F(MainWindow, BorderHasNoMaximiseBox) {
    vell::TFormMain w;
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    w.show();
    w.setWindowState(Qt::WindowMaximized);
    // The maximise request is undone asynchronously by the window system, hence the wait for the
    // fixed 488 × 368 size.
    testsupport::waitUntil([&w] { return !w.isMaximized() && w.size() == QSize(488, 368); });
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(w.size(), QSize(488, 368));
}
