// The game master's data folder over starts, one program at a time, and a
// close by signal, also before the main window exists.
#include "base/sjis.h"
#include "config/conftree.h"
#include "main/closerequests.h"
#include "main/installation.h"
#include "main/mainwindow.h"
#include "main/singleinstance.h"
#include "platform/notify.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "testsupport/qtwait.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::readFile;
using testsupport::sj;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// The program itself, started on a home of the test's: its data folder
// under home/data unless `dataHome` names another.
QProcess* startProgram(const TempDir& home, QObject* parent, const fs::path& dataHome = {}) {
    auto* p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME",
               QString::fromStdString((dataHome.empty() ? home.path() / "data" : dataHome).string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home.path() / "config").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QString::fromUtf8(VELL_PROGRAM_DIR "vell"), {});
    return p;
}

// Runs the window loop until the program ends (at most a minute).
bool waitForEnd(QProcess* p) {
    QEventLoop loop;
    QObject::connect(p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (p->state() != QProcess::NotRunning) loop.exec();
    return p->state() == QProcess::NotRunning;
}

// Waits until the program catches SIGTERM (its mask of caught signals in
// /proc says so); false when it ended first.
bool waitForSignalsCaught(QProcess* p) {
    const std::string status = "/proc/" + std::to_string(p->processId()) + "/status";
    while (p->state() != QProcess::NotRunning) {
        std::string text = readFile(status);
        size_t at = text.find("SigCgt:");
        if (at != std::string::npos && (std::stoull(text.substr(at + 7), nullptr, 16) >> (SIGTERM - 1)) & 1)
            return true;
        QThread::msleep(20);
        p->waitForFinished(0);
    }
    return false;
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// An environment variable set (or, with nullptr, unset) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path());
    return entries;
}

// The address of a local socket at `path`, made before a fork so that the
// child only makes system calls.
sockaddr_un addressOf(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

constexpr uid_t Nobody = 65534;

} // namespace

TEST(DataFolder, SamplesAreLaidOutOnceAndEditsStay) {
    TempDir samples, home;
    fs::create_directories(samples.path() / "Config");
    fs::create_directories(samples.path() / "AkData");
    fs::create_directories(samples.path() / "Result" / "北辰杯");
    writeFile(samples.path() / "Config" / "VlTreeVw.Cf", "tree");
    writeFile(samples.path() / "AkData" / "ak01.dat", "ak");
    writeFile(samples.path() / "Result" / "北辰杯" / ".gitkeep", "");
    const fs::path data = home.path() / "share" / "corvane-vell";
    EXPECT_EQ(vell::layOutSamples(samples.folder(), data.string() + "/"), std::nullopt);
    EXPECT_EQ(readFile(data / "Config" / "VlTreeVw.Cf"), "tree");
    EXPECT_EQ(readFile(data / "AkData" / "ak01.dat"), "ak");
    EXPECT_TRUE(fs::is_directory(data / "Result" / "北辰杯"));
    EXPECT_FALSE(fs::exists(data / "Result" / "北辰杯" / ".gitkeep"));

    // The game master renames a node and removes a sample AK: the next start
    // keeps the edit and brings back only the missing sample.
    writeFile(data / "Config" / "VlTreeVw.Cf", "renamed");
    fs::remove(data / "AkData" / "ak01.dat");
    EXPECT_EQ(vell::layOutSamples(samples.folder(), data.string() + "/"), std::nullopt);
    EXPECT_EQ(readFile(data / "Config" / "VlTreeVw.Cf"), "renamed");
    EXPECT_EQ(readFile(data / "AkData" / "ak01.dat"), "ak");

    // A file where a sample folder belongs is reported; the rest is laid out.
    fs::remove_all(data);
    fs::create_directories(data);
    writeFile(data / "AkData", "in the way");
    EXPECT_EQ(vell::layOutSamples(samples.folder(), data.string() + "/"), (data / "AkData").string());
    EXPECT_EQ(readFile(data / "Config" / "VlTreeVw.Cf"), "tree");
}

// The second start reaches the first through a link to its data folder,
// one too deep for a socket in it.
TEST(OneProgram, ASecondStartRaisesTheFirstAndEndsHoweverTheFolderIsSpelled) {
    TempDir home;
    const fs::path deep = home.path() / std::string(60, 'd') / std::string(60, 'e');
    const fs::path data = deep / "corvane-vell";
    fs::create_directories(data);
    fs::create_directory_symlink(deep, home.path() / "data");
    vell::SingleInstance first(QString::fromStdString(data.string()));
    ASSERT_EQ(first.acquire(), vell::SingleInstance::Start::First);
    int raised = 0;
    QObject::connect(&first, &vell::SingleInstance::raiseRequested, [&raised] { ++raised; });

    QObject owner;
    QProcess* second = startProgram(home, &owner);
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(raised, 1);
    // It ended before it laid anything out.
    EXPECT_FALSE(fs::exists(data / "Config"));
}

// The socket lies where no other user can make files: in $XDG_RUNTIME_DIR,
// else in a folder of the user's under the temporary folder, made 0700.
// One there that is not the user's alone is never used: the start names it
// in a box and ends with 1 before it takes the lock.
TEST(OneProgram, TheSocketLiesInAFolderOfTheUsersAlone) {
    TempDir home;
    const fs::path runtime = home.path() / "run", temp = home.path() / "tmp";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms(0700));
    fs::create_directories(temp);
    // A data folder too deep for a socket in it.
    const fs::path data = home.path() / std::string(60, 'd') / std::string(60, 'e') / "corvane-vell";
    const QString dataOs = QString::fromStdString(data.string());
    fs::create_directories(data);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.c_str()), tempDir("TMPDIR", temp.c_str());
    {
        vell::SingleInstance first(dataOs);
        ASSERT_EQ(first.acquire(), vell::SingleInstance::Start::First);
        auto sockets = entriesOf(runtime);
        ASSERT_EQ(sockets.size(), 1u);
        EXPECT_TRUE(fs::is_socket(sockets[0]));
        EXPECT_TRUE(fs::is_empty(temp));
    }
    EXPECT_TRUE(fs::is_empty(runtime));

    const fs::path mine = temp / ("corvane-vell-" + std::to_string(::geteuid()));
    for (const char* unusable : {"", "open"}) {
        std::optional<ScopedEnv> variable;
        if (std::string(unusable) == "open")
            fs::permissions(runtime, fs::perms(0755));
        else
            variable.emplace("XDG_RUNTIME_DIR", *unusable ? unusable : nullptr);
        vell::SingleInstance first(dataOs);
        ASSERT_EQ(first.acquire(), vell::SingleInstance::Start::First) << unusable;
        EXPECT_EQ(modeOf(mine), 0700u);
        auto sockets = entriesOf(mine);
        ASSERT_EQ(sockets.size(), 1u);
        EXPECT_TRUE(fs::is_socket(sockets[0]));
        EXPECT_TRUE(fs::is_empty(runtime));
    }

    // That folder open to others, made by someone else (when the test runs
    // as root), or a link to a folder of the user's; a temporary folder that
    // is missing.
    const fs::path elsewhere = home.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms(0700));
    const std::string gone = (home.path() / "gone").string();
    const std::string notTheUsers =
        sj("起動中の Corvane Vell と連絡するためのフォルダ(") + mine.string() +
        sj(")が、このユーザーだけのもの（所有者が自分で、アクセス権が 0700 のフォルダ）になっていないため、"
           "Corvane Vell を起動できません");
    struct Case {
        std::function<void()> arrange;
        std::string text;
    };
    std::vector<Case> cases = {{[&] { fs::permissions(mine, fs::perms(0755)); }, notTheUsers}};
    if (::geteuid() == 0)
        cases.push_back({[&] {
                             fs::permissions(mine, fs::perms(0700));
                             EXPECT_EQ(::chown(mine.c_str(), Nobody, Nobody), 0);
                         },
                         notTheUsers});
    cases.push_back({[&] {
                         fs::remove(mine);
                         fs::create_directory_symlink(elsewhere, mine);
                     },
                     notTheUsers});
    cases.push_back({[&] { ::setenv("TMPDIR", gone.c_str(), 1); },
                     sj("起動中の Corvane Vell と連絡するためのフォルダ(") + gone + "/corvane-vell-" +
                         std::to_string(::geteuid()) +
                         sj(")を作成できないため、Corvane Vell を起動できません")});
    plat::notify::setHeadlessEcho(false);
    ScopedEnv noRuntimeDir("XDG_RUNTIME_DIR", nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].arrange();
        plat::notify::clearRecorded();
        {
            vell::SingleInstance instance(dataOs);
            EXPECT_EQ(vell::claimDataFolder(instance, data.string() + "/"), std::optional<int>(1)) << i;
        }
        EXPECT_FALSE(fs::exists(data / "vell.lock")) << i;
        auto rec = plat::notify::recorded();
        ASSERT_EQ(rec.size(), 1u) << i;
        EXPECT_EQ(rec[0].caption, sj("この操作はできません"));
        EXPECT_EQ(rec[0].icon, plat::notify::Icon::Warning);
        EXPECT_EQ(rec[0].text, cases[i].text) << i << testsupport::u8(rec[0].text);
    }
    EXPECT_EQ(fs::read_symlink(mine), elsewhere);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    plat::notify::clearRecorded();
}

