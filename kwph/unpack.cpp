// Unpack, listing and comment rewrite (see unpack.h).
#include "kwph/unpack.h"

#include "kwph/archive_file.h"
#include "kwph/codec.h"
#include "kwph/errors.h"
#include "kwph/msgnames.h"
#include "kwph/pack.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace kwp {

// The message files written here stay within what the readers of message
// files take.
static_assert(kMaxEntryLines * (kMaxDecodedLine + 2) <= kMaxMessageFileSize);

namespace {

// Removes trailing spaces only; leading blanks and other whitespace stay. An all-blank name comes
// out empty, which unpackName rejects.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The name for messages: non-printable bytes shown as '?'.
std::string printable(std::string_view s) {
    std::string out(s);
    // Each byte is replaced on its own, so a multibyte character shows as several '?' and the
    // length never changes.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return out;
}

// Creates or truncates an output file; a symbolic link in its place is not
// followed.
std::FILE* createOutput(std::string_view path) {
    // A path with no OS form gives nullptr, which the caller reports as an openFile failure.
    // O_NOFOLLOW makes the open fail on a symbolic link in the last path component, and O_TRUNC
    // empties a file that already exists.
    auto os = plat::toOsPath(plat::resolvePath(path));
    if (!os) return nullptr;
    int fd = ::open(os->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    // When fdopen fails, no FILE owns the descriptor, so it is closed here.
    if (!f) ::close(fd);
    return f;
}

} // namespace

// Only the first kNameSize bytes count. For example "ABC" followed by blanks becomes "ABC", while
// "AB C" is rejected because of its inner blank.
std::string unpackName(std::string_view rawName) {
    std::string_view name = trimBlanks(rawName.substr(0, kNameSize));
    if (name.empty()) return {};
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return {};
    }
    return std::string(name);
}

bool unpack(Engine& engine, std::string_view prefix, std::string_view archive, bool pad) {
    engine.reset();
    ArchiveFile af;
    // open is passed the engine, so its failure is returned as it is, without a second fail here.
    if (!af.open(engine, archive)) return false;
    const ArchiveView& view = af.view();
    // Every byte after the directory then feeds one stored line at most, and
    // a stored byte decodes to two at most: what the unpack writes stays
    // within a small multiple of the archive's size. Entries that share
    // their bytes would write without end; nothing is written for them.
    if (!view.entriesFit()) return engine.fail(err::readFile(archive));
    ProgressScope progress(engine, archive, static_cast<int>(view.count()));
    std::set<std::string> written;
    for (size_t i = 0; i < view.count(); ++i) {
        const KwpDirEntry e = view.entry(i);
        const std::string_view raw(e.name, kNameSize);
        const std::string name = unpackName(raw);
        std::string upperName = name;
        for (char& c : upperName) c = plat::asciiUpper(c);
        // Names are kept upper-cased, so "Abc" after "ABC" counts as a duplicate. An invalid or
        // repeated name stops the whole unpack; files written for earlier entries remain.
        if (name.empty() || !written.insert(upperName).second)
            return engine.fail(err::openFile(std::string(prefix) + printable(trimBlanks(raw)) + ".MSG"));
        const std::string path = std::string(prefix) + name + ".MSG";
        auto lines = view.lines(i);
        if (!lines) return engine.fail(err::readFile(archive));

        // Without pad the width is 0 and resize never pads. With a width of 80, a 5-byte line is
        // padded to 80 bytes and CR LF makes 82. Lines longer than the width are kept whole.
        const size_t width = pad ? msgRecordWidth(classifyMsgName(name)) : 0;
        std::FILE* out = createOutput(path);
        if (!out) return engine.fail(err::openFile(path));
        bool ok = true;
        std::string text;
        for (size_t n = 0; ok && n < lines->lines.size(); ++n) {
            text = decodeLine(lines->lines[n], DecodeMode::Letters);
            if (text.size() < width) text.resize(width, ' ');
            text += "\r\n";
            ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        }
        // fclose comes first in the expression so it always runs, even after a failed write, and a
        // failure while flushing at close also counts.
        ok = std::fclose(out) == 0 && ok;
        if (!ok) return engine.fail(err::writeFile(path));
        // The progress step counts entries, taken only after an entry's file has been completely
        // written and closed.
        progress.step(static_cast<int>(i + 1));
    }
    return true;
}

