// The simulation's run thread playing real matches through the game
// processor between sample AKs, with fixed seeds: the progress hand-offs,
// WM_GAMEDONE, the counters, the settings of the run, that nothing of the
// simulation is kept, and the result file as golden text; then cancelled
// runs, runs stopped by an enemy's file or the AK folder that vanished, and
// a base message set that cannot be loaded.
#include "modes/frame/imports.h"
#include "modes/frame/setup.h"
#include "modes/frame/standings.h"
#include "modes/frame/tests/modetest.h"
#include "modes/frame/textfmt.h"
#include "modes/gauntlet/gauntletlogic.h"
#include "platform/catalogue.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace modetest;
using testsupport::sj;

class GauntletRunTest : public ModeTest {
protected:
    void SetUp() override {
        ModeTest::SetUp();
        copySamples({1, 2, 3, 4});
        makeConf();
        sjis::writeField(header_.ConfName, sj("シミュレーション試験"));
        sjis::writeField(header_.ConfMemo, sj("一対多数"));
        header_.GameForm = 5;
        // As the set-up window leaves them.
        settings_.Options[OptImmobileDraw] = 1;
        settings_.Options[OptAkOutput] = 0;
        settings_.Options[OptLogOutput] = 0;
        settings_.MessagePercent = 100;
        settings_.DigestMode = 2;
        setup_ = std::make_unique<modes::ModeSetup>(modes::modeInfo(modes::ModeKind::Gauntlet), settings_,
                                                    header_, sources_);
        ASSERT_TRUE(setup_->startSystem());
        ownPath_ = modes::joinFolder(akFolder(), sampleFile(1));
        own_ = std::make_unique<TArmoredKnight>();
        ASSERT_EQ(LoadAkData(own_.get(), ownPath_.c_str()), 0);
        addEnemies({2, 3, 4});
    }
    void TearDown() override {
        setup_.reset();
        ModeTest::TearDown();
    }

    void addEnemies(std::initializer_list<int> samples) {
        std::vector<modes::AkRow> rows = modes::listAkRows(akFolder(), "*.*");
        for (int n : samples)
            for (const modes::AkRow& row : rows)
                if (row.File == sampleFile(n)) enemies_.add(akFolder(), row, ownPath_);
    }

    // Runs the simulation on a real run thread; the posted progress is
    // applied on this thread afterwards. `stopAfterCleanup` stops the run
    // as the clean-up at its start ends, so as its first match begins;
    // `terminateOnPost` stops it at its first progress hand-off.
    void run(TestHost& host, int count, bool stopAfterCleanup = false, bool terminateOnPost = false) {
        gauntlet::GauntletRun sim(enemies_.entrants(), *own_, ownPath_, count, settings_, header_,
                                  setup_->tables().Words);
        sim.onProgress = [this](int done, int total) { progress_.emplace_back(done, total); };
        modes::RunThread thread(host);
        if (stopAfterCleanup)
            host.setOnCleanup([&thread](const TestHost::CleanupShown& shown) {
                if (shown.status.empty()) thread.terminate();
            });
        if (terminateOnPost) host.setOnPost([&thread] { thread.terminate(); });
        seedEverything();
        thread.start([&sim](modes::RunThread& t) { sim.Execute(t); });
        ASSERT_TRUE(host.waitFinished());
        thread.join();
        host.runPosted();
    }

    // A run thread that never finishes must not hang the test program.
    Watchdog hard_{std::chrono::seconds(300), "a simulation run test"};
    std::unique_ptr<modes::ModeSetup> setup_;
    std::string ownPath_;
    std::unique_ptr<TArmoredKnight> own_;
    gauntlet::EnemyList enemies_;
    std::vector<std::pair<int, int>> progress_;
};

