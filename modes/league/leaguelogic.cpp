// The league's pairing, counting, tables and run.
#include "modes/league/leaguelogic.h"

#include "base/sjis.h"
#include "modes/frame/imports.h"
#include "modes/frame/standings.h"
#include "modes/frame/textfmt.h"
#include "sjis/frame_text.h"
#include "sjis/league_text.h"

#include <memory>

namespace league {

// Each pair meets once, so the count is n(n-1)/2. For example, 4 entrants give 6 matches. Any
// count below two, negatives included, gives 0.
int matchCount(int entrants) {
    return entrants < 2 ? 0 : entrants * (entrants - 1) / 2;
}

// Pairs are zero-based with i < j, ordered by i and then by j, which is the order Execute fights
// them in. For example, 3 entrants give (0,1), (0,2), (1,2). The vector's size always equals
// matchCount.
std::vector<std::pair<int, int>> pairings(int entrants) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < entrants; ++i)
        for (int j = i + 1; j < entrants; ++j) pairs.emplace_back(i, j);
    return pairs;
}

// The two numbers are 1-based and zero-padded to three digits, so 1 and 3 give lg_001_003.txt.
// deleteLeagueLogs removes these files through the lg_*.* pattern.
std::string logName(std::string_view resultFolder, int first, int second) {
    return modes::joinFolder(resultFolder, modes::format("lg_%03d_%03d.txt", first, second));
}

// Entrants are drawn one at a time from what is left and moved into a new list, which then
// replaces the original.
void shuffleEntrants(modes::EntrantList& list, const std::function<int()>& random) {
    modes::EntrantList shuffled;
    shuffled.reserve(list.size());
    size_t n = list.size();
    for (size_t k = 0; k < n; ++k) {
        size_t left = list.size();
        // The index is taken modulo the number still left. For example, with 4 left and random()
        // giving 9, b is 1, so the second remaining entrant goes next.
        size_t b = left ? static_cast<size_t>(random()) % left : 0;
        if (b >= left) break;
        shuffled.push_back(std::move(list[b]));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(b));
    }
    list = std::move(shuffled);
}

// Result 0 means first won, 1 means second won, and 2 is a draw. Any other value changes no
// counter.
void countResult(EntryRecord& first, EntryRecord& second, const modes::MatchOutcome& outcome) {
    // Only the loser's side is consulted: an AK destroyed or a pilot killed on that side is
    // credited to the winner and charged to the loser.
    auto win = [&outcome](EntryRecord& winner, EntryRecord& loser, int loserSide) {
        winner.Wins += 1;
        loser.Losses += 1;
        if (outcome.AkDestroyed[loserSide]) {
            winner.Destroyed += 1;
            loser.OwnAkDestroyed += 1;
        }
        if (outcome.PilotKilled[loserSide]) {
            winner.Kills += 1;
            loser.OwnPilotKilled += 1;
        }
    };
    switch (outcome.Result) {
    case 0:
        win(first, second, 1);
        break;
    case 1:
        win(second, first, 0);
        break;
    case 2:
        first.Draws += 1;
        second.Draws += 1;
        break;
    default:
        break;
    }
}

// Only the result folder's league logs are targeted. The outcome and any reporting come from
// deleteOldOutputs through step.
bool deleteLeagueLogs(std::string_view resultFolder, const modes::CleanupStep& step) {
    modes::OldOutputs what;
    what.ResultFolder = resultFolder;
    what.LogPattern = "lg_*.*";
    return modes::deleteOldOutputs(what, step);
}

// Rows are numbered by list position (i + 1), so an entrant without a record is skipped and leaves
// a gap in the numbering. Names are cut to 16, 20 and 10 for owner, pilot and sex.
modes::Lines entryTable(const ConfHeader& header, const GameSettings& settings,
                        const modes::EntrantList& entrants, const plat::clock::LocalTime& now) {
    modes::Lines lines{modes::eventHeading(header, now), modes::text::EntryHeading, modes::ruleLine(),
                       text::EntryHeader, modes::ruleLine()};
    for (size_t i = 0; i < entrants.size(); ++i) {
        const EntryRecord* row = entrants[i].row();
        if (!row) continue;
        std::string owner = modes::tableName(settings, sjis::readField(row->OwnerName), 16);
        std::string pilot = modes::tableName(settings, sjis::readField(row->PilotName), 20);
        std::string sex = modes::tableName(settings, sjis::readField(row->Sex), 10);
        int32_t age = row->Age, battles = row->Battles, wins = row->Wins, value = row->MachineValue;
        lines.push_back(modes::format(text::EntryRow, static_cast<int>(i + 1), owner.c_str(), pilot.c_str(),
                                      sex.c_str(), age, battles, wins, value));
    }
    lines.push_back(modes::ruleLine());
    return lines;
}