bool putMsgList(Engine& engine, std::string_view archive) {
    engine.reset();
    ArchiveFile af;
    if (!af.open(engine, archive)) return false;
    const ArchiveView& view = af.view();
    Ui& ui = engine.ui();
    const std::string arch = plat::shownPath(archive);
    ui.showText(arch, engine.geometry());
    ui.addLine(err::format(" Listing File : %s", arch.c_str()));
    const std::string comment(view.comment());
    ui.addLine(err::format(" Comment : %s", comment.empty() ? "(NONE)" : comment.c_str()));
    const char* rule = " ------------  ----- -------- --------  ------   -----------";
    ui.addLine("  File Name    Lines Original  Packed    Ratio    Msg Type");
    ui.addLine(rule);
    unsigned long long totalOriginal = 0;
    unsigned long long totalPacked = 0;
    for (size_t i = 0; i < view.count(); ++i) {
        const KwpDirEntry e = view.entry(i);
        auto lines = view.lines(i);
        if (!lines) return engine.fail(err::readFile(archive));
        const int type = classifyMsgName(e.name);
        const size_t width = msgRecordWidth(type);
        unsigned long long original = 0;
        for (std::string_view stored : lines->lines) {
            size_t len = decodeLine(stored, DecodeMode::Letters).size();
            // Each line counts for at least its type's record width, as a padded unpack would
            // write it, without CR LF. With width 80, lines of 5 and 100 bytes add 180.
            original += len < width ? width : len;
        }
        const unsigned long long packed = lines->packedSize;
        // The ratio is packed as a percentage of original: 40 packed over 160 original shows
        // 25.00, and an entry with 0 original shows 0 instead of dividing by zero.
        const double ratio = original ? packed * 100.0 / original : 0.0;
        // The Lines column shows the directory's count e.lines, while Original is summed from the
        // decoded lines.
        ui.addLine(err::format(" %-8s.MSG %6d %8llu %8llu %7.2f   %-13s", e.name, static_cast<int>(e.lines),
                               original, packed, ratio, msgTypeLabel(type)));
        totalOriginal += original;
        totalPacked += packed;
    }
    ui.addLine(rule);
    const double ratio = totalOriginal ? totalPacked * 100.0 / totalOriginal : 0.0;
    const long files = static_cast<long>(view.count());
    ui.addLine(
        err::format("  Total %21llu %8llu  %3.2f%% %6ld Files", totalOriginal, totalPacked, ratio, files));
    ui.setStatus(err::format("%s (packed %llu / %llu bytes. %ld files).", arch.c_str(), totalPacked,
                             totalOriginal, files));
    return true;
}

bool setComment(Engine& engine, std::string_view archive, std::string_view comment) {
    engine.reset();
    {
        // The archive is opened and checked in its own scope only to validate it; the scope closes
        // it before it is reopened for writing.
        ArchiveFile af;
        if (!af.open(engine, archive)) return false;
    }
    // Mode "r+b" writes in place without truncating, so only the bytes of the comment area change.
    std::FILE* f = plat::openFile(archive, "r+b");
    if (!f) return engine.fail(err::openFile(archive));
    const std::string area = commentArea(comment);
    bool ok = std::fseek(f, kCommentOffset, SEEK_SET) == 0 &&
              std::fwrite(area.data(), 1, area.size(), f) == area.size();
    // fclose runs even when the seek or write failed, and its result is combined with theirs.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return engine.fail(err::writeFile(archive));
    return true;
}

} // namespace kwp
