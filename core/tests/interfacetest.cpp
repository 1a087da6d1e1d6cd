// The library loader, scratch folders and match settings of the interface
// tests.
#include "interfacetest.h"

#include "akdata/akfile.h"
#include "base/sjis.h"
#include "platform/files.h"
#include "platform/notify.h"
#include "platform/registry.h"

#include <filesystem>

namespace interfacetest {

// The full export list goes to the load call before any lookup. On a failed load, EXPECT_TRUE
// records the loader's error, and the method returns false with every function member left
// unbound.
bool Cvcore::load() {
    bool ok = Lib.load(
        VELL_PROGRAM_DIR, "cvcore.dll",
        {"Infix2Postfix",       "CalcPostfix",        "StartSystem", "EndSystem",          "SetAkData",
         "RandomizeSystem",     "SetEnvironment",     "StartMatch",  "ProcessMatch",       "EndMatch1",
         "EndMatch2",           "AbortMatch",         "AkViewer",    "DeleteOutputAkFile", "SaveGameContext",
         "DisposeGameMessage",  "RestoreGameContext", "AkViewer2",   "_GetReturnFileName", "GetOutputFault",
         "TakeBackOpenMatches", "KeepOpenMatches",    "BeginEvent"});
    EXPECT_TRUE(ok) << Lib.error();
    if (!ok) return false;
    Infix2Postfix = Lib.function<decltype(Infix2Postfix)>("Infix2Postfix");
    CalcPostfix = Lib.function<decltype(CalcPostfix)>("CalcPostfix");
    StartSystem = Lib.function<decltype(StartSystem)>("StartSystem");
    EndSystem = Lib.function<decltype(EndSystem)>("EndSystem");
    SetAkData = Lib.function<decltype(SetAkData)>("SetAkData");
    RandomizeSystem = Lib.function<decltype(RandomizeSystem)>("RandomizeSystem");
    SetEnvironment = Lib.function<decltype(SetEnvironment)>("SetEnvironment");
    StartMatch = Lib.function<decltype(StartMatch)>("StartMatch");
    ProcessMatch = Lib.function<decltype(ProcessMatch)>("ProcessMatch");
    EndMatch1 = Lib.function<decltype(EndMatch1)>("EndMatch1");
    EndMatch2 = Lib.function<decltype(EndMatch2)>("EndMatch2");
    AbortMatch = Lib.function<decltype(AbortMatch)>("AbortMatch");
    AkViewer = Lib.function<decltype(AkViewer)>("AkViewer");
    DeleteOutputAkFile = Lib.function<decltype(DeleteOutputAkFile)>("DeleteOutputAkFile");
    SaveGameContext = Lib.function<decltype(SaveGameContext)>("SaveGameContext");
    DisposeGameMessage = Lib.function<decltype(DisposeGameMessage)>("DisposeGameMessage");
    RestoreGameContext = Lib.function<decltype(RestoreGameContext)>("RestoreGameContext");
    AkViewer2 = Lib.function<decltype(AkViewer2)>("AkViewer2");
    // The export name carries a leading underscore that the member name drops, so the lookup
    // passes the export name.
    GetReturnFileName = Lib.function<decltype(GetReturnFileName)>("_GetReturnFileName");
    GetOutputFault = Lib.function<decltype(GetOutputFault)>("GetOutputFault");
    TakeBackOpenMatches = Lib.function<decltype(TakeBackOpenMatches)>("TakeBackOpenMatches");
    KeepOpenMatches = Lib.function<decltype(KeepOpenMatches)>("KeepOpenMatches");
    return true;
}

// Results and AkOut are built by appending to Base, so they rely on Base ending in a separator.
Scratch::Scratch(bool withArchiveLibrary) {
    Base = dir_.folder();
    Results = Base + "results/";
    AkOut = Base + "akout/";
    std::filesystem::create_directories(dir_.path() / "results");
    std::filesystem::create_directories(dir_.path() / "akout");
    std::filesystem::create_directories(dir_.path() / "msg");
    if (withArchiveLibrary)
        std::filesystem::copy_file(std::string(VELL_PROGRAM_DIR) + "libkwph.so", dir_.path() / "libkwph.so");
    // Points the settings store at a file inside the scratch folder, so settings read or written
    // during a test stay in that folder.
    plat::reg::setStorePath((dir_.path() / "registry.reg").string());

    // The base set is a folder of message files (none): no archive to load.
    sjis::writeField(announcers_[0].Path, Base + "msg\\");
    // Init keeps only c_str pointers, so the eight paths live in the messageFiles_ member for as
    // long as the Scratch does. For example, i = 3 gives Base + "sysmsg/none3.msg". The sysmsg
    // folder is not created here.
    for (int i = 0; i < 8; ++i) {
        messageFiles_[i] = Base + "sysmsg/none" + std::to_string(i) + ".msg";
        Init.MessageFile[i] = messageFiles_[i].c_str();
    }
    // Init points into member arrays and into Base, so a copy of Init is usable only while this
    // Scratch exists.
    Init.Announcers = announcers_;
    Init.ComputerEntries = computers_;
    Init.PilotEntries = pilots_;
    Init.BaseFolder = Base.c_str();
    // Echo is turned off and the record is emptied, so each test sees only the notifications it
    // raises itself.
    plat::notify::setHeadlessEcho(false);
    plat::notify::clearRecorded();
}

// The settings store keeps pointing into the removed folder: reads find
// nothing there, as in a store without values.
Scratch::~Scratch() {
    // Empties the record so the next test starts without this test's notifications.
    plat::notify::clearRecorded();
}

// Value-initialisation zeroes every field and option not set below. The loop then sets eight
// options to 1.
GameSettings MatchSettings() {
    GameSettings gs{};
    gs.OutputColumns = 76;
    gs.MatchType = 2; // battle
    gs.MatchMinutes = 30;
    gs.MessagePercent = 60;
    gs.EscapeRate = 50;
    gs.WinnerCr = 1000;
    gs.LoserCr = 200;
    for (int flag : {OptLogOutput, OptAkOutput, OptAddHeader, OptDrainContinues, OptBattleInfoInAk,
                     OptAutoProcess, OptResupplyWinner, OptImmobileDraw})
        gs.Options[flag] = 1;
    return gs;
}

// The %02d pads single digits, so n = 3 gives VELL_SAMPLE_DIR + "AkData/ak03.dat". snprintf cuts a
// longer result to 255 characters.
std::string SamplePath(int n) {
    char path[256];
    std::snprintf(path, sizeof path, "%sAkData/ak%02d.dat", VELL_SAMPLE_DIR, n);
    return path;
}

// A failed load records a test failure naming the path. The knight is still returned, as
// loadAkData left it.
TArmoredKnight LoadAk(const std::string& path) {
    TArmoredKnight ak{};
    EXPECT_EQ(akdata::loadAkData(ak, path), akdata::LoadOk) << path;
    return ak;
}

// A file that cannot be read yields an empty string, so a missing file and an empty file compare
// the same.
std::string Read(const std::string& path) {
    std::optional<std::string> bytes = plat::readWholeFile(path);
    return bytes ? *bytes : std::string();
}

} // namespace interfacetest