TEST_F(GauntletRunTest, EveryEnemyFoughtTheCountOfTimes) {
    std::string ownBefore = testsupport::readFile(path("ak/ak01.dat"));
    enemies_.prepareForStart(ownPath_);
    modes::Lines table = gauntlet::entryTable(header_, settings_, *own_, enemies_.entrants(), fixedTime());
    TestHost host;
    run(host, 5);

    EXPECT_EQ(host.gameDone(), 1);
    std::vector<std::string> events = host.events();
    ASSERT_EQ(events.size(), 17u);
    EXPECT_EQ(events[15], "gamedone");
    EXPECT_EQ(events[16], "finished");
    ASSERT_EQ(progress_.size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(progress_[i], std::make_pair(i + 1, 15));

    for (const modes::Entrant& e : enemies_.entrants()) {
        const EntryRecord& r = *e.row();
        EXPECT_EQ(r.Wins + r.Losses + r.Draws, 5) << e.Path;
        EXPECT_LE(+r.Destroyed, +r.Wins);
        EXPECT_LE(+r.Kills, +r.Wins);
        EXPECT_LE(+r.OwnAkDestroyed, +r.Losses);
        EXPECT_LE(+r.OwnPilotKilled, +r.Losses);
        EXPECT_EQ(+r.Battles, 5); // the career count of the entry table gave way to the matches fought
    }

    // The run's settings: narration off, the one-vs-one flag off, the files.
    EXPECT_EQ(settings_.Options[OptMessagesOff], 1);
    EXPECT_EQ(settings_.MessagePercent, 0);
    EXPECT_EQ(settings_.Options[Opt36], 0);
    EXPECT_EQ(sjis::readField(settings_.AkFile1), ownPath_);
    EXPECT_EQ(sjis::readField(settings_.AkFile2), enemies_.entrants().back().Path);
    EXPECT_EQ(settings_.DigestMode, 2); // the conf's digest mode is back

    // Nothing of the simulation is kept: no log, no digest, no output AK.
    for (const auto& entry : std::filesystem::directory_iterator(path("result")))
        ADD_FAILURE() << "kept: " << entry.path();
    EXPECT_TRUE(std::filesystem::is_empty(path("out")));
    EXPECT_EQ(testsupport::readFile(path("ak/ak01.dat")), ownBefore);

    gauntlet::computeWinRates(enemies_.entrants());
    modes::Lines results = gauntlet::resultTable(settings_, modes::standings(enemies_.entrants()));
    table.insert(table.end(), results.begin(), results.end());
    ASSERT_TRUE(modes::saveResultFile(resultFolder() + "/Simulation.txt", modes::memoText(table)));
    expectGolden(testsupport::readFile(path("result/Simulation.txt")), "simulation_result.txt");
}

TEST_F(GauntletRunTest, SameSeedsSameSimulation) {
    TestHost first;
    run(first, 5);
    gauntlet::computeWinRates(enemies_.entrants());
    std::string once =
        modes::memoText(gauntlet::resultTable(settings_, modes::standings(enemies_.entrants())));
    // The counters start again from zero with every run.
    TestHost second;
    run(second, 5);
    gauntlet::computeWinRates(enemies_.entrants());
    EXPECT_EQ(modes::memoText(gauntlet::resultTable(settings_, modes::standings(enemies_.entrants()))),
              once);
}

TEST_F(GauntletRunTest, CancelledBeforeTheFirstHandOff) {
    const EntryRecord untouched = *enemies_.entrants()[1].row();
    plantLeftovers("result");
    TestHost host;
    run(host, 5, true);
    expectLeftoversGone("result"); // the clean-up at the start was over
    // The match in progress is fought to its end and counted; the thread
    // then returns without a hand-off and without WM_GAMEDONE.
    EXPECT_EQ(host.events(), std::vector<std::string>{"finished"});
    EXPECT_EQ(host.gameDone(), 0);
    EXPECT_TRUE(progress_.empty());
    const EntryRecord& a = *enemies_.entrants()[0].row();
    EXPECT_EQ(a.Wins + a.Losses + a.Draws, 1);
    // The next enemy was never reached: its row is as the file head gave it.
    EXPECT_EQ(std::memcmp(enemies_.entrants()[1].row(), &untouched, sizeof untouched), 0);
}

TEST_F(GauntletRunTest, CancelledDuringTheRun) {
    TestHost host;
    run(host, 5, false, true);
    EXPECT_EQ(host.events(), (std::vector<std::string>{"post", "finished"}));
    const EntryRecord& a = *enemies_.entrants()[0].row();
    EXPECT_EQ(a.Wins + a.Losses + a.Draws, 2);
}

// The second enemy's file vanished after the start's check: the run stops
// as it comes to that enemy, after one box; the first enemy's matches were
// fought, nothing after them, and no table is published.
TEST_F(GauntletRunTest, AnEnemyWhoseFileVanishedStopsTheRun) {
    std::filesystem::remove(path("ak/ak03.dat"));
    const EntryRecord untouched = *enemies_.entrants()[2].row();
    TestHost host;
    run(host, 5);
    auto rec = plat::notify::recorded();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].text, plat::msg::format(41022, {akFolder() + "\\ak03.dat"}));
    EXPECT_EQ(host.gameDone(), 0);
    EXPECT_EQ(host.faultStops(), 1);
    EXPECT_EQ(progress_.size(), 5u);
    // The third enemy was never reached: its row is as the file head gave it.
    EXPECT_EQ(std::memcmp(enemies_.entrants()[2].row(), &untouched, sizeof untouched), 0);
}

