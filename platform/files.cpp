#include "platform/files.h"

#include "platform/clock.h"
#include "platform/fileops.h"
#include "platform/paths.h"
#include "platform/sjischar.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::optional<std::string> osPathOf(std::string_view path) { return toOsPath(resolvePath(path)); }
std::optional<std::string> osPathOf(std::string_view path, OsPathSeen& seen) {
    return toOsPath(resolvePath(path), seen);
}

// stat() of the entry toOsPath saw: its lstat unless it is a link.
bool statSeen(const std::string& osPath, const OsPathSeen& seen, struct stat& st) {
    if (!seen.Exists) return false;
    if (!S_ISLNK(seen.Entry.st_mode)) {
        st = seen.Entry;
        return true;
    }
    return ::stat(osPath.c_str(), &st) == 0;
}

bool statPath(std::string_view path, struct stat& st) {
    OsPathSeen seen;
    auto p = osPathOf(path, seen);
    return p && statSeen(*p, seen, st);
}

const struct stat* folderSeen(const OsPathSeen& seen) { return seen.FolderSeen ? &seen.Folder : nullptr; }

// Wildcard match on characters: '?' takes one whole character.
bool matchFrom(std::string_view pat, size_t pi, std::string_view name, size_t ni) {
    while (pi < pat.size()) {
        char pc = pat[pi];
        if (pc == '*') {
            while (pi < pat.size() && pat[pi] == '*') ++pi;
            if (pi == pat.size()) return true;
            for (size_t k = ni; k <= name.size();) {
                if (matchFrom(pat, pi, name, k)) return true;
                if (k == name.size()) break;
                k += sjisCharLen(name.data(), k, name.size());
            }
            return false;
        }
        if (ni >= name.size()) return false;
        unsigned nl = sjisCharLen(name.data(), ni, name.size());
        if (pc == '?') {
            ++pi;
            ni += nl;
            continue;
        }
        unsigned pl = sjisCharLen(pat.data(), pi, pat.size());
        if (pl != nl) return false;
        if (pl == 1) {
            if (asciiUpper(pc) != asciiUpper(name[ni])) return false;
        } else if (pat.substr(pi, 2) != name.substr(ni, 2)) {
            return false;
        }
        pi += pl;
        ni += nl;
    }
    return ni == name.size();
}

} // namespace

std::FILE* openFile(std::string_view path, const char* mode) {
    OsPathSeen seen;
    std::optional<std::string> p = osPathOf(path, seen);
    if (!p) return nullptr;
    // Only a new file changes its folder.
    const bool creates = (std::strchr(mode, 'w') || std::strchr(mode, 'a')) && !seen.Exists;
    if (!creates) return std::fopen(p->c_str(), mode);
    FolderChange change(*p, folderSeen(seen));
    std::FILE* f = std::fopen(p->c_str(), mode);
    if (f) change.created(*p);
    return f;
}

bool readLine(std::FILE* f, std::string& line, bool* hadNewline) {
    line.clear();
    if (hadNewline) *hadNewline = false;
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') {
            if (hadNewline) *hadNewline = true;
            break;
        }
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

namespace {

// What a LineReader asks of the file at a time: a small file at once, a
// large one in pieces of this size.
constexpr size_t LineReaderBuffer = 1 << 16;

} // namespace

