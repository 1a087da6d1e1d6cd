/*
 * Starts an event from a conf file. The file is read as a GameSettings record followed by a
 * ConfHeader. An AkSourceList is built from registry entries and from the other confs' input
 * folders, and the header's GameForm picks the mode library. The header's four folder fields are
 * made absolute, and the library's GameStart is called with all three structures. Each step that
 * fails shows its message and returns false before GameStart, and the optional hooks run around
 * the call.
 */
#include "main/eventlaunch.h"

#include "base/sjis.h"
#include "platform/catalogue.h"
#include "platform/exedir.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <cstdio>
#include <memory>

namespace vell {

namespace {

// Indexed by GameForm; modeDllName checks the bounds before any lookup.
constexpr const char* ModeDllTable[GameFormCount] = {"VERSUS.DLL", "BRACKETS.DLL",  "BRAWLALL.DLL",
                                                     "LEAGUE.DLL", "TEAMFIGHT.DLL", "GAUNTLET.DLL"};

// The format "%4.4d" zero-pads to at least four digits: 7 gives "0007", while 12345 stays "12345".
std::string fourDigits(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4.4d", i);
    return buf;
}

constexpr int NotAConfFile = 41043;
constexpr int FolderTooLong = 41044;

// Reads the records of a conf file; false when it cannot be opened (41042
// shown by the opener) or is too short to hold them (41043 naming it).
bool readConf(const std::string& programFolder, std::string_view confPath, GameSettings* settings,
              ConfHeader& header, void* owner) {
    // The two records are read back to back. When settings is null, the first record goes into
    // scratch and is dropped, so the header is still read from the right offset.
    std::FILE* f = plat::OpenExeDirFile(programFolder, confPath, "rb", plat::msg::Style{false, owner});
    if (!f) return false;
    GameSettings scratch{};
    GameSettings* target = settings ? settings : &scratch;
    bool ok =
        std::fread(target, sizeof(GameSettings), 1, f) == 1 && std::fread(&header, sizeof header, 1, f) == 1;
    std::fclose(f);
    // A short conf file is no conf: never use a partly filled record.
    if (!ok)
        plat::msg::showError(NotAConfFile, {plat::exeDirPath(programFolder, confPath)},
                             plat::msg::Style{false, owner});
    return ok;
}

} // namespace

// Out-of-range forms, such as -1 or GameFormCount, give nullptr; StartEvent reports that as a bad
// conf rather than as a missing library.
const char* modeDllName(int gameForm) {
    return gameForm >= 0 && gameForm < GameFormCount ? ModeDllTable[gameForm] : nullptr;
}

// A path that is already absolute is left alone and full is not set. Otherwise programFolder is
// put in front, and full gets the joined path even when it does not fit, so the caller can name
// it. Because the field needs room for its terminator, a joined length of 255 fits and 256 fails
// with path unchanged. For example, a 200-byte folder plus a 60-byte stored path gives false.
bool MakeAbsolutePath(std::string_view programFolder, char (&path)[256], std::string* full) {
    std::string_view stored = sjis::readField(path);
    if (plat::isAbsolutePathLoose(stored)) return true;
    std::string joined = std::string(programFolder) + std::string(stored);
    if (full) *full = joined;
    if (joined.size() >= sizeof path) return false;
    sjis::writeField(path, joined);
    return true;
}

// Entries start at index 1; slot 0 is never written here. At most 19 entries are filled, registry
// pairs first (skipped when either value is empty) and then confs. Count is next, so it includes
// slot 0: 3 registry pairs and 2 readable confs give Count 6. A conf that fails readConf is
// skipped, with its error already shown.
void BuildAkSourceList(std::string_view programFolder, const std::vector<ConfSource>& confs,
                       AkSourceList& list) {
    int next = 1;
    for (int i = 0; i < 20 && next < 20; ++i) {
        std::string comment = plat::reg::readString(
            "Software\\Dunmoor\\SablewrightIntegrated\\Team\\" + fourDigits(i), "Comment", "");
        std::string folder = plat::reg::readString("Software\\Corvane\\AK", fourDigits(i), "");
        if (comment.empty() || folder.empty()) continue;
        sjis::writeField(list.Names[next], comment);
        sjis::writeField(list.Paths[next], folder);
        ++next;
    }
    for (const ConfSource& conf : confs) {
        if (next >= 20) break;
        ConfHeader header{};
        if (!readConf(std::string(programFolder), conf.path, nullptr, header, nullptr)) continue;
        sjis::writeField(list.Names[next], conf.name);
        sjis::writeField(list.Paths[next], sjis::readField(header.AkInputFolder));
        ++next;
    }
    list.Count = next;
}

bool StartEvent(const std::string& programFolder, std::string_view confPath,
                const std::vector<ConfSource>& allConfs, const LaunchHooks& hooks) {
    auto settings = std::make_unique<GameSettings>();
    auto header = std::make_unique<ConfHeader>();
    *settings = GameSettings{};
    *header = ConfHeader{};
    if (!readConf(programFolder, confPath, settings.get(), *header, hooks.owner)) return false;
    // busy runs only after the conf has been read successfully.
    if (hooks.busy) hooks.busy();

    auto sources = std::make_unique<AkSourceList>();
    *sources = AkSourceList{};
    BuildAkSourceList(programFolder, allConfs, *sources);

    // A conf that names no game mode is no conf the system can run: the
    // file is named, not a library.
    const char* dll = modeDllName(header->GameForm);
    if (!dll) {
        plat::msg::showError(NotAConfFile, {plat::exeDirPath(programFolder, confPath)},
                             plat::msg::Style{false, hooks.owner});
        return false;
    }
    plat::Library mode;
    // Loading requires the library to export GameStart, which is looked up below.
    if (!mode.load(programFolder, dll, {"GameStart"})) {
        plat::msg::showError(41004, {dll}, plat::msg::Style{false, hooks.owner});
        return false;
    }
    // The folders are rewritten in turn, in the header held in memory only. If one is too long,
    // the event stops with the earlier folders already rewritten and no call to GameStart.
    for (char(*folder)[256] : {&header->AkInputFolder, &header->AkOutputFolder, &header->ResultFolder,
                               &header->WeaponDataFolder}) {
        std::string full;
        if (!MakeAbsolutePath(programFolder, *folder, &full)) {
            plat::msg::showError(FolderTooLong, {full}, plat::msg::Style{false, hooks.owner});
            return false;
        }
    }

    auto gameStart = mode.function<GameStartFn>("GameStart");
    if (hooks.beforeGameStart) hooks.beforeGameStart();
    gameStart(programFolder.c_str(), settings.get(), header.get(), sources.get(), hooks.application);
    if (hooks.afterGameStart) hooks.afterGameStart();
    return true;
}

} // namespace vell
