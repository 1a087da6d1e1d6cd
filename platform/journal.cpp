#include "platform/journal.h"

#include "platform/fileops.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// ---- Identities -------------------------------------------------------------

struct FileId {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    bool operator==(const FileId&) const = default;
    explicit operator bool() const { return Inode != 0 || Device != 0; }
};

FileId idOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The entry at `path` (not followed when a link); none when nothing is there.
FileId entryAt(const std::string& path, struct stat* out = nullptr) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (out) *out = st;
    return idOf(st);
}

std::string folderOf(const std::string& osPath) {
    return osPath.substr(0, osPath.rfind('/') + 1);
}

std::string randomTempName() {
    return randomName(TempFilePrefix, TempFileUniqueLength);
}

// How a person reads an OS path the record holds.
std::string shown(const std::string& osPath) {
    return fromOsName(osPath).value_or(osPath);
}

// ---- File steps ---------------------------------------------------------------

// A file's bytes, through the test's failing device.
bool writeData(int fd, std::string_view bytes) {
    const size_t taken = fileops::deviceTakes(bytes.size());
    return (taken == 0 || fileops::writeAll(fd, bytes.data(), taken)) && taken == bytes.size();
}

// Writes the bytes of the file at `from` over the file at `to`, in place:
// how a file gets its bytes back in a folder that refuses names.
bool copyInPlace(const std::string& from, const std::string& to) {
    std::optional<std::string> bytes = readWholeOsFile(from);
    if (!bytes) return false;
    int fd = fileops::open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool ok = fileops::truncate(fd, 0) == 0 && writeData(fd, *bytes);
    return fileops::close(fd) == 0 && ok;
}

// ---- Record entries -------------------------------------------------------------

// One change, as the record holds it.
struct Entry {
    char Kind = 0;      // 't' a temporary file, 'x' a name that was not ours, 'P' a placing, 'A' an append
    std::string Temp;   // t, x, P: the temporary file; A: the file appended to
    std::string Target; // t, P
    FileId New;         // P: the new file
    char How = 'n';     // P: 'n' no older file, 'e' exchanged, 'l' a second name, 'c' a copy
    FileId Old;         // P: the older file of the target's name
    std::string Aside;  // P: where the older file is kept
    FileId AsideId;     // P: the file kept there
    FileId Appended;    // A
    int64_t Length = 0; // A
};

void putField(std::string& out, std::string_view text) {
    out += '\t';
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
}

void putNumber(std::string& out, uint64_t n) {
    out += '\t';
    out += std::to_string(n);
}

void putId(std::string& out, const FileId& id) {
    putNumber(out, id.Device);
    putNumber(out, id.Inode);
}

std::string lineOf(const Entry& e) {
    std::string out(1, e.Kind);
    switch (e.Kind) {
    case 't':
        putField(out, e.Temp);
        putField(out, e.Target);
        break;
    case 'x':
        putField(out, e.Temp);
        break;
    case 'P':
        putField(out, e.Temp);
        putField(out, e.Target);
        putId(out, e.New);
        out += '\t';
        out += e.How;
        putId(out, e.Old);
        putField(out, e.Aside);
        putId(out, e.AsideId);
        break;
    case 'A':
        putField(out, e.Temp);
        putId(out, e.Appended);
        putNumber(out, static_cast<uint64_t>(e.Length));
        break;
    case 'D':
        putField(out, e.Aside);
        putId(out, e.AsideId);
        break;
    case 'O':
        putField(out, e.Target);
        putId(out, e.New);
        putId(out, e.Old);
        break;
    default:
        break;
    }
    out += '\n';
    return out;
}