// Both ends speak only to a peer of their own user. Another user who
// reaches the running program's socket (its folder opened to all here) is
// not obeyed; one who listens on the socket's name before the program does
// is no program to a later start.
TEST(OneProgram, OnlyAPeerOfTheSameUserIsHeard) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second user needs root";
    TempDir home;
    fs::permissions(home.path(), fs::perms(0711));
    const fs::path runtime = home.path() / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms(0700));
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
    const fs::path data = home.path() / "corvane-vell";
    const QString dataOs = QString::fromStdString(data.string());
    fs::create_directories(data);
    fs::path socketPath;
    {
        vell::SingleInstance first(dataOs);
        ASSERT_EQ(first.acquire(), vell::SingleInstance::Start::First);
        int raised = 0;
        QObject::connect(&first, &vell::SingleInstance::raiseRequested, [&raised] { ++raised; });
        ASSERT_EQ(entriesOf(runtime).size(), 1u);
        socketPath = entriesOf(runtime)[0];
        fs::permissions(runtime, fs::perms(0711));
        fs::permissions(socketPath, fs::perms(0777));
        const sockaddr_un address = addressOf(socketPath);
        const pid_t other = ::fork();
        if (other == 0) {
            // Exit 0: no answer; 1: answered; 2: could not ask.
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0 ||
                ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::write(s, "raise\n", 6) != 6)
                ::_exit(2);
            char reply[8];
            ::_exit(::read(s, reply, sizeof reply) > 0 ? 1 : 0);
        }
        int status = -1;
        for (int i = 0; i < 500 && ::waitpid(other, &status, WNOHANG) == 0; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        QApplication::processEvents();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(raised, 0);
    }

    fs::permissions(runtime, fs::perms(0700));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const sockaddr_un address = addressOf(socketPath);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        // Answers every request as the program would.
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0 || ::listen(s, 8) != 0)
            ::_exit(2);
        ssize_t said = ::write(ready[1], "", 1);
        (void)said;
        for (;;) {
            const int c = ::accept(s, nullptr, nullptr);
            char request[8];
            if (::read(c, request, sizeof request) > 0 && ::write(c, "ok\n", 3) != 3) ::_exit(3);
            ::close(c);
        }
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    vell::SingleInstance later(dataOs);
    EXPECT_FALSE(later.askRunningToRaise(1000));
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
}

