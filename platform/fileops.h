// The file system calls by which the program creates, writes, names and
// removes the files that hold a game master's data and a match's outputs,
// each counted, and a test hook on that count: a disk or folder that fails
// from one call on, or a program killed just before one call.
//
// Counting is one relaxed atomic increment a call; the hook costs nothing
// while it is off.
#pragma once

#include "platform/export.h"

#include <cstddef>
#include <sys/types.h>

namespace plat::fileops {

// The kinds of calls the hook tells apart.
enum class Op { Open, Write, Sync, Close, Rename, Link, Unlink };

// open(2) (a create, or a file opened for writing), write(2) (all of the
// bytes, retried on EINTR; false on a short write), fsync(2), close(2).
PLAT_API int open(const char* path, int flags, mode_t mode = 0);
PLAT_API bool writeAll(int fd, const void* data, size_t size);
// pwrite(2) of all the bytes at `offset`, counted as a write.
PLAT_API bool writeAt(int fd, const void* data, size_t size, off_t offset);
PLAT_API int fsync(int fd);
PLAT_API int close(int fd);
// ftruncate(2), counted as a write.
PLAT_API int truncate(int fd, off_t length);
// rename(2); renameat2 with RENAME_NOREPLACE (-1 with EEXIST when `to`
// is taken) and with RENAME_EXCHANGE (both names must exist); both give -1
// with EINVAL where the file system cannot do it. link(2); unlink(2).
PLAT_API int rename(const char* from, const char* to);
PLAT_API int renameFree(const char* from, const char* to);
PLAT_API int exchange(const char* a, const char* b);
PLAT_API int link(const char* existing, const char* name);
PLAT_API int unlink(const char* path);
// A stdio stream's write: fwrite of all the bytes, counted as a write.
PLAT_API bool writeStream(void* stream, const void* data, size_t size);

// ---- Test hook ----------------------------------------------------------

enum class FaultKind {
    None,
    // The call numbered `at` fails (EIO for a write or a sync, EROFS for the
    // rest), and from then on every call of its kind fails too: a disk that
    // filled up, a folder that turned read-only.
    Fail,
    // The program is killed (SIGKILL) just before the call numbered `at`.
    Kill,
    // From the call numbered `at` on, every rename, link and unlink fails
    // (EROFS): a folder that turns read-only then.
    Refuse,
};
// Counts calls from 0 again and arms the hook at call `at` (1 the next
// call); FaultKind::None only counts.
PLAT_API void setFault(FaultKind kind, long at);
// Folders that turned read-only: while set, every rename, link and unlink
// fails (files that are open stay writable, new files may be made).
PLAT_API void setRefusingFolders(bool refuse);
// A disk that fills up, for tests of writers: once the budget is set to
// n >= 0, the data writes of the file helpers (not a journal's record) take
// n more bytes in all and then fail; -1 turns it off. deviceTakes(size) is
// how many bytes of a write of `size` the device takes.
PLAT_API void setWriteBudget(long long bytes);
PLAT_API size_t deviceTakes(size_t size);
// The calls counted since the last setFault.
PLAT_API long calls();
// Whether the armed fault has struck (a Fail).
PLAT_API bool faultStruck();

} // namespace plat::fileops