// The fields of one line of a record; false for a line that is not one.
bool splitFields(std::string_view line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool escape = false;
    for (char c : line) {
        if (escape) {
            field += c == 't' ? '\t' : c == 'n' ? '\n' : c;
            escape = false;
        } else if (c == '\\') {
            escape = true;
        } else if (c == '\t') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    if (escape) return false;
    fields.push_back(std::move(field));
    return true;
}

bool number(const std::string& text, uint64_t& n) {
    if (text.empty() || text.size() > 20) return false;
    n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

bool idFrom(const std::vector<std::string>& f, size_t at, FileId& id) {
    return at + 1 < f.size() && number(f[at], id.Device) && number(f[at + 1], id.Inode);
}

std::optional<Entry> parseLine(std::string_view line) {
    std::vector<std::string> f;
    if (line.empty() || !splitFields(line, f) || f[0].size() != 1) return std::nullopt;
    Entry e;
    e.Kind = f[0][0];
    switch (e.Kind) {
    case 't':
        if (f.size() != 3) return std::nullopt;
        e.Temp = f[1];
        e.Target = f[2];
        return e;
    case 'x':
        if (f.size() != 2) return std::nullopt;
        e.Temp = f[1];
        return e;
    case 'P':
        if (f.size() != 11 || f[5].size() != 1 || !idFrom(f, 3, e.New) || !idFrom(f, 6, e.Old) ||
            !idFrom(f, 9, e.AsideId))
            return std::nullopt;
        e.Temp = f[1];
        e.Target = f[2];
        e.How = f[5][0];
        e.Aside = f[8];
        return e;
    case 'A': {
        uint64_t length = 0;
        if (f.size() != 5 || !idFrom(f, 2, e.Appended) || !number(f[4], length)) return std::nullopt;
        e.Temp = f[1];
        e.Length = static_cast<int64_t>(length);
        return e;
    }
    case 'D':
        if (f.size() != 4 || !idFrom(f, 2, e.AsideId)) return std::nullopt;
        e.Aside = f[1];
        return e;
    case 'O':
        if (f.size() != 6 || !idFrom(f, 2, e.New) || !idFrom(f, 4, e.Old)) return std::nullopt;
        e.Target = f[1];
        return e;
    case 'C':
        return f.size() == 1 ? std::optional<Entry>(e) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// ---- Undo and finish --------------------------------------------------------

// What undoing one change came to.
enum class Undone {
    Done,
    // The older file has its name (or the name is free) again, but a folder
    // kept what held it aside: that still has to go ('D').
    KeptAside,
    // Only a temporary name stays: the record keeps the change.
    Left,
    // The target still has a file of the journal under its name.
    NotRestored,
};

// Files that hold another's bytes: the older file's, written over the new
// one in place where the folder refused to give the name back. By target:
// the file there (a new one's identity) and the file it stands for now.
using Standing = std::map<std::string, std::pair<FileId, FileId>>;

// The identity the name `target` stands for.
FileId standingAt(const std::string& target, const Standing& standing, struct stat* st) {
    const FileId now = entryAt(target, st);
    auto it = standing.find(target);
    return it != standing.end() && it->second.first == now ? it->second.second : now;
}

// Undoes one change. `placed` is the placing of a temporary file, when
// there is one.
Undone undo(const Entry& e, const Entry* placed, Standing& standing) {
    switch (e.Kind) {
    case 'P': {
        struct stat st;
        const FileId now = standingAt(e.Target, standing, &st);
        if (now && now == e.New) {
            // The new file has the name: the older one gets it back.
            if (e.How == 'n') return removeOsFile(e.Target) ? Undone::Done : Undone::NotRestored;
            if (entryAt(e.Aside) != e.AsideId) return Undone::NotRestored; // the older file is gone
            if (renameOsFile(e.Aside, e.Target)) {
                standing.erase(e.Target);
                return Undone::Done;
            }
            // A folder that refuses names still lets a file's bytes be
            // written: the name holds the older bytes again, and what kept
            // them may go.
            if (!S_ISREG(st.st_mode) || !copyInPlace(e.Aside, e.Target)) return Undone::NotRestored;
            standing[e.Target] = {entryAt(e.Target), e.Old};
            return removeOsFile(e.Aside) ? Undone::Done : Undone::KeptAside;
        }
        if (e.How == 'l' || e.How == 'c') {
            // Never placed, or given back already: a second name or a copy
            // made for the older file goes (never the older file's own name).
            if (entryAt(e.Aside) == e.AsideId && e.Aside != e.Target && (e.How == 'c' || now == e.Old))
                return removeOsFile(e.Aside) ? Undone::Done : Undone::Left;
            return Undone::Done;
        }
        if (e.How == 'e' && !now && entryAt(e.Aside) == e.AsideId) {
            // The name is free and the older file waits under the temporary
            // name: it gets its name back.
            return renameOsFile(e.Aside, e.Target) ? Undone::Done : Undone::NotRestored;
        }
        return Undone::Done;
    }
    case 't': {
        struct stat st;
        const FileId now = entryAt(e.Temp, &st);
        if (!now) return Undone::Done;
        // Only the file made under that name: the new file of its placing
        // (never the older file an exchange left there), or, before any
        // placing, the file the journal made there.
        if (placed ? now != placed->New : !S_ISREG(st.st_mode)) return Undone::Done;
        return removeOsFile(e.Temp) ? Undone::Done : Undone::Left;
    }
    case 'A': {
        struct stat st;
        if (entryAt(e.Temp, &st) != e.Appended || st.st_size <= e.Length) return Undone::Done;
        int fd = fileops::open(e.Temp.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        bool ok = fd >= 0 && fileops::truncate(fd, e.Length) == 0;
        if (fd >= 0) ok = fileops::close(fd) == 0 && ok;
        return ok ? Undone::Done : Undone::NotRestored;
    }
    case 'D':
        if (entryAt(e.Aside) != e.AsideId) return Undone::Done;
        return removeOsFile(e.Aside) ? Undone::Done : Undone::Left;
    default:
        return Undone::Done;
    }
}

// After the commit mark: what was kept goes. False when a folder refused
// (nothing is lost: a temporary name stays).
bool finish(const Entry& e, const Entry* placed) {
    if (e.Kind == 'P') {
        if (e.How == 'n' || entryAt(e.Aside) != e.AsideId || e.Aside == e.Target) return true;
        return removeOsFile(e.Aside);
    }
    if (e.Kind == 't' && !placed) {
        // A file made and never placed.
        struct stat st;
        if (!entryAt(e.Temp, &st) || !S_ISREG(st.st_mode)) return true;
        return removeOsFile(e.Temp);
    }
    return true;
}

// The placing of each temporary file, the names that were not ours, and
// the copies that keep an older file.
struct Index {
    std::vector<const Entry*> placing; // per entry: its placing (t), else null
    std::vector<bool> foreign;         // per entry: a t whose name was not ours
    std::vector<bool> aside;           // per entry: a t that holds a copy of an older file
    std::vector<bool> superseded;      // per entry: a placing a later one of its file replaced
};

Index indexOf(const std::vector<Entry>& entries) {
    Index ix;
    ix.placing.assign(entries.size(), nullptr);
    ix.foreign.assign(entries.size(), false);
    ix.aside.assign(entries.size(), false);
    ix.superseded.assign(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        // A placing noted as a free name, then noted again with the older
        // file the name turned out to have: only the last one holds.
        if (entries[i].Kind == 'P')
            for (size_t k = i + 1; k < entries.size(); ++k)
                if (entries[k].Kind == 'P' && entries[k].Temp == entries[i].Temp) ix.superseded[i] = true;
        if (entries[i].Kind != 't') continue;
        for (size_t k = i + 1; k < entries.size(); ++k)
            if (entries[k].Kind == 'P' && entries[k].How == 'c' && entries[k].Aside == entries[i].Temp)
                ix.aside[i] = true;
        for (size_t k = i + 1; k < entries.size(); ++k) {
            const Entry& later = entries[k];
            if (later.Temp != entries[i].Temp) continue;
            if (later.Kind == 'x') ix.foreign[i] = true;
            if (later.Kind == 'P') ix.placing[i] = &later;
            if (later.Kind == 'x' || later.Kind == 't') break;
        }
    }
    return ix;
}

bool committed(const std::vector<Entry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.Kind == 'C'; });
}

// Undoes (no commit mark) or finishes (with it) a record's changes. The
// entries a folder kept from being undone or finished, in their order (with
// the commit mark again after them when there was one): what the record
// must still hold. The targets left with a file of the record under their
// names are added to `failed` (undo only).
std::vector<Entry> settle(const std::vector<Entry>& entries, std::vector<std::string>* failed) {
    const Index ix = indexOf(entries);
    std::vector<Entry> rest;
    if (committed(entries)) {
        Standing none;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (ix.foreign[i] || ix.superseded[i] || e.Kind == 'C' || e.Kind == 'O') continue;
            const bool left =
                e.Kind == 'D' ? undo(e, nullptr, none) != Undone::Done : !finish(e, ix.placing[i]);
            if (left) rest.push_back(e);
        }
        if (!rest.empty()) {
            Entry mark;
            mark.Kind = 'C';
            rest.push_back(mark);
        }
        return rest;
    }
    Standing standing;
    for (const Entry& e : entries)
        if (e.Kind == 'O') standing[e.Target] = {e.New, e.Old};
    // What stays, by entry: itself, or the aside it still has to remove.
    std::vector<std::optional<Entry>> left(entries.size());
    // Names whose later change could not be undone: the earlier ones wait
    // for it, in the record.
    std::set<std::string> blocked;
    for (size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        // A copy of an older file is its placing's to give back or remove.
        if (ix.foreign[i] || ix.aside[i] || ix.superseded[i] || e.Kind == 'O') continue;
        const Entry* placed = ix.placing[i];
        if ((e.Kind == 'P' && blocked.count(e.Target)) || (placed && blocked.count(placed->Target))) {
            left[i] = e;
            continue;
        }
        switch (undo(e, placed, standing)) {
        case Undone::Done:
            break;
        case Undone::KeptAside: {
            Entry drop;
            drop.Kind = 'D';
            drop.Aside = e.Aside;
            drop.AsideId = e.AsideId;
            left[i] = drop;
            break;
        }
        case Undone::Left:
            left[i] = e;
            break;
        case Undone::NotRestored: {
            left[i] = e;
            const std::string& target = e.Kind == 'A' ? e.Temp : e.Target;
            blocked.insert(target);
            if (failed && std::find(failed->begin(), failed->end(), target) == failed->end())
                failed->push_back(target);
            break;
        }
        }
    }
    for (const std::optional<Entry>& e : left)
        if (e) rest.push_back(*e);
    if (!rest.empty()) {
        // Files that hold another's bytes come first, for the next try.
        for (const auto& [target, ids] : standing) {
            Entry o;
            o.Kind = 'O';
            o.Target = target;
            o.New = ids.first;
            o.Old = ids.second;
            rest.insert(rest.begin(), o);
        }
    }
    return rest;
}

// ---- Records --------------------------------------------------------------------

constexpr std::string_view RecordPrefix = "journal-";
// The line after a record's last entry.
constexpr std::string_view EndMark = "E\n";

// The record holds `entries` and nothing more: what a folder kept from
// being settled, for the next start (a second try never undoes what was
// undone, such as a digest cut back that later matches have appended to
// since). False when the record could not be written.
bool rewriteRecord(int fd, const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) text += lineOf(e);
    text += EndMark;
    return fileops::writeAt(fd, text.data(), text.size(), 0);
}

bool isRecordName(std::string_view name) {
    if (name.size() != RecordPrefix.size() + 6 || name.substr(0, RecordPrefix.size()) != RecordPrefix)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(RecordPrefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// The folder of the records: Temp in the game master's data folder (the
// program folder of the program; a test's program folder may lie
// elsewhere, its records do not).
std::optional<std::string> recordFolder() {
    std::string base = dataFolderOsPath();
    if (base.empty()) return std::nullopt;
    if (base.back() != '/') base += '/';
    return base + "Temp/";
}

struct Record {
    int Fd = -1;
    std::string Path;
    int64_t Length = 0; // the bytes of its entries, before the end mark
};

std::mutex poolMutex;
std::vector<Record> freeRecords;
std::function<void()> commitHook;

void removeFreeRecords();

// The free records go when the program ends.
struct FreeRecordsAtExit {
    ~FreeRecordsAtExit() { removeFreeRecords(); }
} freeRecordsAtExit;

std::optional<Record> newRecord() {
    std::optional<std::string> folder = recordFolder();
    if (!folder) return std::nullopt;
    struct stat st;
    if (::stat(folder->c_str(), &st) != 0) {
        // The folder and any folder above it that is missing, the user's
        // alone.
        for (size_t slash = folder->find('/', 1); slash != std::string::npos;
             slash = folder->find('/', slash + 1)) {
            const std::string sub = folder->substr(0, slash);
            if (::stat(sub.c_str(), &st) == 0) continue;
            FolderChange change(sub);
            if (::mkdir(sub.c_str(), 0700) == 0) change.created(sub);
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path =
            *folder + std::string(RecordPrefix) + randomTempName().substr(TempFilePrefix.size());
        FolderChange change(path);
        int fd = fileops::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        change.created(path);
        // Held while this program uses it: a start finishes only records
        // that nobody holds. Another program's start may have taken it
        // between its making and the lock (and removed it, as empty): then
        // another name.
        struct stat held;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || entryAt(path) != idOf(held)) {
            ::close(fd);
            continue;
        }
        return Record{fd, path, 0};
    }
    return std::nullopt;
}

std::optional<Record> takeRecord() {
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        const std::optional<std::string> folder = recordFolder();
        while (!freeRecords.empty()) {
            Record r = std::move(freeRecords.back());
            freeRecords.pop_back();
            if (folder && folderOf(r.Path) == *folder) return r;
            // A record of another program folder (a test's).
            ::close(r.Fd);
            ::unlink(r.Path.c_str());
        }
    }
    return newRecord();
}

// A record whose changes are settled: emptied and kept for the next
// journal. `keep`: it must stay as it is for the next start (it is left,
// unlocked, in its folder).
void giveBack(Record& r, bool keep, bool emptied = false) {
    if (r.Fd < 0) return;
    // The end mark at its start empties it: no block of it is freed, so the
    // next journal writes into the same ones.
    if (!keep && (emptied || fileops::writeAt(r.Fd, EndMark.data(), EndMark.size(), 0))) {
        r.Length = 0;
        std::lock_guard<std::mutex> lock(poolMutex);
        freeRecords.push_back(r);
    } else {
        ::close(r.Fd);
    }
    r = Record{};
}

// Reads a record's entries, up to the first line that is not whole.
std::vector<Entry> readEntries(int fd) {
    std::vector<Entry> entries;
    std::string bytes;
    char buffer[65536];
    // A record holds a few lines a change; one far larger is not one of ours.
    constexpr size_t MaxRecordBytes = size_t{64} << 20;
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > MaxRecordBytes) return {};
    }
    size_t pos = 0;
    for (;;) {
        size_t lf = bytes.find('\n', pos);
        if (lf == std::string::npos) break;
        // The end mark: what follows is an earlier journal's.
        if (lf == pos + 1 && bytes[pos] == EndMark[0]) break;
        std::optional<Entry> e = parseLine(std::string_view(bytes).substr(pos, lf - pos));
        if (!e) break;
        entries.push_back(std::move(*e));
        pos = lf + 1;
    }
    return entries;
}

} // namespace