// A start that waits on a program that hangs (stopped: it holds the lock
// and takes the connection, but never answers) ends within a second of a
// SIGTERM, with 0, the hung program's lock left as it was.
TEST(OneProgram, ATermEndsAStartThatWaitsOnAHungProgram) {
    TempDir home;
    const fs::path data = home.path() / "data" / "corvane-vell";
    plat::reg::setStorePath((home.path() / "config" / "corvane-vell" / "registry.reg").string());
    ASSERT_TRUE(plat::reg::writeBool("Software\\Dunmoor\\CVVell\\Display", "DispSplash", false));
    QObject owner;
    QProcess* hung = startProgram(home, &owner);
    bool answered = false;
    for (int i = 0; i < 60 && !answered && hung->state() != QProcess::NotRunning; ++i) {
        vell::SingleInstance later(QString::fromStdString(data.string()));
        answered = later.askRunningToRaise(1000);
    }
    ASSERT_TRUE(answered);
    const std::string lock = readFile(data / "vell.lock");
    ::kill(static_cast<pid_t>(hung->processId()), SIGSTOP);

    // The second start waits on the hung program once it has connected: the
    // hung program's socket then has one more connection, that nobody took.
    const std::string socketFolder = std::getenv("XDG_RUNTIME_DIR");
    auto connections = [&socketFolder] {
        std::string table = readFile("/proc/net/unix");
        size_t count = 0;
        for (size_t at = table.find(socketFolder); at != std::string::npos;
             at = table.find(socketFolder, at + 1))
            ++count;
        return count;
    };
    const size_t before = connections();
    QProcess* second = startProgram(home, &owner);
    for (int i = 0; i < 600 && connections() == before && second->state() != QProcess::NotRunning; ++i)
        QThread::msleep(20);
    ASSERT_GT(connections(), before);
    ASSERT_NE(second->state(), QProcess::NotRunning);
    const auto asked = std::chrono::steady_clock::now();
    ::kill(static_cast<pid_t>(second->processId()), SIGTERM);
    EXPECT_TRUE(second->waitForFinished(15000));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(readFile(data / "vell.lock"), lock);

    ::kill(static_cast<pid_t>(hung->processId()), SIGCONT);
    ::kill(static_cast<pid_t>(hung->processId()), SIGTERM);
    ASSERT_TRUE(waitForEnd(hung));
    EXPECT_FALSE(fs::exists(data / "vell.lock"));
}