// The AK folder goes away during the first enemy's matches: they go on
// with the AKs already read; the second enemy cannot be read, and the run
// stops after one box naming the folder.
TEST_F(GauntletRunTest, AVanishedAkFolderStopsTheRunAfterOneBox) {
    TestHost host;
    host.setOnPost([this] { std::filesystem::remove_all(path("ak")); });
    run(host, 5);
    auto rec = plat::notify::recorded();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].text, sj("機体データのフォルダ(") + scratch() + sj("ak)が見つかりません"));
    EXPECT_EQ(host.gameDone(), 0);
    EXPECT_EQ(host.faultStops(), 1);
    EXPECT_EQ(progress_.size(), 5u);
}

// Without the base message set each of the fifteen matches fails to load
// it: the game master is told once.
TEST_F(GauntletRunTest, AMissingMessageSetIsSaidOnceInTheRun) {
    setup_.reset();
    missBaseMessages();
    setup_ = std::make_unique<modes::ModeSetup>(modes::modeInfo(modes::ModeKind::Gauntlet), settings_,
                                                header_, sources_);
    ASSERT_TRUE(setup_->startSystem());
    TestHost host;
    run(host, 5);
    EXPECT_EQ(host.gameDone(), 1);
    EXPECT_EQ(progress_.size(), 15u);
    EXPECT_EQ(boxesOf(41009), 1);
    EXPECT_EQ(plat::notify::recorded().size(), 1u);
}

} // namespace

// A simulation of two fights against each of three enemies, as the set-up
// window leaves it (no logs, no output AK files: the digest and the result
// file), into a folder that holds an earlier run's table and digest: every
// file call of the event fails in turn, and the program is killed before
// each in turn (ModeTest::sweepFileCalls).
TEST_F(GauntletRunTest, EveryFileCallFailingOrKilledLeavesOnlyWholeMatches) {
    testsupport::writeFile(path("result/digest.mom"), "an earlier digest\r\n");
    testsupport::writeFile(path("result/Simulation.txt"), "an earlier table");
    sweepFileCalls(
        [this] {
            enemies_ = gauntlet::EnemyList{};
            addEnemies({2, 3, 4});
            enemies_.prepareForStart(ownPath_);
            modes::Lines table =
                gauntlet::entryTable(header_, settings_, *own_, enemies_.entrants(), fixedTime());
            progress_.clear();
            TestHost host;
            run(host, 2);
            if (host.gameDone() != 1) return;
            modes::Lines results = gauntlet::resultTable(settings_, modes::standings(enemies_.entrants()));
            table.insert(table.end(), results.begin(), results.end());
            modes::saveResultFile(resultFolder() + "/Simulation.txt", modes::memoText(table));
        },
        "result/Simulation.txt");
}