// ---- Journal --------------------------------------------------------------------

struct Journal::Impl {
    Journal* owner = nullptr;
    Record record;
    std::vector<Entry> entries;
    std::vector<std::string> notRestored;
    bool recordFailed = false;

    // Notes entries in the record before their change is made. False (the
    // record as it was) when it cannot take them.
    bool note(const std::vector<Entry>& added) {
        if (added.empty()) return true;
        if (recordFailed) return false;
        if (record.Fd < 0) {
            std::optional<Record> r = takeRecord();
            if (!r) {
                recordFailed = true;
                return false;
            }
            record = std::move(*r);
        }
        // The lines and the end mark after them, written over the end mark
        // of the lines before: a record holds what its journal noted, and
        // nothing of an earlier journal's lines passes for it.
        std::string text;
        for (const Entry& e : added) text += lineOf(e);
        const size_t lines = text.size();
        text += EndMark;
        if (!fileops::writeAt(record.Fd, text.data(), text.size(), record.Length)) {
            // Part of it may be there: the end mark goes back after the
            // lines before.
            if (!fileops::writeAt(record.Fd, EndMark.data(), EndMark.size(), record.Length))
                recordFailed = true;
            return false;
        }
        record.Length += static_cast<int64_t>(lines);
        entries.insert(entries.end(), added.begin(), added.end());
        return true;
    }

