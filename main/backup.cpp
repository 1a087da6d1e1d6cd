/*
 * A dialog for saving and restoring the program's settings and for exporting or importing one game
 * conf. Each button's handler gets its path only through askSavePath or askOpenPath, which the
 * constructor points at a Qt file dialog; an empty path means the user cancelled. The handlers
 * then save or restore the settings text, reset the settings, write the selected conf to a .vell
 * file, or add an imported conf as a new node of tree_. programFolder_ starts every default path,
 * and selected_ decides what is exported and where an import goes.
 */
#include "main/backup.h"

#include "base/sjis.h"
#include "config/conffile.h"
#include "platform/catalogue.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/ui/placement.h"
#include "platform/ui/qtsjis.h"
#include "sjis/main.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vell {

namespace {

constexpr int CannotSaveConf = 41023;     // a conf exported to a file
constexpr int CannotSaveSettings = 41024; // the settings saved to a file
constexpr int NotAConfFile = 41043;
constexpr int NotASettingsFile = 41046;

// Returns "" when the dialog is cancelled, when nothing is selected, or when the chosen name has
// no form fromOsName accepts; callers treat all of these as a cancel. Overwrite confirmation is
// switched off because the save handlers ask for it themselves with their own messages. A default
// path with no OS form just leaves no file preselected.
std::string askWithDialog(QWidget* parent, bool save, const std::string& title,
                          const std::string& defaultPath, const std::string& filter,
                          const std::string& extension) {
    QFileDialog dialog(parent, plat::ui::fromSjis(title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(plat::ui::qtFileFilter(filter));
    dialog.setDefaultSuffix(QString::fromLatin1(extension.c_str()));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (auto os = plat::toOsPath(defaultPath)) dialog.selectFile(QString::fromUtf8(os->c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    auto chosen = plat::fromOsName(dialog.selectedFiles().first().toUtf8().toStdString());
    return chosen.value_or(std::string());
}

} // namespace

// Walks the name one Shift-JIS character at a time until charLength yields 0. Each single-byte
// control byte, DEL or character from \/:*?"<>| becomes '_', and so does any character cp932ToUtf8
// cannot convert; other characters, multibyte ones included, are kept. For example "A/B:1" becomes
// "A_B_1".
std::string exportFileName(std::string_view confName) {
    std::string out;
    for (size_t p = 0, len; (len = sjis::charLength(confName, p)) != 0; p += len) {
        std::string_view ch = confName.substr(p, len);
        unsigned char c = static_cast<unsigned char>(ch[0]);
        bool reserved = len == 1 && (c < 0x20 || c == 0x7F ||
                                     std::string_view("\\/:*?\"<>|").find(ch[0]) != std::string_view::npos);
        // A byte with no character behind it cannot be spelled on disk either.
        out += reserved || !plat::cp932ToUtf8(ch) ? std::string_view("_") : ch;
    }
    return out;
}

// The buttons get object names so that button() can find them with findChild. Saving a game is
// enabled only when a game node is flagged and selected_ is set, although its handler also checks
// isConf itself.
TFormBackup::TFormBackup(QWidget* owner, cnf::ConfTree& tree, cnf::ConfNode* selected, bool gameNodeSelected,
                         std::string programFolder)
    : QDialog(owner), tree_(tree), selected_(selected), gameNodeSelected_(gameNodeSelected),
      programFolder_(std::move(programFolder)) {
    setWindowTitle(plat::ui::fromSjis(mt::BackupCaption));
    auto make = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(plat::ui::fromSjis(caption), this);
        b->setObjectName(name);
        return b;
    };
    QPushButton* save = make("ButtonSave", mt::BackupSave);
    QPushButton* restore = make("ButtonRestore", mt::BackupRestore);
    QPushButton* init = make("ButtonInitialize", mt::BackupInitialize);
    QPushButton* saveGame = make("ButtonSaveGame", mt::BackupSaveGame);
    QPushButton* restoreGame = make("ButtonRestoreGame", mt::BackupRestoreGame);
    QPushButton* closeButton = make("ButtonClose", mt::BackupClose);
    saveGame->setEnabled(gameNodeSelected_ && selected_);

    auto* system = new QGroupBox(plat::ui::fromSjis(mt::BackupGroupSystem), this);
    auto* systemLayout = new QVBoxLayout(system);
    systemLayout->addWidget(save);
    systemLayout->addWidget(restore);
    systemLayout->addWidget(init);
    auto* game = new QGroupBox(plat::ui::fromSjis(mt::BackupGroupGame), this);
    auto* gameLayout = new QVBoxLayout(game);
    gameLayout->addWidget(saveGame);
    gameLayout->addWidget(restoreGame);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(system);
    layout->addWidget(game);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    // As wide as the buttons' texts need and the window manager needs to
    // show the whole caption.
    setMinimumWidth(std::max(layout->minimumSize().width(), plat::ui::captionWidth(windowTitle())));

    connect(save, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
    connect(restore, &QPushButton::clicked, this, [this] { ButtonRestoreClick(); });
    connect(init, &QPushButton::clicked, this, [this] { ButtonInitializeClick(); });
    connect(saveGame, &QPushButton::clicked, this, [this] { ButtonSaveGameClick(); });
    connect(restoreGame, &QPushButton::clicked, this, [this] { ButtonRestoreGameClick(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // The handlers call only these two members, so whatever is stored in them decides where every
    // path comes from.
    askSavePath = [this](const std::string& t, const std::string& d, const std::string& f,
                         const std::string& e) { return askWithDialog(this, true, t, d, f, e); };
    askOpenPath = [this](const std::string& t, const std::string& d, const std::string& f,
                         const std::string& e) { return askWithDialog(this, false, t, d, f, e); };
}

QPushButton* TFormBackup::button(const char* name) const {
    return findChild<QPushButton*>(name);
}

// An existing file is overwritten only after confirmation 40006. Any answer other than OK leaves
// it untouched.
void TFormBackup::ButtonSaveClick() {
    plat::msg::Style style{false, this};
    std::string path =
        askSavePath(mt::BackupSave, programFolder_ + "Config\\vellenv1.reg", mt::RegFilter, "reg");
    if (path.empty()) return;
    if (plat::fileExists(path)) {
        if (plat::msg::confirm(40006, {}, style) != plat::notify::IdOk) return;
    }
    // The old file is replaced only once the new one is complete.
    if (!plat::writeWholeFileAtomic(path, settingsFileText())) {
        plat::msg::showError(CannotSaveSettings, {path}, style);
        return;
    }
    plat::msg::inform(40008, {}, style);
}

// The order of checks matters: a non-regular path is refused before the user is asked anything,
// and the size cap is checked after confirmation but before any reading. When fileSize cannot tell
// a size, the check is skipped and only the LineReader's own limit of MaxSettingsFileSize applies.
void TFormBackup::ButtonRestoreClick() {
    plat::msg::Style style{false, this};
    std::string path =
        askOpenPath(mt::BackupRestore, programFolder_ + "Config\\vellenv1.reg", mt::RegFilter, "reg");
    if (path.empty()) return;
    if (!plat::isRegularFile(path)) {
        plat::msg::showError(41042, {}, style);
        return;
    }
    if (plat::msg::confirm(40007, {}, style) != plat::notify::IdOk) return;
    // Larger than any settings file the program writes: refused before a
    // line of it is read or stored.
    std::optional<int64_t> size = plat::fileSize(path);
    if (size && *size > MaxSettingsFileSize) {
        plat::msg::showError(NotASettingsFile, {path}, style);
        return;
    }
    plat::LineReader file(path, static_cast<size_t>(MaxSettingsFileSize));
    if (!file.isOpen() || !ImportRegFile(file)) {
        plat::msg::showErrorNaming(41042, path, style);
        return;
    }
    plat::msg::inform(40009, {}, style);
}

// resetSettings runs only when the question box returns OK.
void TFormBackup::ButtonInitializeClick() {
    plat::msg::Style style{false, this};
    if (plat::msg::showBox(40012, {}, plat::msg::CaptionError, plat::notify::Icon::Question,
                           plat::notify::Buttons::OkCancel, style) != plat::notify::IdOk)
        return;
    resetSettings();
}

// Returns silently when nothing is selected or the selection is not a conf. A conf that cannot be
// read has already been reported by readConf. The default file name is the conf's own name passed
// through exportFileName, with ".vell" added.
void TFormBackup::ButtonSaveGameClick() {
    plat::msg::Style style{false, this};
    if (!selected_ || !selected_->isConf()) return;
    auto conf = cnf::readConf(programFolder_, sjis::readField(selected_->rec.ConfPath));
    if (!conf) return; // 41042 shown
    std::string name = exportFileName(sjis::readField(conf->Header.ConfName)) + ".vell";
    std::string path =
        askSavePath(mt::BackupSaveGame, programFolder_ + "Config\\" + name, mt::VellFilter, "vell");
    if (path.empty()) return;
    if (plat::fileExists(path) && plat::msg::confirm(40010, {}, style) != plat::notify::IdOk) return;
    if (!plat::writeWholeFileAtomic(path, cnf::confToBytes(*conf)))
        plat::msg::showError(CannotSaveConf, {path}, style);
}

// A file that cannot be read gives the unnamed error 41042. A file of the wrong size, or one whose
// records fail namesGameMode, gives NotAConfFile naming the path. If createConfFile fails, nothing
// is added to the tree.
void TFormBackup::ButtonRestoreGameClick() {
    std::string path = askOpenPath(mt::BackupRestoreGame, programFolder_ + "Config\\" + mt::ImportDefaultName,
                                   mt::VellFilter, "vell");
    if (path.empty()) return;
    // A conf file is its two records and nothing more: one byte past them
    // is read, to tell a longer file, and no more.
    auto bytes = plat::readFileHead(path, cnf::ConfFileSize + 1);
    if (!bytes) {
        plat::msg::showError(41042, {}, plat::msg::Style{false, this});
        return;
    }
    auto conf = bytes->size() == cnf::ConfFileSize ? cnf::confFromBytes(*bytes) : std::nullopt;
    if (!conf || !cnf::namesGameMode(*conf)) {
        plat::msg::showError(NotAConfFile, {path}, plat::msg::Style{false, this});
        return;
    }
    ConfNodeRec rec{};
    rec.Kind = 1;
    if (!cnf::createConfFile(programFolder_, rec, *conf)) return;
    sjis::writeField(rec.NodeName, sjis::readField(conf->Header.ConfName));
    // The last child of a selected net, a root without a selection, else the
    // last sibling of the selected conf.
    cnf::ConfNode* parent = nullptr;
    // For a selected conf the new node goes under that conf's parent; for any other selected node,
    // under that node; with no selection, parent stays nullptr.
    if (selected_) parent = selected_->isConf() ? selected_->parent : selected_;
    tree_.append(parent, rec, sjis::readField(rec.NodeName));
}

} // namespace vell
