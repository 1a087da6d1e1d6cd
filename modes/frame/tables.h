// Pieces of the result tables that the threaded modes write into their
// progress window's memo and result file. The memo is a list of lines: each
// text added becomes the text plus CR LF, so a text that itself ends in
// "\r\n" leaves an empty line after it, as the tables always looked.
#pragma once

#include "base/confrecords.h"
#include "modes/frame/entrants.h"
#include "platform/clock.h"

namespace plat {
class Journal;
}

#include <memory>
#include <string>
#include <vector>

namespace modes {

using Lines = std::vector<std::string>;

// The whole text of a memo of these lines.
std::string memoText(const Lines& lines);

// "<conf name>／<conf memo>\r\n\t\t\t\t\t\t\t(<time>)\r\n": the first text of
// every entry table.
std::string eventHeading(const ConfHeader& header, const plat::clock::LocalTime& now);

// A name cut to `width` bytes as the tables cut it (half width unless
// option 39 keeps full width).
std::string tableName(const GameSettings& settings, std::string_view name, size_t width);

// The entry table of the battle royal and the tournament: the heading,
// "【エントリー】", the rule, the header, the rule, one row per entrant with
// a row (numbered from 1 without gaps), the rule. After its row each
// entrant's event counters are reset: Wins, Stage, OwnAkDestroyed,
// OwnPilotKilled := 0 and, with `clearStatus` (the tournament), StatusText.
Lines entryTable(const ConfHeader& header, const GameSettings& settings, EntrantList& entrants,
                 const plat::clock::LocalTime& now, bool clearStatus);

// Writes `text` as the result file, replacing it whole (a temporary file
// put in place), after the event's output files that wait for their
// durability point are synced, and ends `journal` (the run's, which set
// the table that was there aside) with it. One box when something fails:
// 41021 naming the folder whose files the disk did not write back (the
// table is still written), else 41020 naming the table, which the journal
// then gives back as it was. True when everything was written.
bool saveResultFile(std::string_view path, std::string_view text, plat::Journal* journal = nullptr);

// The result file of a run: the battle royal, the tournament and the team
// battle empty it as the run starts, the table that was there set aside by
// a journal (platform/journal.h) until the run is over; a run that stops
// on a fault (or a program killed meanwhile, at its next start) gives it
// back, or leaves none where there was none; a run the game master ends
// leaves it empty; a run that is over writes it whole (saveResultFile).
class RunResultFile {
public:
    explicit RunResultFile(std::string path);
    ~RunResultFile();
    RunResultFile(const RunResultFile&) = delete;
    RunResultFile& operator=(const RunResultFile&) = delete;

    void empty();
    void giveBack();
    void leaveEmpty();
    bool save(std::string_view text);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<plat::Journal> journal_;
};

} // namespace modes
