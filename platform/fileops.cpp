/*
 * Wraps the file system calls so that each one first goes through pass(), which counts it and,
 * when a test has armed a fault, fails it with errno set or kills the process. The hook's state is
 * a set of atomics shared by every call: the count, the armed call number and kind, the kinds
 * already struck, and the refusing-folders switch. setFault resets the count and arms the hook,
 * and tests then read calls() and faultStruck(). A separate write budget, read through
 * deviceTakes, lets writers model a device that fills up.
 */
#include "platform/fileops.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace plat::fileops {

namespace {

std::atomic<long> counted{0};
std::atomic<long> armedAt{0};
std::atomic<int> armedKind{static_cast<int>(FaultKind::None)};
// The kinds of calls that fail from the struck call on (a bit per Op).
std::atomic<unsigned> failing{0};
std::atomic<bool> refusing{false};

unsigned bit(Op op) {
    return 1u << static_cast<unsigned>(op);
}

// Counts the call; false (errno set) when the hook makes it fail.
bool pass(Op op) {
    // Calls are numbered from 1: after setFault(Fail, 3), the third call after it is the one
    // struck.
    const long n = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    // The refusing switch is checked before the armed kind, so it holds even while the hook is
    // None.
    if (refusing.load(std::memory_order_relaxed) &&
        (op == Op::Rename || op == Op::Link || op == Op::Unlink)) {
        errno = EROFS;
        return false;
    }
    const int kind = armedKind.load(std::memory_order_relaxed);
    if (kind == static_cast<int>(FaultKind::None)) return true;
    if (kind == static_cast<int>(FaultKind::Refuse)) {
        // Refuse fails every rename, link and unlink numbered `at` or later, and sets its bit only
        // so faultStruck can report it.
        if (n < armedAt.load(std::memory_order_relaxed) ||
            (op != Op::Rename && op != Op::Link && op != Op::Unlink))
            return true;
        failing.fetch_or(bit(op));
        errno = EROFS;
        return false;
    }
    // Fail and Kill strike only at exactly call `at`; the bit set there keeps that kind failing.
    // With at = 5 and call 5 a Write, every later write fails while opens and closes still pass.
    if (n == armedAt.load(std::memory_order_relaxed)) {
        if (kind == static_cast<int>(FaultKind::Kill)) {
            // SIGKILL runs no handlers and flushes nothing, so stdio buffers are written out
            // first.
            std::fflush(nullptr);
            ::kill(::getpid(), SIGKILL);
        }
        failing.fetch_or(bit(op));
    }
    if ((failing.load() & bit(op)) == 0) return true;
    errno = op == Op::Write || op == Op::Sync ? EIO : EROFS;
    return false;
}

} // namespace

int open(const char* path, int flags, mode_t mode) {
    if (!pass(Op::Open)) return -1;
    return ::open(path, flags, mode);
}

namespace {

// All of the bytes through `put(bytes, size, done)`, a write(2) or
// pwrite(2) of what is left, retried on EINTR; false on an error or a write
// that takes nothing.
template <class Put> bool writeWhole(const void* data, size_t size, Put put) {
    // One counted call for the whole buffer, however many write(2) rounds it takes.
    if (!pass(Op::Write)) return false;
    const char* p = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        ssize_t n = put(p + done, size - done, done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool writeAll(int fd, const void* data, size_t size) {
    return writeWhole(data, size, [fd](const char* p, size_t n, size_t) { return ::write(fd, p, n); });
}

bool writeAt(int fd, const void* data, size_t size, off_t offset) {
    return writeWhole(data, size, [fd, offset](const char* p, size_t n, size_t done) {
        return ::pwrite(fd, p, n, offset + static_cast<off_t>(done));
    });
}

int fsync(int fd) {
    if (!pass(Op::Sync)) return -1;
    return ::fsync(fd);
}

int close(int fd) {
    if (!pass(Op::Close)) {
        ::close(fd); // the descriptor is gone all the same
        return -1;
    }
    return ::close(fd);
}

int truncate(int fd, off_t length) {
    if (!pass(Op::Write)) return -1;
    return ::ftruncate(fd, length);
}

int rename(const char* from, const char* to) {
    if (!pass(Op::Rename)) return -1;
    return ::rename(from, to);
}

int renameFree(const char* from, const char* to) {
    if (!pass(Op::Rename)) return -1;
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int exchange(const char* a, const char* b) {
    if (!pass(Op::Rename)) return -1;
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int link(const char* existing, const char* name) {
    if (!pass(Op::Link)) return -1;
    return ::link(existing, name);
}

int unlink(const char* path) {
    if (!pass(Op::Unlink)) return -1;
    return ::unlink(path);
}

bool writeStream(void* stream, const void* data, size_t size) {
    if (!pass(Op::Write)) return false;
    return std::fwrite(data, 1, size, static_cast<std::FILE*>(stream)) == size;
}

void setFault(FaultKind kind, long at) {
    // The kind is cleared first and set last, so the count and bits are reset while nothing is
    // armed.
    armedKind = static_cast<int>(FaultKind::None);
    failing = 0;
    counted = 0;
    armedAt = at;
    armedKind = static_cast<int>(kind);
}

namespace {
std::atomic<long long> writeBudget{-1};
} // namespace

void setWriteBudget(long long bytes) {
    writeBudget = bytes;
}

size_t deviceTakes(size_t size) {
    long long budget = writeBudget.load();
    if (budget < 0) return size;
    // With a budget of 10, a write of 25 takes 10 and leaves the budget at 0, so every later write
    // takes nothing.
    if (static_cast<long long>(size) > budget) {
        writeBudget = 0;
        return static_cast<size_t>(budget);
    }
    writeBudget = budget - static_cast<long long>(size);
    return size;
}

void setRefusingFolders(bool refuse) {
    refusing = refuse;
}

long calls() {
    return counted.load();
}

bool faultStruck() {
    return failing.load() != 0;
}

} // namespace plat::fileops
