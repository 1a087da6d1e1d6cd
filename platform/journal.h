// A rollback journal for a set of file changes that stand or fall together:
// the files of one match, a result table that a run empties at its start
// and gives back if the run fails, a viewer script that takes its name when
// the run is over.
//
// Every change is noted in a small record before it is made: a new file
// made under a temporary name in its target's folder; that file taking its
// target's name, with where the older file of that name is kept meanwhile
// (the temporary name itself when the two names can be exchanged in one
// step, else a second name for it, else a copy of its bytes); the length of
// a file that is appended to in place. commit() writes the commit mark to
// the record (the one commit point), then removes what was kept; rollBack()
// undoes every change, the newest first: a temporary file goes, a file that
// took a name gives it back to the older file (or leaves it free when there
// was none), a file appended to is cut back to its length. Each step of the
// undo checks the file's identity (device and inode) that the record holds,
// so only this journal's own files are ever removed, never a file on the
// strength of its name.
//
// The records lie in the Temp folder of the game master's own data folder
// (the program folder), one file a journal, held under an advisory lock
// while the program uses it. A program killed in the middle leaves its
// record; the next start, and the next event's start, finish what it holds
// (recoverJournals): a record with its commit mark loses only what was kept,
// one without is undone. No temporary file of a journal is removed before
// its record is read, so a file kept aside, which may hold a user's only
// copy of the older file, always gets its name back first.
//
// Nothing is synced for the journal's sake: the record orders the steps
// against a crash of the program; a file that must reach the disk asks for
// it (Durability).
#pragma once

#include "platform/export.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class PLAT_API Journal {
public:
    Journal();
    // A journal neither committed nor rolled back is rolled back.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // A new empty file for the target `path` (Shift-JIS), made under a
    // temporary name in the target's folder and, with `stream`, opened
    // there for appending (unbuffered is the caller's choice); nullopt when
    // the record or the file cannot be made.
    std::optional<TempFile> makeFile(std::string_view path, std::FILE** stream = nullptr);
    // The same, written with `bytes` and closed (synced first when
    // Immediate); nullopt when any of it failed (nothing is left then).
    std::optional<TempFile> makeFile(std::string_view path, std::string_view bytes, Durability durability);
    // The file made by makeFile takes its target's name; the older file of
    // that name (a regular file or a link: never a folder) is kept until
    // the journal ends. A Deferred file waits for syncDeferredWrites().
    // False when it cannot (the file stays under its temporary name).
    bool place(const TempFile& file, Durability durability = Durability::Immediate);
    // Several files at once, in order (one note in the record for all the
    // names that are free); false at the first that cannot, whose index
    // goes to `failed`.
    bool place(const std::vector<const TempFile*>& files, Durability durability, size_t* failed);
    // A file about to be appended to in place: its length now, noted so
    // that an undo cuts it back; nullopt when there is no regular file or
    // the record cannot take it.
    std::optional<int64_t> noteAppend(std::string_view path);

    // The commit point, then the kept older files go. False when the
    // record could not take the mark (nothing committed: roll back).
    bool commit();
    // Undoes every change, the newest first. False when a folder refused
    // some of it: the record stays for the next start to finish, and
    // notRestored() names (Shift-JIS) each target left with a file of this
    // journal under its name (none when only temporary files stayed).
    bool rollBack();
    const std::vector<std::string>& notRestored() const;

    // Whether anything was noted since the journal began or last ended.
    bool active() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// Finishes what the records of a stopped program hold (see above), the
// records that a live program holds left alone; a record that a folder
// kept from finishing stays for the next start. False when a file did not
// get its name back (the first, Shift-JIS, in `notRestored`); a temporary
// file that a folder would not let go is no such failure.
PLAT_API bool recoverJournals(std::string* notRestored = nullptr);

// The records of this program that are free for the next journal are
// removed (the end of the system, of a test).
PLAT_API void releaseJournalRecords();

// A test hook: called after every journal's commit, once what it kept has
// gone (the moments at which a set of changes has landed whole).
PLAT_API void setJournalCommitHook(std::function<void()> hook);

} // namespace plat