LineReader::LineReader(std::string_view path, size_t maxLine) : maxLine_(maxLine) {
    std::optional<std::string> p = osPathOf(path);
    if (p) fd_ = ::open(p->c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bufferSize_ = std::min(static_cast<size_t>(st.st_size) + 1, LineReaderBuffer);
}

LineReader LineReader::overBytes(std::string_view bytes, size_t maxLine) {
    LineReader r(maxLine);
    r.inMemory_ = true;
    r.memory_ = bytes;
    return r;
}

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), maxLine_(other.maxLine_), inMemory_(other.inMemory_),
      memory_(other.memory_), buffer_(std::move(other.buffer_)), bufferSize_(other.bufferSize_),
      data_(other.data_), start_(other.start_), end_(other.end_), line_(std::move(other.line_)),
      position_(other.position_), failed_(other.failed_), cut_(other.cut_) {}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::fill() {
    start_ = end_ = 0;
    if (inMemory_) {
        // The bytes are one buffer, handed out once.
        data_ = memory_.data();
        end_ = memory_.size();
        memory_ = {};
        return end_ > 0;
    }
    if (!buffer_) buffer_.reset(new char[bufferSize_]);
    data_ = buffer_.get();
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.get(), bufferSize_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed_ = true;
        if (n <= 0) return false;
        end_ = static_cast<size_t>(n);
        return true;
    }
}

bool LineReader::next(std::string_view& line) {
    line = {};
    line_.clear();
    cut_ = false;
    if (!isOpen() || failed_) return false;
    if (start_ == end_ && !fill()) return false;
    // A line that ends inside what was read is handed out where it lies.
    if (const void* lf = std::memchr(data_ + start_, '\n', end_ - start_)) {
        const char* from = data_ + start_;
        std::string_view whole(from, static_cast<size_t>(static_cast<const char*>(lf) - from));
        start_ += whole.size() + 1;
        position_ += whole.size() + 1;
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
        cut_ = whole.size() > maxLine_;
        line = whole.substr(0, maxLine_);
        return true;
    }
    // Otherwise its first maxLine + 1 bytes are gathered: one more than a
    // line may keep, so that a CR at its end can still be told from a
    // longer line.
    const size_t keep = maxLine_ + 1;
    uint64_t length = 0;
    bool any = false;
    for (;;) {
        if (start_ == end_ && !fill()) break;
        any = true;
        const char* p = data_ + start_;
        const size_t avail = end_ - start_;
        const void* lf = std::memchr(p, '\n', avail);
        const size_t take = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : avail;
        if (line_.size() < keep) line_.append(p, std::min(take, keep - line_.size()));
        length += take;
        const size_t used = take + (lf ? 1 : 0);
        start_ += used;
        position_ += used;
        if (lf) break;
    }
    if (!any) return false;
    if (length == line_.size() && !line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > maxLine_) {
        line_.resize(maxLine_);
        cut_ = true;
    }
    line = line_;
    return true;
}

