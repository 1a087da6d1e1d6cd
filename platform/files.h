// File helpers on Shift-JIS paths. Every path goes through toOsPath(), so a
// relative path is taken against the program folder (never the current
// folder, which the program never changes), '\' separators work and missing
// components are found ignoring case.
//
// Whole-file rewrites of someone's data go through AtomicFile: the new content
// is written to a temporary file in the same folder and renamed over the old
// one only once it is complete, so a failure leaves the old file whole.
#pragma once

#include "platform/export.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// fopen() on a Shift-JIS path ("rb", "wb", "r+b", "ab"...). Relative paths are
// resolved under the program folder. nullptr on failure.
PLAT_API std::FILE* openFile(std::string_view path, const char* mode);

// Reads one whole line of any length; strips a final LF and a CR before it.
// False at end of file with nothing read. `hadNewline` (optional) tells
// whether the line was ended by LF.
PLAT_API bool readLine(std::FILE* f, std::string& line, bool* hadNewline = nullptr);
// The lines of bytes held in memory, each as readLine reads it from a file.
PLAT_API std::vector<std::string_view> splitLines(std::string_view bytes);

// Reads a file line by line through a buffer of its own, one line at a
// time, so that what it holds stays the same however large the file is.
// Lines are split as readLine splits them (at LF, one CR before it dropped,
// a last line without LF counted); a line keeps at most `maxLine` bytes,
// and the rest of a longer one is read and passed over.
class PLAT_API LineReader {
public:
    // `path` is a Shift-JIS system path.
    LineReader(std::string_view path, size_t maxLine);
    // The lines of bytes held in memory, split and cut the same way; the
    // bytes must outlive the reader.
    static LineReader overBytes(std::string_view bytes, size_t maxLine);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&&) = delete;

    bool isOpen() const { return fd_ >= 0 || inMemory_; }
    // The next line, valid until the next call; false at the end of the
    // file with nothing read, and from a failed read on.
    bool next(std::string_view& line);
    // Whether a read failed: the lines before it were whole, the file's
    // end was never seen.
    bool failed() const { return failed_; }
    // Whether the last line was longer than maxLine.
    bool cut() const { return cut_; }
    // The bytes taken by the lines read so far, line ends included.
    uint64_t position() const { return position_; }

private:
    explicit LineReader(size_t maxLine) : maxLine_(maxLine) {}
    bool fill();

    int fd_ = -1;
    size_t maxLine_;
    bool inMemory_ = false;
    std::string_view memory_; // in memory: the bytes not yet handed out
    std::unique_ptr<char[]> buffer_;
    size_t bufferSize_ = size_t{1} << 16;
    const char* data_ = nullptr; // what start_ and end_ count in
    size_t start_ = 0;
    size_t end_ = 0;
    std::string line_;
    uint64_t position_ = 0;
    bool failed_ = false;
    bool cut_ = false;
};

// At most the first `limit` bytes of a file: all a reader of fixed records
// can use. nullopt when the file cannot be opened or read.
PLAT_API std::optional<std::string> readFileHead(std::string_view path, size_t limit);

// Reads or writes a whole file as bytes.
PLAT_API std::optional<std::string> readWholeFile(std::string_view path);
// The same for a path already in the OS's form (no look-up ignoring case).
PLAT_API std::optional<std::string> readWholeOsFile(const std::string& osPath);
// A whole file of at most `maxSize` bytes, as a reader of outside files
// takes it: a larger one is not read (nullopt, as a file that cannot be
// read), so what it costs stays below the bound however large the file.
PLAT_API std::optional<std::string> readWholeFile(std::string_view path, uint64_t maxSize);
PLAT_API std::optional<std::string> readWholeOsFile(const std::string& osPath, uint64_t maxSize);