    // The file takes a name that is there after all (or, where the file
    // system cannot tell, may be): the older file is kept until the journal
    // ends. `e` is the placing noted.
    bool placeOver(const TempFile& file, Entry e);

    // Temporary names noted ahead, not yet used, by folder; the temporary
    // files made and not yet placed nor removed.
    std::map<std::string, std::vector<std::string>> planned;
    std::set<std::string> made;

    void end(bool keepRecord, bool emptied = false) {
        giveBack(record, keepRecord, emptied);
        entries.clear();
        planned.clear();
        made.clear();
        recordFailed = false;
    }
};

Journal::Journal() : d_(std::make_unique<Impl>()) {
    d_->owner = this;
}

Journal::~Journal() {
    if (active()) rollBack();
    d_->end(!d_->notRestored.empty());
}

bool Journal::active() const {
    return !d_->entries.empty();
}

const std::vector<std::string>& Journal::notRestored() const {
    return d_->notRestored;
}

std::optional<TempFile> Journal::makeFile(std::string_view path, std::FILE** stream) {
    OsPathSeen seen;
    std::optional<std::string> target = toOsPath(resolvePath(path), seen);
    if (!target) return std::nullopt;
    const std::string osFolder = folderOf(*target);
    const size_t separator = lastSeparator(path);
    const std::string folder(path.substr(0, separator == std::string_view::npos ? 0 : separator + 1));
    std::vector<std::string>& names = d_->planned[osFolder];
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (names.empty()) {
            // The names of a few files in the folder noted at once (a match
            // makes three logs, two output AK files); a name never used
            // names no file.
            // Names that are there already are passed over: a name of the
            // record names no file but the journal's.
            std::vector<Entry> plan;
            for (int i = 0; i < 100 && plan.size() < 4; ++i) {
                Entry planned;
                planned.Kind = 't';
                planned.Temp = osFolder + randomTempName();
                if (!entryAt(planned.Temp)) plan.push_back(std::move(planned));
            }
            if (!d_->note(plan)) return std::nullopt;
            for (auto it = plan.rbegin(); it != plan.rend(); ++it) names.push_back(it->Temp);
        }
        const std::string osTemp = std::move(names.back());
        names.pop_back();
        TempFile temp{folder + osTemp.substr(osFolder.size()), osTemp, *target};
        FolderChange change(temp.OsPath, attempt == 0 ? (seen.FolderSeen ? &seen.Folder : nullptr) : nullptr);
        int fd = fileops::open(temp.OsPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) return std::nullopt;
            Entry foreign;
            foreign.Kind = 'x';
            foreign.Temp = temp.OsPath;
            if (!d_->note({foreign})) return std::nullopt;
            continue;
        }
        change.created(temp.OsPath);
        d_->made.insert(temp.OsPath);
        if (!stream) {
            fileops::close(fd);
            return temp;
        }
        if ((*stream = ::fdopen(fd, "ab"))) return temp;
        ::close(fd);
        if (removeOsFile(temp.OsPath)) d_->made.erase(temp.OsPath);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<TempFile> Journal::makeFile(std::string_view path, std::string_view bytes,
                                          Durability durability) {
    std::optional<TempFile> temp = makeFile(path);
    if (!temp) return std::nullopt;
    int fd = fileops::open(temp->OsPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    bool ok = fd >= 0 && writeData(fd, bytes);
    if (ok && durability == Durability::Immediate) ok = fileops::fsync(fd) == 0;
    if (fd >= 0) ok = fileops::close(fd) == 0 && ok;
    if (ok) return temp;
    if (removeOsFile(temp->OsPath)) d_->made.erase(temp->OsPath);
    return std::nullopt;
}

bool Journal::place(const TempFile& file, Durability durability) {
    return place(std::vector<const TempFile*>{&file}, durability, nullptr);
}

bool Journal::place(const std::vector<const TempFile*>& files, Durability durability, size_t* failed) {
    if (failed) *failed = 0;
    // Each first as a name nobody has, their placings noted in one step;
    // a name that is taken after all keeps its older file (placeOver).
    std::vector<Entry> entries;
    for (const TempFile* file : files) {
        struct stat made;
        if (::lstat(file->OsPath.c_str(), &made) != 0) return false;
        Entry e;
        e.Kind = 'P';
        e.Temp = file->OsPath;
        e.Target = file->OsTarget;
        e.New = idOf(made);
        entries.push_back(std::move(e));
    }
    if (!d_->note(entries)) return false;
    for (size_t i = 0; i < files.size(); ++i) {
        const TempFile& file = *files[i];
        FolderChange change(file.OsTarget);
        if (fileops::renameFree(file.OsPath.c_str(), file.OsTarget.c_str()) == 0) {
            change.removed(file.OsPath);
            change.created(file.OsTarget);
        } else if ((errno != EEXIST && errno != EINVAL) || !d_->placeOver(file, entries[i])) {
            if (failed) *failed = i;
            return false;
        }
        d_->made.erase(file.OsPath);
        if (durability == Durability::Deferred) noteDeferredWrite(file.OsTarget);
    }
    return true;
}

bool Journal::Impl::placeOver(const TempFile& file, Entry e) {
    struct stat older;
    const FileId old = entryAt(file.OsTarget, &older);
    FolderChange change(file.OsTarget);
    bool placed = false;
    if (!old) {
        // A file system that cannot take a name only while it is free, and
        // the name is free: the placing noted holds.
        placed = fileops::rename(file.OsPath.c_str(), file.OsTarget.c_str()) == 0;
    } else if (S_ISDIR(older.st_mode)) {
        return false; // a folder in the way is never moved
    } else {
        e.Old = old;
        // The two names exchanged in one step: the older file waits under
        // the temporary name.
        e.How = 'e';
        e.Aside = file.OsPath;
        e.AsideId = old;
        if (!note({e})) return false;
        placed = fileops::exchange(file.OsPath.c_str(), file.OsTarget.c_str()) == 0;
        if (!placed && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) &&
            S_ISREG(older.st_mode)) {
            // A file system that cannot exchange names: a second name for
            // the older file, else a copy of its bytes.
            e.Aside = folderOf(file.OsTarget) + randomTempName();
            e.How = 'l';
            if (!note({e})) return false;
            FolderChange aside(e.Aside);
            if (fileops::link(file.OsTarget.c_str(), e.Aside.c_str()) == 0) {
                aside.created(e.Aside);
            } else {
                std::optional<std::string> bytes = readWholeOsFile(file.OsTarget);
                std::optional<TempFile> copy = bytes ? owner->makeFile(fromOsName(file.OsTarget).value_or(""),
                                                                       *bytes, Durability::Immediate)
                                                     : std::nullopt;
                struct stat cs;
                if (!copy || ::lstat(copy->OsPath.c_str(), &cs) != 0) return false;
                e.How = 'c';
                e.Aside = copy->OsPath;
                e.AsideId = idOf(cs);
                if (!note({e})) return false;
            }
            placed = fileops::rename(file.OsPath.c_str(), file.OsTarget.c_str()) == 0;
        }
    }
    if (!placed) return false;
    change.removed(file.OsPath);
    change.created(file.OsTarget);
    if (e.How == 'e') change.created(file.OsPath);
    return true;
}

