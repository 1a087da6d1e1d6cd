// The files of the matches in progress, and taking them back.
#include "core/matchfiles.h"

#include "core/logwriter.h"
#include "core/module.h"
#include "core/outputfault.h"
#include "platform/fileops.h"
#include "platform/files.h"

#include <algorithm>

namespace cv {

namespace {

MatchFiles& files() {
    return Module().Files;
}

// A new match in progress, the current one.
MatchFileSet& beginMatch(std::string_view logBase, bool inContext) {
    MatchFiles& f = files();
    f.Matches.push_back(std::make_unique<MatchFileSet>());
    f.Current = f.Matches.back().get();
    f.Current->LogBase = logBase;
    f.Current->InContext = inContext;
    return *f.Current;
}

MatchFileSet& current() {
    MatchFiles& f = files();
    return f.Current ? *f.Current : beginMatch({}, false);
}

// The match is over and keeps its files: its new logs take their names
// and its journal commits. False, with the file in `failed`, when a log
// cannot take its name or the journal cannot commit: the match is then
// taken back whole.
bool keep(MatchFileSet& set, std::string& failed) {
    std::vector<const plat::TempFile*> temps;
    std::vector<const std::string*> names;
    for (const MatchFileSet::Log& log : set.Logs) {
        if (log.Temp.Path.empty()) continue;
        temps.push_back(&log.Temp);
        names.push_back(&log.Path);
    }
    size_t at = 0;
    if (!set.Journal.place(temps, plat::Durability::Immediate, &at)) {
        failed = *names[at];
        return false;
    }
    for (MatchFileSet::Log& log : set.Logs) log.Temp = {};
    if (set.Journal.commit()) return true;
    failed = set.Logs.empty() ? set.LogBase : set.Logs.front().Path;
    return false;
}

// The matches `over` names keep their files and are no longer in
// progress. A log that cannot take its name is the failed file, which
// takes back every match in progress.
template <class Over> void keepMatches(Over over) {
    MatchFiles& f = files();
    for (size_t i = 0; i < f.Matches.size();) {
        MatchFileSet& set = *f.Matches[i];
        if (!over(set)) {
            ++i;
            continue;
        }
        std::string failed;
        if (!keep(set, failed)) {
            ReportFailedFile(CannotWriteOutput, failed);
            return;
        }
        if (f.Current == &set) f.Current = nullptr;
        f.Matches.erase(f.Matches.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

void BeginMatchFiles(std::string_view logBase) {
    // A fight a cancelled run left open under the same name is over too:
    // its files are this match's to write anew.
    keepMatches([&](const MatchFileSet& set) { return !set.InContext || set.LogBase == logBase; });
    beginMatch(logBase, false);
}

void KeepMatchInContext() {
    current().InContext = true;
}

void ResumeMatchFiles(std::string_view logBase) {
    MatchFiles& f = files();
    auto it = std::find_if(f.Matches.begin(), f.Matches.end(),
                           [&](const std::unique_ptr<MatchFileSet>& set) { return set->LogBase == logBase; });
    if (it != f.Matches.end())
        f.Current = it->get();
    else
        beginMatch(logBase, true);
}

const MatchFileSet::Log* FindMatchLog(std::string_view path) {
    const MatchFiles& f = files();
    if (!f.Current) return nullptr;
    for (const MatchFileSet::Log& log : f.Current->Logs)
        if (log.Path == path) return &log;
    return nullptr;
}

std::optional<plat::TempFile> MakeMatchFile(std::string_view path, std::FILE** stream) {
    return current().Journal.makeFile(path, stream);
}

void NoteMatchLog(std::string_view path, const plat::TempFile& temp) {
    if (FindMatchLog(path)) return;
    current().Logs.push_back({std::string(path), temp});
}

bool NoteMatchAppend(std::string_view path, bool log) {
    MatchFileSet& set = current();
    if (!set.Journal.noteAppend(path)) return false;
    if (log && !FindMatchLog(path)) set.Logs.push_back({std::string(path), {}});
    return true;
}

bool PlaceMatchAkFile(std::string_view path, plat::Durability durability,
                      const std::function<bool(std::FILE*)>& write) {
    MatchFileSet& set = current();
    std::FILE* out = nullptr;
    std::optional<plat::TempFile> temp = set.Journal.makeFile(path, &out);
    if (!temp) return false;
    bool ok = write(out);
    ok = std::fflush(out) == 0 && ok;
    if (ok && durability == plat::Durability::Immediate) ok = plat::fileops::fsync(::fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        plat::removeTempFile(*temp);
        return false;
    }
    return set.Journal.place(*temp, durability);
}

void SettleMatchFiles() {
    MatchFiles& f = files();
    if (!f.Current || FailedFile().Message != 0) return;
    const MatchFileSet* settled = f.Current;
    keepMatches([&](const MatchFileSet& set) { return &set == settled; });
    f.Current = nullptr;
}

std::vector<std::string> TakeBackMatchFiles() {
    AbandonLogChannels();
    MatchFiles& f = files();
    std::vector<std::string> kept;
    for (auto set = f.Matches.rbegin(); set != f.Matches.rend(); ++set) {
        plat::Journal& journal = (*set)->Journal;
        if (journal.rollBack()) continue;
        for (const std::string& target : journal.notRestored()) kept.push_back(target);
    }
    f.Matches.clear();
    f.Current = nullptr;
    return kept;
}

void KeepOpenMatchFiles() {
    CloseLogs(false);
    keepMatches([](const MatchFileSet&) { return true; });
    files().Current = nullptr;
}

} // namespace cv