// The standings arrive already ordered. Places are assigned 1, 2, 3 in that order, with no shared
// places for ties.
modes::Lines resultTable(const GameSettings& settings, const std::vector<const modes::Entrant*>& standings) {
    modes::Lines lines{"", "", text::ResultHeading, modes::ruleLine(), text::ResultHeader, modes::ruleLine()};
    int place = 0;
    for (const modes::Entrant* e : standings) lines.push_back(modes::standingRow(settings, *e, ++place));
    lines.push_back(modes::ruleLine());
    std::string organiser(sjis::readField(settings.OrganiserName)),
        stadium(sjis::readField(settings.StadiumName));
    lines.push_back(modes::format(text::Signature, organiser.c_str(), stadium.c_str()));
    return lines;
}

LeagueRun::LeagueRun(modes::EntrantList& entrants, GameSettings& settings, const ConfHeader& header,
                     const MsgWords& words)
    : entrants_(entrants), settings_(settings), header_(header), words_(words) {}

// Battles, Wins and Destroyed are zeroed before any match, so the table counts only this league's
// matches. If the clean-up of old logs fails, Execute returns without fighting and without posting
// game-done.
void LeagueRun::Execute(modes::RunThread& thread) {
    const int n = static_cast<int>(entrants_.size());
    const int total = matchCount(n);
    for (modes::Entrant& e : entrants_) {
        if (EntryRecord* row = e.row()) {
            row->Battles = 0;
            row->Wins = 0;
            row->Destroyed = 0;
        }
    }
    modes::applyRunSettings(settings_, words_);
    const std::string resultFolder(sjis::readField(header_.ResultFolder));
    const std::string akOutputFolder(sjis::readField(header_.AkOutputFolder));
    if (!modes::cleanUpAtRunStart(
            thread, [&](const modes::CleanupStep& step) { return deleteLeagueLogs(resultFolder, step); }))
        return;

    std::unique_ptr<modes::MatchSides> sides = modes::makeMatchSides();
    auto kept = std::make_unique<TArmoredKnight>();
    int done = 0;
    // The last entrant has met everybody as side 2: nothing is read for it.
    for (int i = 0; i + 1 < n; ++i) {
        modes::Entrant& first = entrants_[static_cast<size_t>(i)];
        // Each row's first entrant is loaded once into side 0. If loading fails, it is marked
        // Absent, and its remaining pairings are skipped rather than fought.
        if (!first.Absent && !modes::loadSide(settings_, *sides, 0, first.Path)) first.Absent = true;
        *kept = sides->Ak[0];
        for (int j = i + 1; j < n; ++j) {
            modes::Entrant& second = entrants_[static_cast<size_t>(j)];
            // A pairing with an absent entrant is not fought. It is still counted in done, so
            // progress still reaches total.
            modes::MatchOutcome outcome;
            if (!first.Absent && !second.Absent) {
                sides->Ak[0] = *kept;
                if (modes::loadSide(settings_, *sides, 1, second.Path))
                    outcome = modes::fightMatch(settings_, *sides, logName(resultFolder, i + 1, j + 1), "",
                                                akOutputFolder);
                else
                    second.Absent = true;
            }
            EntryRecord* a = first.row();
            EntryRecord* b = second.row();
            // Battles grow only for matches actually played where both entrants have records. The
            // test's 4-entrant league therefore gives each entrant 3.
            if (outcome.Played && a && b) {
                a->Battles += 1;
                b->Battles += 1;
                countResult(*a, *b, outcome);
            }
            ++done;
            // Termination is checked only after a match, so a cancelled run finishes and counts
            // the match in progress but posts no progress for it.
            if (thread.terminated()) return;
            if (onProgress) thread.post([progress = onProgress, done, total] { progress(done, total); });
        }
    }
    // Game-done is posted only after every pairing has been walked through without a cancel.
    thread.postGameDone();
}

} // namespace league
