// One match through the game processor.
#include "modes/frame/match.h"

#include "akdata/akfile.h"
#include "base/sjis.h"
#include "modes/frame/entrants.h"
#include "modes/frame/imports.h"
#include "modes/frame/runthread.h"
#include "platform/catalogue.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <string>

namespace modes {

std::unique_ptr<MatchSides> makeMatchSides() {
    auto sides = std::make_unique<MatchSides>();
    *sides = MatchSides{};
    return sides;
}

namespace {
constexpr int CannotReadAkFile = 41022;
constexpr int AkFolderMissing = 41053;

// The folder part of an AK file's path, without its last separator; empty
// for a bare file name (the current folder, which is there).
std::string folderOf(std::string_view path) {
    const plat::PathParts parts = plat::splitPath(path);
    std::string folder = parts.drive + parts.dir;
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

// Reads the file, reporting why it cannot: a folder that is not there
// (41053 naming the folder: every file of it would fail alike, so the
// folder is what the game master has to look for), a file the AK data
// library cannot open (it shows 41022 itself), a file that holds no AK
// data (41022 here; the library says nothing of it).
bool readReporting(TArmoredKnight& ak, std::string_view path) {
    if (!acceptAkPath(path)) return false;
    const std::string folder = folderOf(path);
    if (!folder.empty() && !plat::isDirectory(folder)) {
        plat::msg::showError(AkFolderMissing, {folder});
        return false;
    }
    std::string p(path);
    const int32_t result = LoadAkData(&ak, p.c_str());
    if (result == akdata::LoadBadHead) plat::msg::showError(CannotReadAkFile, {path});
    return result == 0;
}
} // namespace

bool fitsAkFileField(std::string_view path) {
    return path.size() < sizeof(GameSettings::AkFile1) && path.find('\0') == std::string_view::npos;
}

bool acceptAkPath(std::string_view path) {
    if (fitsAkFileField(path)) return true;
    plat::msg::showError(CannotReadAkFile, {path});
    return false;
}

bool readAkFile(TArmoredKnight& ak, std::string_view path) {
    ak = TArmoredKnight{};
    RunThread* run = RunThread::current();
    // The run has stopped on a fault, reported already: nothing more is
    // read, so nothing more is said.
    if (run && run->faulted()) return false;
    const bool read = readReporting(ak, path);
    if (!read && run) run->stopOnFault();
    return read;
}

bool loadAkFile(GameSettings& settings, TArmoredKnight& ak, int side, std::string_view path) {
    const bool loaded = readAkFile(ak, path);
    if (fitsAkFileField(path)) sjis::writeField(side == 0 ? settings.AkFile1 : settings.AkFile2, path);
    return loaded;
}

bool loadSide(GameSettings& settings, MatchSides& sides, int side, std::string_view path) {
    return loadAkFile(settings, sides.Ak[side], side, path);
}

std::array<std::string, 2> returnFileNames(const GameSettings& settings, std::string_view akOutputFolder) {
    std::array<std::string, 2> names;
    if (!settings.Options[OptAkOutput]) return names;
    const std::string folder(akOutputFolder);
    for (int k = 0; k < 2; ++k) {
        char name[256] = {};
        _GetReturnFileName(folder.c_str(), k == 0 ? settings.AkFile1 : settings.AkFile2, name);
        names[static_cast<size_t>(k)] = sjis::readField(name);
    }
    if (modes::outputStem(sjis::readField(settings.AkFile1)) ==
        modes::outputStem(sjis::readField(settings.AkFile2)))
        names[1].clear();
    return names;
}

bool stopOnOutputFault() {
    if (GetOutputFault(nullptr, 0) == 0) return false;
    if (RunThread* run = RunThread::current()) run->stopOnFault();
    return true;
}

MatchOutcome fightMatch(GameSettings& settings, MatchSides& sides, std::string_view logName,
                        std::string_view title, std::string_view akOutputFolder,
                        const std::atomic<bool>* stop) {
    std::string log(logName), heading(title), akOut(akOutputFolder);
    settings.Result = NoResult;
    SetEnvironment(&settings);
    SetAkData(&sides.Ak[0], &sides.Ak[1], &sides.State[0].State, &sides.State[1].State);
    StartMatch(log.c_str(), heading.c_str());
    MatchOutcome outcome;
    outcome.Played = true;
    for (;;) {
        outcome.EndCode = ProcessMatch(log.c_str());
        if (outcome.EndCode != 0) break;
        if (stop && stop->load()) break;
    }
    std::array<std::string, 2> outputs = returnFileNames(settings, akOutputFolder);
    EndMatch1(log.c_str(), akOut.c_str());
    EndMatch2(log.c_str());
    stopOnOutputFault();
    outcome.AkOutput[0] = std::move(outputs[0]);
    outcome.AkOutput[1] = std::move(outputs[1]);
    int32_t result = settings.Result;
    outcome.Result = result >= 0 && result <= 2 ? result : NoResult;
    for (int s = 0; s < 2; ++s) {
        outcome.AkDestroyed[s] = sides.State[s].State.AkDestroyed != 0;
        outcome.PilotKilled[s] = sides.State[s].State.PilotKilled != 0;
    }
    return outcome;
}

MatchOutcome playMatch(GameSettings& settings, MatchSides& sides, std::string_view path1,
                       std::string_view path2, std::string_view logName, std::string_view title,
                       std::string_view akOutputFolder, const std::atomic<bool>* stop) {
    // One report: side 2 is not read once side 1 could not be.
    if (!loadSide(settings, sides, 0, path1) || !loadSide(settings, sides, 1, path2)) return MatchOutcome{};
    return fightMatch(settings, sides, logName, title, akOutputFolder, stop);
}

} // namespace modes