PLAT_API bool fileExists(std::string_view path);   // any kind of entry
PLAT_API bool isRegularFile(std::string_view path);
PLAT_API bool isDirectory(std::string_view path);
PLAT_API bool makeDirectory(std::string_view path); // true when it exists afterwards
PLAT_API bool removeFile(std::string_view path);
PLAT_API bool removeDirectory(std::string_view path); // empty folder only
PLAT_API bool renameFile(std::string_view from, std::string_view to);
// The same two on paths already in the OS's form (no look-up ignoring
// case); each change is told to its folder's index.
PLAT_API bool removeOsFile(const std::string& osPath);
PLAT_API bool renameOsFile(const std::string& from, const std::string& to);
PLAT_API std::optional<int64_t> fileSize(std::string_view path);
PLAT_API std::optional<std::time_t> fileMTime(std::string_view path);

// What tells whether a file changed since it was last read: its size, its
// modification and status-change times to the nanosecond, and its identity
// (a file replaced by a rename is another file even with the same times).
struct FileStamp {
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    uint64_t Inode = 0;
    uint64_t Device = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of a regular file; nullopt when there is none.
PLAT_API std::optional<FileStamp> fileStamp(std::string_view path);
// Whether two paths name the same existing entry (file or folder, links
// followed): one device and inode.
PLAT_API bool sameFile(std::string_view a, std::string_view b);

// The Shift-JIS names in `folder` matching `pattern` ('*' any run, '?' one
// character, "*.*" everything; ASCII case ignored), sorted by name.
// Directories are listed only when `directories` is set ("." and ".." never).
// Names without a CP932 form are left out.
PLAT_API std::vector<std::string> listFolder(std::string_view folder, std::string_view pattern,
                                             bool directories = false);
PLAT_API bool wildcardMatch(std::string_view pattern, std::string_view name);

// The program's own temporary files in a folder: this prefix and six
// letters or digits (isTempFileName).
inline constexpr std::string_view TempFilePrefix = ".vell-tmp-";
inline constexpr int TempFileUniqueLength = 6;

// "<prefix><n random characters from A-Z0-9>".
PLAT_API std::string randomName(std::string_view prefix, int n);

// Creates a new empty file "<prefix><n random characters from A-Z0-9>" in
// `folder`, exclusively, retrying on a clash and on a name that differs only
// in case from an existing entry. Returns the chosen name (without the
// folder), or nullopt when the folder is not writable.
PLAT_API std::optional<std::string> createUniqueFile(std::string_view folder, std::string_view prefix, int n);

// A file written in the folder of its target under a temporary file's name
// (TempFilePrefix and six random characters), which takes the target's name
// only once it is to stay (a Journal's). Both OS paths are those of its
// making, so that putting it in place or removing it asks the file system
// for nothing more.
struct TempFile {
    std::string Path; // Shift-JIS
    std::string OsPath;
    std::string OsTarget; // the target's
};
PLAT_API bool removeTempFile(const TempFile& temp);

// How a file put in place reaches the disk. Immediate: it is synced before
// it takes its name. Deferred: it takes its name at once (a reader never
// sees it half written) and is made durable later, with every other
// deferred file, by one syncDeferredWrites(): an event's output files get
// one durability point at the end of the event instead of a sync per file.
enum class Durability { Immediate, Deferred };

// Whether `name` (a name without its folder) has the form of the program's
// temporary files (an AtomicFile's, a journal's): ".vell-tmp-" and six
// letters or digits. Nothing is ever removed for its form alone: a
// journal removes the files its record names.
PLAT_API bool isTempFileName(std::string_view name);

// A whole-file rewrite: write() into it, then commit() syncs it and renames
// it into place. Destroyed without commit(), it removes its temporary file.
// Small writes are gathered in memory and go to the temporary file in large
// writes (at the latest in commit()), so a failure of the disk may show
// only at flush() or commit(); a large write goes to the file at once.
class PLAT_API AtomicFile {
public:
    enum PathKind { SystemPath, OsPath };
    // `path` is a Shift-JIS system path, or with OsPath a UTF-8 OS path.
    explicit AtomicFile(std::string_view path, PathKind kind = SystemPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(std::string_view bytes);
    bool write(const void* data, size_t size);
    // Hands what write() gathered to the temporary file; false when that
    // failed or an earlier write did.
    bool flush();
    // Flushes, syncs and puts the file in the target's place. False (and
    // the target left as it was) on any failure, including an earlier
    // failed write.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();

private:
    void closeFile();

    int64_t written_ = 0; // bytes handed to the temporary file
    std::string target_;
    std::string temp_;
    std::string held_; // written, not yet handed to the file
    int fd_ = -1;
    bool failed_ = false;
};

// An append to a log file that lands whole or not at all: write() holds the
// bytes, commit() appends them to the end of the file in one go. When that
// fails the file is cut back to the length it had just before, and a file
// made anew for the append (`fresh`: emptied at commit, or created by the
// open) is removed. Destroyed without commit(), nothing is written and a
// file the open created is removed. No sync: a log is not a player's data.
// (Taking a committed append back is its journal's: platform/journal.h.)
class PLAT_API AppendFile {
public:
    AppendFile(std::string_view path, bool fresh);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Whether an entry of that name was there before the open (any kind).
    bool existed() const { return existed_; }
    void write(std::string_view bytes) { held_ += bytes; }
    bool commit();
    void abandon();

private:
    std::string path_; // OS path
    std::string held_;
    int fd_ = -1;
    bool fresh_ = false;
    bool created_ = false;
    bool existed_ = false;
};

// A file put in place by other means (a journal's) that waits for
// syncDeferredWrites() like a Deferred commit (an OS path).
PLAT_API void noteDeferredWrite(const std::string& osPath);

// Makes every file put in place with Durability::Deferred since the last
// call durable: a sync of each file still there and of each of their
// folders (the renames). False when a sync
// failed (a write-back error of the disk shows only here), with the
// Shift-JIS path of the first folder whose sync failed in `failedFolder`
// when given.
PLAT_API bool syncDeferredWrites(std::string* failedFolder = nullptr);
// Whether deferred files wait for syncDeferredWrites(). A test hook (the
// program itself never asks): tests check which writes were deferred.
PLAT_API bool deferredWritesPending();

// A failing device for tests of writers: once set to n ≥ 0, every AtomicFile
// write, AppendFile commit and writeToStream fails after n more bytes (the
// rest of that write is lost, as on a full disk); -1 turns it off.
PLAT_API void setAtomicWriteFault(long long bytesBeforeFailure);
// A disk whose write-back fails, for tests of the callers of
// syncDeferredWrites(): while set, every sync it makes fails.
PLAT_API void setSyncFault(bool failing);
// A folder that turned read-only, for tests of what a failure leaves
// behind: while set, every rename, link and unlink of the program's file
// helpers fails (the files that are open stay writable).
PLAT_API void setFolderFault(bool refusing);

// Writes all of `bytes` to a stream opened by openFile (through the failing
// device above); false when not every byte reached the file.
PLAT_API bool writeToStream(std::FILE* f, std::string_view bytes);
// Cuts the file of an open stream back to `length` bytes.
PLAT_API bool truncateStream(std::FILE* f, int64_t length);

// Writes bytes to `path` through AtomicFile.
PLAT_API bool writeWholeFileAtomic(std::string_view path, std::string_view bytes);

// Keeps `bytes`, the content a file at `osPath` (an OS path) had when it
// was read and found damaged, in a new file beside it before anything is
// written over it: "<name>.damaged-YYYYMMDD" of the local date, "-2", "-3"
// and so on after it when that name holds other bytes (one holding these
// bytes is the copy already), readable and writable by the user alone and
// written whole through AtomicFile. No file is ever written over. The copy's
// OS path, or nullopt when none could be made.
PLAT_API std::optional<std::string> keepDamagedCopy(const std::string& osPath, std::string_view bytes);

// A private temporary file or folder under $TMPDIR (or /tmp), removed with
// everything in it when the object dies. Paths are UTF-8 (OS) paths.
class PLAT_API TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& osPath() const { return path_; }
    // Removes it now; false when something could not be removed.
    bool remove();

private:
    std::string path_;
};

// The system's temporary folder ($TMPDIR or /tmp), as an OS path.
PLAT_API std::string tempFolderOsPath();

} // namespace plat