// A lock that names nobody (left empty or cut short by a power cut just
// after a start) is taken over without a word; one of a program on another
// machine, which does not answer, is named in a box that quits or takes the
// folder over.
TEST(OneProgram, ALockNobodyAnswersForIsNeverASilentEnd) {
    TempDir home;
    const fs::path data = home.path() / "corvane-vell";
    const fs::path lock = data / "vell.lock";
    const std::string folder = data.string() + "/";
    const QString dataOs = QString::fromStdString(data.string());
    fs::create_directories(data);
    plat::notify::setHeadlessEcho(false);
    plat::notify::clearRecorded();
    const std::string ours = std::to_string(::getpid()) + "\n";
    for (const char* left : {"", "7\n"}) {
        writeFile(lock, left);
        vell::SingleInstance instance(dataOs);
        EXPECT_EQ(vell::claimDataFolder(instance, folder), std::nullopt);
        EXPECT_EQ(readFile(lock).rfind(ours, 0), 0u) << left;
    }
    EXPECT_TRUE(plat::notify::recorded().empty());

    const std::string foreign = "4242\nvell\nfarhost\n";
    writeFile(lock, foreign);
    plat::notify::setHeadlessAnswer(plat::notify::IdNo);
    {
        vell::SingleInstance instance(dataOs);
        EXPECT_EQ(vell::claimDataFolder(instance, folder), std::optional<int>(0));
    }
    EXPECT_EQ(readFile(lock), foreign);
    auto rec = plat::notify::recorded();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].caption, sj("確認してください"));
    EXPECT_EQ(rec[0].icon, plat::notify::Icon::Question);
    EXPECT_EQ(rec[0].buttons, plat::notify::Buttons::YesNo);
    EXPECT_EQ(rec[0].text.rfind(sj("データフォルダ(") + folder + sj(")は、コンピュータ farhost の"), 0), 0u)
        << testsupport::u8(rec[0].text);

    plat::notify::setHeadlessAnswer(plat::notify::IdYes);
    {
        vell::SingleInstance instance(dataOs);
        EXPECT_EQ(vell::claimDataFolder(instance, folder), std::nullopt);
        EXPECT_EQ(readFile(lock).rfind(ours, 0), 0u);
    }
    EXPECT_FALSE(fs::exists(lock));
    plat::notify::setHeadlessAnswer(0);
    plat::notify::clearRecorded();
}