std::optional<int64_t> Journal::noteAppend(std::string_view path) {
    std::optional<std::string> p = toOsPath(resolvePath(path));
    struct stat st;
    if (!p || ::stat(p->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Entry e;
    e.Kind = 'A';
    e.Temp = *p;
    e.Appended = idOf(st);
    e.Length = static_cast<int64_t>(st.st_size);
    if (!d_->note({e})) return std::nullopt;
    return e.Length;
}

bool Journal::commit() {
    d_->notRestored.clear();
    if (d_->entries.empty()) {
        d_->end(false);
        return true;
    }
    // With nothing kept aside and no temporary file left to remove, the
    // record emptied is the commit point itself.
    const Index ix = indexOf(d_->entries);
    bool kept = !d_->made.empty();
    for (size_t i = 0; i < d_->entries.size(); ++i)
        kept = kept || (d_->entries[i].Kind == 'P' && !ix.superseded[i] && d_->entries[i].How != 'n');
    if (!kept) {
        if (!fileops::writeAt(d_->record.Fd, EndMark.data(), EndMark.size(), 0)) return false;
        d_->end(false, true);
        if (commitHook) commitHook();
        return true;
    }
    Entry mark;
    mark.Kind = 'C';
    if (!d_->note({mark})) return false;
    const std::vector<Entry> rest = settle(d_->entries, nullptr);
    // What a folder refused to let go stays with its record for the next
    // start.
    if (!rest.empty()) rewriteRecord(d_->record.Fd, rest);
    d_->end(!rest.empty());
    if (commitHook) commitHook();
    return true;
}

bool Journal::rollBack() {
    d_->notRestored.clear();
    const std::vector<Entry> rest = settle(d_->entries, &d_->notRestored);
    const bool undone = rest.empty();
    if (!undone && d_->record.Fd >= 0) rewriteRecord(d_->record.Fd, rest);
    for (std::string& target : d_->notRestored) target = shown(target);
    d_->end(!undone);
    return undone;
}

bool recoverJournals(std::string* notRestored) {
    std::optional<std::string> folder = recordFolder();
    if (!folder) return true;
    DIR* dir = ::opendir(folder->c_str());
    if (!dir) return true;
    std::vector<std::string> names;
    while (dirent* d = ::readdir(dir))
        if (isRecordName(d->d_name)) names.emplace_back(d->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const std::string& name : names) {
        const std::string path = *folder + name;
        int fd = fileops::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat st;
        // A record held by a live program (this one's included) is its own.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        std::vector<std::string> failed;
        const std::vector<Entry> rest = settle(readEntries(fd), &failed);
        if (rest.empty())
            removeOsFile(path);
        else
            rewriteRecord(fd, rest);
        if (!failed.empty()) {
            if (ok && notRestored) *notRestored = shown(failed.front());
            ok = false;
        }
        ::close(fd);
    }
    return ok;
}

namespace {

void removeFreeRecords() {
    std::vector<Record> records;
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        records.swap(freeRecords);
    }
    for (Record& r : records) {
        ::close(r.Fd);
        ::unlink(r.Path.c_str());
    }
}

} // namespace

void releaseJournalRecords() {
    removeFreeRecords();
}

void setJournalCommitHook(std::function<void()> hook) {
    commitHook = std::move(hook);
}

} // namespace plat