std::optional<std::string> readFileHead(std::string_view path, size_t limit) {
    std::optional<std::string> p = osPathOf(path);
    if (!p) return std::nullopt;
    int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data(limit, '\0');
    size_t have = 0;
    bool bad = false;
    while (have < limit) {
        ssize_t n = ::read(fd, data.data() + have, limit - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bad = true;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    if (bad) return std::nullopt;
    data.resize(have);
    return data;
}

namespace {

// Reads the file from `fd` (closed here); more than `maxSize` bytes fail.
std::optional<std::string> readWholeFd(int fd, uint64_t maxSize) {
    if (fd < 0) return std::nullopt;
    // Sized by the file's length and one byte more, so that the read which
    // meets the end needs no more room; read until the end (a file may still
    // grow, and is refused when it grows past the bound).
    struct stat st;
    bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
    if (sized && static_cast<uint64_t>(st.st_size) > maxSize) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    size_t want = sized ? static_cast<size_t>(st.st_size) + 1 : 65536;
    size_t have = 0;
    bool bad = false;
    for (;;) {
        if (have == data.size()) data.resize(have + want);
        ssize_t n = ::read(fd, data.data() + have, data.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bad = true;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
        if (have > maxSize) {
            bad = true;
            break;
        }
        want = static_cast<size_t>(std::min<uint64_t>(65536, maxSize + 1 - have));
    }
    ::close(fd);
    if (bad) return std::nullopt;
    data.resize(have);
    return data;
}

constexpr uint64_t NoBound = UINT64_MAX - 1;

} // namespace

std::optional<std::string> readWholeFile(std::string_view path) {
    return readWholeFile(path, NoBound);
}

std::optional<std::string> readWholeOsFile(const std::string& osPath) {
    return readWholeOsFile(osPath, NoBound);
}

std::optional<std::string> readWholeFile(std::string_view path, uint64_t maxSize) {
    std::optional<std::string> p = osPathOf(path);
    if (!p) return std::nullopt;
    return readWholeOsFile(*p, maxSize);
}

std::optional<std::string> readWholeOsFile(const std::string& osPath, uint64_t maxSize) {
    return readWholeFd(::open(osPath.c_str(), O_RDONLY | O_CLOEXEC), maxSize);
}

bool fileExists(std::string_view path) {
    OsPathSeen seen;
    return osPathOf(path, seen) && seen.Exists;
}

bool isRegularFile(std::string_view path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(std::string_view path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool makeDirectory(std::string_view path) {
    auto p = osPathOf(path);
    if (!p) return false;
    FolderChange change(*p);
    if (::mkdir(p->c_str(), 0777) == 0) {
        change.created(*p);
        return true;
    }
    struct stat st;
    return errno == EEXIST && ::stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void setFolderFault(bool refusing) { fileops::setRefusingFolders(refusing); }

bool removeFile(std::string_view path) {
    auto p = osPathOf(path);
    return p && removeOsFile(*p);
}

bool removeOsFile(const std::string& osPath) {
    FolderChange change(osPath);
    if (fileops::unlink(osPath.c_str()) != 0) return false;
    change.removed(osPath);
    return true;
}

bool removeDirectory(std::string_view path) {
    auto p = osPathOf(path);
    if (!p) return false;
    FolderChange change(*p);
    if (::rmdir(p->c_str()) != 0) return false;
    change.removed(*p);
    return true;
}

bool renameFile(std::string_view from, std::string_view to) {
    auto a = osPathOf(from);
    auto b = osPathOf(to);
    return a && b && renameOsFile(*a, *b);
}

bool renameOsFile(const std::string& from, const std::string& to) {
    FolderChange left(from), entered(to);
    if (fileops::rename(from.c_str(), to.c_str()) != 0) return false;
    left.removed(from);
    entered.created(to);
    return true;
}

std::optional<int64_t> fileSize(std::string_view path) {
    struct stat st;
    if (!statPath(path, st)) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

std::optional<std::time_t> fileMTime(std::string_view path) {
    struct stat st;
    if (!statPath(path, st)) return std::nullopt;
    return st.st_mtime;
}

std::optional<FileStamp> fileStamp(std::string_view path) {
    // Checked before every match: toOsPath takes the path as spelled when
    // it names something, and looks it up ignoring case only when not.
    struct stat st;
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) return std::nullopt;
    auto ns = [](const struct timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    FileStamp stamp;
    stamp.Size = static_cast<int64_t>(st.st_size);
    stamp.ModifiedNs = ns(st.st_mtim);
    stamp.ChangedNs = ns(st.st_ctim);
    stamp.Inode = static_cast<uint64_t>(st.st_ino);
    stamp.Device = static_cast<uint64_t>(st.st_dev);
    return stamp;
}

bool sameFile(std::string_view a, std::string_view b) {
    struct stat x, y;
    return statPath(a, x) && statPath(b, y) && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    return matchFrom(pattern, 0, name, 0);
}

std::vector<std::string> listFolder(std::string_view folder, std::string_view pattern, bool directories) {
    std::vector<std::string> names;
    auto p = osPathOf(folder);
    if (!p) return names;
    DIR* d = ::opendir(p->c_str());
    if (!d) return names;
    std::string base = *p;
    if (!base.empty() && base.back() != '/') base += '/';
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        struct stat st;
        if (::stat((base + e->d_name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) ? !directories : !S_ISREG(st.st_mode)) continue;
        auto cp = fromOsName(n);
        if (!cp || !wildcardMatch(pattern, *cp)) continue;
        names.push_back(std::move(*cp));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string randomName(std::string_view prefix, int n) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    std::string name(prefix);
    for (int i = 0; i < n; ++i) name += alphabet[pick(gen)];
    return name;
}

std::optional<std::string> createUniqueFile(std::string_view folder, std::string_view prefix, int n) {
    auto dir = osPathOf(folder);
    if (!dir) return std::nullopt;
    std::vector<std::string> existing = listFolder(folder, "*", true);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const std::string name = randomName(prefix, n);
        bool clash = std::any_of(existing.begin(), existing.end(),
                                 [&](const std::string& e) { return equalsIgnoreCase(e, name); });
        if (clash) continue;
        std::string full = *dir;
        if (full.back() != '/') full += '/';
        full += name; // the name is plain ASCII
        FolderChange change(full);
        int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            ::close(fd);
            change.created(full);
            return name;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool removeTempFile(const TempFile& temp) {
    return removeOsFile(temp.OsPath);
}

namespace {

// The files put in place without a sync, waiting for syncDeferredWrites().
std::mutex deferredMutex;
std::set<std::string> deferredFiles; // OS paths

// The temporary files' names: the prefix and mkostemp's six characters.
constexpr std::string_view TempPrefix = TempFilePrefix;
constexpr size_t TempUniqueLength = TempFileUniqueLength;
static_assert(TempUniqueLength == 6, "mkostemp fills six characters");

std::string folderOf(const std::string& osPath) {
    return osPath.substr(0, osPath.rfind('/') + 1);
}

void noteDeferred(const std::string& target) {
    std::lock_guard<std::mutex> lock(deferredMutex);
    deferredFiles.insert(target);
}

} // namespace

bool isTempFileName(std::string_view name) {
    if (name.size() != TempPrefix.size() + TempUniqueLength || name.substr(0, TempPrefix.size()) != TempPrefix)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(TempPrefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

AtomicFile::AtomicFile(std::string_view path, PathKind kind) {
    OsPathSeen seen;
    std::optional<std::string> p;
    if (kind == OsPath) {
        p = std::string(path);
        seen.Exists = !p->empty() && ::lstat(p->c_str(), &seen.Entry) == 0;
    } else {
        p = osPathOf(path, seen);
    }
    if (!p || p->empty()) return;
    target_ = *p;
    // The permissions the old file had (a link's target's), else the usual
    // ones.
    struct stat st;
    mode_t mode;
    if (statSeen(target_, seen, st)) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string temp = folderOf(target_) + std::string(TempPrefix) + std::string(TempUniqueLength, 'X');
    FolderChange change(temp);
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return;
    change.created(temp);
    ::fchmod(fd, mode);
    fd_ = fd;
    temp_ = temp;
}

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

void setAtomicWriteFault(long long bytesBeforeFailure) { fileops::setWriteBudget(bytesBeforeFailure); }

bool writeToStream(std::FILE* f, std::string_view bytes) {
    if (!f) return false;
    const size_t taken = fileops::deviceTakes(bytes.size());
    return fileops::writeStream(f, bytes.data(), taken) && taken == bytes.size();
}

bool truncateStream(std::FILE* f, int64_t length) {
    return f && std::fflush(f) == 0 && ::ftruncate(::fileno(f), static_cast<off_t>(length)) == 0;
}

namespace {

// Writes all of `bytes` to fd; false on an error of the disk.
bool writeAll(int fd, std::string_view bytes) {
    return bytes.empty() || fileops::writeAll(fd, bytes.data(), bytes.size());
}

// What the file holds at most before it is handed to the disk.
constexpr size_t AtomicHeldBytes = 1 << 16;

} // namespace

bool AtomicFile::write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    const size_t taken = fileops::deviceTakes(size);
    const std::string_view piece(static_cast<const char*>(data), taken);
    if (taken < size) failed_ = true;
    if (piece.size() < AtomicHeldBytes) {
        held_.append(piece);
        if (held_.size() >= AtomicHeldBytes) flush();
        return !failed_;
    }
    // A piece as large as what is gathered at most goes to the file as it
    // is, after what is held, instead of being copied into held_ first.
    flush();
    if (!failed_ && !writeAll(fd_, piece)) failed_ = true;
    written_ += static_cast<int64_t>(piece.size());
    return !failed_;
}

bool AtomicFile::flush() {
    if (fd_ < 0) return false;
    if (!held_.empty()) {
        if (!failed_ && !writeAll(fd_, held_)) failed_ = true;
        written_ += static_cast<int64_t>(held_.size());
        held_.clear();
    }
    return !failed_;
}

void AtomicFile::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_.clear();
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = flush() && fileops::fsync(fd_) == 0;
    ok = fileops::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok) {
        FolderChange change(target_);
        if (fileops::rename(temp_.c_str(), target_.c_str()) == 0) {
            change.removed(temp_);
            change.created(target_);
            temp_.clear();
            return true;
        }
    }
    removeOsFile(temp_);
    temp_.clear();
    return false;
}

void AtomicFile::abandon() {
    closeFile();
    if (!temp_.empty()) {
        removeOsFile(temp_);
        temp_.clear();
    }
}

AppendFile::AppendFile(std::string_view path, bool fresh) : fresh_(fresh) {
    OsPathSeen seen;
    auto p = osPathOf(path, seen);
    if (!p || p->empty()) return;
    existed_ = seen.Exists;
    struct stat st;
    created_ = !statSeen(*p, seen, st);
    if (!created_ && !S_ISREG(st.st_mode)) return;
    std::optional<FolderChange> change;
    if (created_) change.emplace(*p, folderSeen(seen));
    fd_ = ::open(p->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    path_ = *p;
    if (change) change->created(path_);
}

AppendFile::~AppendFile() { abandon(); }

bool AppendFile::commit() {
    if (fd_ < 0) return false;
    struct stat st;
    off_t before = 0;
    bool ok = fresh_ ? fileops::truncate(fd_, 0) == 0 : ::fstat(fd_, &st) == 0;
    if (ok && !fresh_) before = st.st_size;
    std::string_view rest = held_;
    if (ok) {
        const size_t taken = fileops::deviceTakes(rest.size());
        if (taken < rest.size()) {
            rest = rest.substr(0, taken);
            ok = false;
        }
    }
    // What was written before a failure is written all the same (as on a
    // full disk), so the cut below is what keeps the file whole.
    if (!writeAll(fd_, rest)) ok = false;
    if (!ok && !(fresh_ || created_)) (void)::ftruncate(fd_, before);
    ok = fileops::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok && (fresh_ || created_)) removeOsFile(path_);
    held_.clear();
    return ok;
}

void AppendFile::abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (created_) removeOsFile(path_);
    held_.clear();
}

namespace {
std::atomic<bool> syncFault{false};

// What openForSync gives instead of a descriptor.
constexpr int SyncGone = -1;       // no longer there: nothing to sync, which is fine
constexpr int SyncNoRoom = -2;     // out of descriptors (the process's or the system's)
constexpr int SyncOpenFailed = -3; // any other failure

// Opens a file or folder to sync it: its descriptor, or one of the above.
int openForSync(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == ENOENT || errno == ENOTDIR) return SyncGone;
    if (errno == EMFILE || errno == ENFILE) return SyncNoRoom;
    return SyncOpenFailed;
}

// fsync of what openForSync opened, which it closes; false when it failed.
bool syncAndClose(int fd) {
    bool ok = fileops::fsync(fd) == 0 && !syncFault;
    ::close(fd);
    return ok;
}

// fsync of a file or folder that is still there; true when it is gone.
bool syncPath(const std::string& path, int flags) {
    int fd = openForSync(path, flags);
    return fd >= 0 ? syncAndClose(fd) : fd == SyncGone;
}

} // namespace

void setSyncFault(bool failing) { syncFault = failing; }

bool syncDeferredWrites(std::string* failedFolder) {
    std::set<std::string> files;
    {
        std::lock_guard<std::mutex> lock(deferredMutex);
        files.swap(deferredFiles);
    }
    // Each file, then each folder for the renames that put the files in
    // place. Only the event's own files: a sync of the whole file system
    // would write out the logs and whatever else is waiting on it too.
    std::set<std::string> folders;
    bool ok = true;
    auto failed = [&](const std::string& folder) {
        if (ok && failedFolder) {
            std::string os = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
            *failedFolder = fromOsName(os).value_or(os);
        }
        ok = false;
    };
    // In batches: the write-back of every file of a batch is started first,
    // so the disk takes them together, then each is synced (its data and
    // its length) as its write-back ends. A batch that runs out of
    // descriptors ends there, which gives its descriptors back, and the
    // file that found none starts the next one; when even an empty batch
    // finds none, that file is synced on its own.
    constexpr size_t Batch = 256;
    std::vector<std::pair<int, const std::string*>> open;
    open.reserve(std::min(files.size(), Batch));
    for (auto it = files.begin(); it != files.end();) {
        open.clear();
        for (; it != files.end() && open.size() < Batch; ++it) {
            folders.insert(folderOf(*it));
            int fd = openForSync(*it, O_RDONLY);
            if (fd == SyncNoRoom && !open.empty()) break;
            if (fd == SyncNoRoom) {
                if (!syncPath(*it, O_RDONLY)) failed(folderOf(*it));
                continue;
            }
            if (fd < 0) {
                if (fd != SyncGone) failed(folderOf(*it));
                continue;
            }
            (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            open.emplace_back(fd, &*it);
        }
        for (const auto& [fd, file] : open)
            if (!syncAndClose(fd)) failed(folderOf(*file));
    }
    for (const std::string& folder : folders)
        if (!syncPath(folder, O_RDONLY | O_DIRECTORY)) failed(folder);
    return ok;
}

void noteDeferredWrite(const std::string& osPath) {
    noteDeferred(osPath);
}

bool deferredWritesPending() {
    std::lock_guard<std::mutex> lock(deferredMutex);
    return !deferredFiles.empty();
}

bool writeWholeFileAtomic(std::string_view path, std::string_view bytes) {
    AtomicFile f(path);
    return f.isOpen() && f.write(bytes) && f.commit();
}

std::optional<std::string> keepDamagedCopy(const std::string& osPath, std::string_view bytes) {
    const clock::LocalTime now = clock::localNow();
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", now.year, now.month, now.day);
    const std::string base = osPath + ".damaged-" + date;
    for (int n = 1; n < 100; ++n) {
        const std::string copy = n == 1 ? base : base + "-" + std::to_string(n);
        // A copy of other bytes is passed over unread when it is longer.
        if (std::optional<std::string> there = readWholeOsFile(copy, bytes.size())) {
            if (*there == bytes) return copy;
            continue;
        }
        // The name is taken first, empty and private, so that nothing of
        // another's is written over and the copy gets the mode of the name it
        // replaces.
        FolderChange change(copy);
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        ::fchmod(fd, 0600);
        ::close(fd);
        change.created(copy);
        AtomicFile f(copy, AtomicFile::OsPath);
        if (f.isOpen() && f.write(bytes) && f.commit()) return copy;
        f.abandon();
        FolderChange undo(copy);
        if (::unlink(copy.c_str()) == 0) undo.removed(copy);
        return std::nullopt;
    }
    return std::nullopt;
}

std::string tempFolderOsPath() {
    const char* t = std::getenv("TMPDIR");
    std::string s = (t && *t) ? t : "/tmp";
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

TempFolder::TempFolder() {
    std::string templ = tempFolderOsPath() + "/vell.XXXXXX";
    if (::mkdtemp(templ.data())) path_ = templ;
}

TempFolder::~TempFolder() { remove(); }

bool TempFolder::remove() {
    if (path_.empty()) return true;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
    return !ec;
}

} // namespace plat