// What the program makes for the game master is theirs alone; a folder of
// theirs keeps its permissions.
TEST(OneProgram, ACrashedProgramsLockIsTakenOverAndATermSavesOnTheWayOut) {
    TempDir home;
    const fs::path data = home.path() / "data" / "corvane-vell";
    fs::create_directories(home.path() / "data");
    fs::permissions(home.path() / "data", fs::perms(0755));
    const mode_t mask = ::umask(022);
    QObject owner;
    // No splash: the program answers only once its window loop runs.
    plat::reg::setStorePath((home.path() / "config" / "corvane-vell" / "registry.reg").string());
    ASSERT_TRUE(plat::reg::writeBool("Software\\Dunmoor\\CVVell\\Display", "DispSplash", false));

    // A program killed outright leaves its lock and socket behind.
    QProcess* crashed = startProgram(home, &owner);
    for (int i = 0; i < 600 && !fs::exists(data / "vell.lock"); ++i) QThread::msleep(100);
    ASSERT_TRUE(fs::exists(data / "vell.lock"));
    EXPECT_EQ(modeOf(data / "vell.lock"), 0600u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(home.path() / "data"), 0755u);
    crashed->kill();
    ASSERT_TRUE(waitForEnd(crashed));

    // The next one takes over and lays the samples out; asked to come to the
    // front, it answers once its window loop runs.
    QProcess* program = startProgram(home, &owner);
    bool answered = false;
    vell::SingleInstance later(QString::fromStdString(data.string()));
    for (int i = 0; i < 60 && !answered && program->state() != QProcess::NotRunning; ++i)
        answered = later.askRunningToRaise(1000);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(fs::exists(data / "Config" / "VlTreeVw.Cf"));
    EXPECT_EQ(modeOf(data / "Config"), 0700u);
    EXPECT_EQ(modeOf(data / "Config" / "VlTreeVw.Cf"), 0600u);

    // SIGTERM: the close button's close, the placement saved, exit 0.
    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    ASSERT_TRUE(waitForEnd(program));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    std::string settings = readFile(home.path() / "config" / "corvane-vell" / "registry.reg");
    EXPECT_NE(settings.find("MainWidth"), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "vell.lock"));
    ::umask(mask);
}

// A logout while the start has no main window yet (held up here by the box
// about a sample that cannot be laid out) ends it as the close button
// would: exit 0, lock and socket removed. The first settings of a start are
// the game master's alone.
TEST(OneProgram, ATermBeforeTheMainWindowEndsTheStartCleanly) {
    TempDir home;
    const fs::path data = home.path() / "data" / "corvane-vell";
    const fs::path runtime = home.path() / "run";
    fs::create_directories(data);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms(0700));
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
    writeFile(data / "AkData", "in the way");
    const mode_t mask = ::umask(022);
    QObject owner;
    QProcess* program = startProgram(home, &owner);
    for (int i = 0; i < 600 && !fs::exists(data / "vell.lock"); ++i) QThread::msleep(100);
    ASSERT_TRUE(fs::exists(data / "vell.lock"));
    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    ASSERT_TRUE(waitForEnd(program));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(fs::exists(data / "vell.lock"));
    EXPECT_FALSE(fs::exists(data / "vell.socket"));
    EXPECT_TRUE(fs::is_empty(runtime));
    EXPECT_EQ(modeOf(home.path() / "config" / "corvane-vell" / "registry.reg"), 0600u);
    ::umask(mask);
}

// A data folder whose name Shift-JIS cannot hold is named in a box (closed
// here by a logout), and the program ends with 1, never an abort.
TEST(OneProgram, AFolderNameWithoutShiftJisEndsWithABox) {
    TempDir home;
    QObject owner;
    QProcess* program = startProgram(home, &owner, home.path() / "josé");
    ASSERT_TRUE(waitForSignalsCaught(program));
    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    ASSERT_TRUE(waitForEnd(program));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    EXPECT_FALSE(fs::exists(home.path() / "josé"));
}

TEST(CloseRequest, ATermCancelsTheOpenWindowAndSavesTheRenamedNode) {
    TempDir dir;
    plat::setProgramFolder(dir.folder());
    plat::setLibraryFolder(dir.folder()); // no configuration manager: no box of its own
    plat::reg::setStorePath(dir.path().string() + "/registry.reg");
    plat::notify::setHeadlessEcho(false);
    fs::create_directories(dir.path() / "Config");
    {
        cnf::ConfTree tree(dir.folder());
        ConfNodeRec net{};
        sjis::writeField(net.NodeName, "Net");
        tree.append(nullptr, net, "Net");
        ASSERT_TRUE(tree.save());
    }
    {
        vell::TFormMain w;
        bool closed = false;
        QObject::connect(&w, &vell::TFormMain::closed, [&closed] { closed = true; });
        vell::CloseRequests requests(&w);
        w.show();
        auto* model = w.treeView()->model();
        ASSERT_TRUE(model->setData(model->index(0, 0), QString::fromUtf8("春の部"), Qt::EditRole));

        // A modal window is open when the signal comes: it is closed first,
        // then the main window.
        QDialog dialog(&w);
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(testsupport::waitUntil([&closed] { return closed; }));
    }
    EXPECT_NE(readFile(dir.path() / "Config" / "VlTreeVw.Cf").find(sj("春の部")), std::string::npos);
    EXPECT_EQ(plat::reg::readString("Software\\Dunmoor\\CVVell\\Window", "MainWidth", ""), "488");
    plat::notify::clearRecorded();
}
