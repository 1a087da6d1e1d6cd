// Every file that the matches in progress write, each match's changes held
// in a rollback journal of its own (platform/journal.h), so that a match
// either keeps all of its files or leaves none of them: a stopped event
// leaves only whole matches, also when the program is killed in the
// middle (the next start undoes the journal).
//
// A match's files are its logs, its digest record and its output AK files.
// A log the match makes (and a digest file made anew for it) is written
// under a temporary name in its own folder and takes its real name only
// when the match keeps its files; a log the match appends to (option 19,
// and the one digest.mom) is written in place, its length noted first. An
// output AK file takes its name at EndMatch1, the older file of that name
// (an earlier match's, the entrant's own) kept aside until the match is
// over.
//
// Normally one match is in progress: StartMatch begins it, and a match
// before it that was left unfinished keeps its files. The battle royal
// keeps several fights open at once through the game contexts; each stays
// in progress until its own EndMatch2. A match whose EndMatch2 (or the
// hold of AbortMatch) ends it without a failed file keeps its files: its
// logs take their names and its journal commits; a log that cannot take
// its name then is the match's failed file. The first failed file of a
// match (outputfault.h) takes back the files of every match in progress
// (each journal rolled back: temporary files removed, logs and digest
// appended to cut back, every older file given its name back), and the
// match writes nothing more.
#pragma once

#include "platform/files.h"
#include "platform/journal.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

struct MatchFileSet {
    struct Log {
        std::string Path;
        // Where the match writes the log until it keeps it; none when the
        // match writes the log in place.
        plat::TempFile Temp;
    };
    std::string LogBase;
    bool InContext = false; // a battle royal fight, open while others start
    std::vector<Log> Logs;
    plat::Journal Journal;
};

struct MatchFiles {
    std::vector<std::unique_ptr<MatchFileSet>> Matches;
    MatchFileSet* Current = nullptr;
};

// StartMatch: a new match in progress under `logBase`; the matches before
// it that no game context keeps open are over and keep their files.
void BeginMatchFiles(std::string_view logBase);
// SaveGameContext: the current match stays in progress while others start.
void KeepMatchInContext();
// RestoreGameContext: the fight of `logBase` is the current match again.
void ResumeMatchFiles(std::string_view logBase);

// The log `path` of the current match; null when the match has not
// opened it yet.
const MatchFileSet::Log* FindMatchLog(std::string_view path);

// A new file of the current match for the target `path`, under a
// temporary name (opened for appending with `stream`); nullopt when it
// cannot be made.
std::optional<plat::TempFile> MakeMatchFile(std::string_view path, std::FILE** stream = nullptr);
// The file `temp` made for `path` is one of the match's logs: it takes its
// name when the match keeps its files.
void NoteMatchLog(std::string_view path, const plat::TempFile& temp);
// The current match appends to the file at `path` in place (a log, the
// one digest): its length is noted, and with `log` it is one of the
// match's logs. False when it cannot be noted.
bool NoteMatchAppend(std::string_view path, bool log);
// An output AK file of the current match: written by `write` under a
// temporary name (synced when Immediate) and put in place at once, the
// older file kept until the match is over. False when it cannot be, or
// when `write` says so.
bool PlaceMatchAkFile(std::string_view path, plat::Durability durability,
                      const std::function<bool(std::FILE*)>& write);

// The end of the current match (EndMatch2, a hold): without a failed file
// its files stay for good.
void SettleMatchFiles();
// Every match in progress gives back what it wrote, the newest file first;
// the log channels are closed and stay closed for the rest of the match.
// The files (Shift-JIS) that a folder kept under their names all the same.
std::vector<std::string> TakeBackMatchFiles();
// Every match in progress is left as it is and keeps its files, cut logs
// included: the game master ended it (the system starts or ends, a run
// stopped by "終了" leaves its fights open). The log channels are closed.
void KeepOpenMatchFiles();

} // namespace cv
