// Pack (see pack.h).
#include "kwph/pack.h"

#include "kwph/archive_view.h"
#include "kwph/codec.h"
#include "kwph/errors.h"
#include "kwph/msgnames.h"

#include "base/sjis.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace kwp {

namespace {

constexpr size_t kMaxLines = kMaxEntryLines;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = plat::asciiUpper(c);
    return out;
}

// Appends the low 16 bits little-endian: 0x1234 gives the bytes 34 12.
void putU16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Writes two 16-bit halves, low half first, so 0x12345678 gives the bytes 78 56 34 12.
void putU32(std::string& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// The data of one entry as it goes into the archive.
struct PackedEntry {
    std::string name; // upper case, blank-padded to 8
    // Archive offset of the entry's length table, which holds one byte per stored line.
    uint32_t lenOfs = 0;
    // Archive offset of the first stored line. Lines follow one another with no separator, so only
    // the length table gives where each one ends.
    uint32_t txtOfs = 0;
    uint16_t lines = 0;
};

// A private staging file beside the archive, removed however Pack ends. It
// is no file a person looks for: a failure to make, write or read it back is
// reported as a failure to write the archive.
class StageFile {
public:
    explicit StageFile(const std::string& osFolder) {
        // mkstemp fills in the X's and creates the file exclusively, in the archive's own folder.
        std::string templ = osFolder + ".kwph-XXXXXX";
        int fd = ::mkstemp(templ.data());
        if (fd < 0) return;
        file_ = ::fdopen(fd, "w+b");
        // Without a stream, the descriptor and the new file are dropped and osPath_ stays empty,
        // so the destructor has nothing to remove.
        if (!file_) {
            ::close(fd);
            ::unlink(templ.c_str());
            return;
        }
        osPath_ = templ;
    }
    // Runs on every return path of pack, so the staging file is removed whether packing succeeds
    // or fails.
    ~StageFile() {
        close();
        if (!osPath_.empty()) ::unlink(osPath_.c_str());
    }
    StageFile(const StageFile&) = delete;
    StageFile& operator=(const StageFile&) = delete;

    std::FILE* file() { return file_; }
    bool close() {
        bool ok = true;
        if (file_) ok = std::fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }
    // Removes the file; on failure `left` names it, since it stays behind.
    bool remove(std::string& left) {
        close();
        // Having no file counts as success. Clearing osPath_ keeps the destructor from unlinking
        // the same path again.
        bool ok = osPath_.empty() || ::unlink(osPath_.c_str()) == 0;
        if (!ok) left = plat::fromOsName(osPath_).value_or(std::string());
        osPath_.clear();
        return ok;
    }

private:
    std::FILE* file_ = nullptr;
    std::string osPath_;
};

} // namespace

std::string commentArea(std::string_view comment) {
    size_t z = comment.find('\0');
    if (z != std::string_view::npos) comment = comment.substr(0, z);
    // Keeps at most 63 bytes without splitting a two-byte character, which leaves room for 0x1A.
    // With 62 'c' followed by a two-byte character, only the 62 'c' are kept.
    std::string area(comment.substr(0, sjis::cutLength(comment, kCommentSize - 1)));
    area += '\x1A';
    // This step only pads. An empty comment gives 0x1A and 63 blanks; a 70-byte comment gives its
    // first 63 bytes and 0x1A.
    area.resize(kCommentSize, ' ');
    return area;
}

std::optional<std::vector<MessageFile>> findMessageFiles(Engine& engine, std::string_view folder,
                                                         bool refuseDuplicates) {
    const std::string pattern = plat::joinPath(folder, "*.msg");
    std::vector<MessageFile> files;
    for (const std::string& name : plat::listFolder(folder, "*.msg")) {
        MessageFile f;
        f.fileName = name;
        f.path = plat::joinPath(folder, name);
        // Drops the four bytes of the extension that the listing matched.
        f.base = name.substr(0, name.size() - 4);
        f.type = classifyFileBase(f.base);
        if (f.type != kUnknownType) files.push_back(std::move(f));
    }
    if (files.empty()) {
        engine.fail(err::fileNotFound(pattern));
        return std::nullopt;
    }
    // Sets the directory order. ASCII upper-casing puts M001H.MSG before M01A0.MSG, since '0' <
    // '1' at the third byte. Because the sort is stable, equal keys keep their listing order.
    std::stable_sort(files.begin(), files.end(), [](const MessageFile& a, const MessageFile& b) {
        return upper(a.fileName) < upper(b.fileName);
    });
    if (refuseDuplicates) {
        for (size_t i = 1; i < files.size(); ++i) {
            // Only neighbours are compared, relying on the sort to bring equal bases together. The
            // later one of the pair is the one reported.
            if (upper(files[i].base) == upper(files[i - 1].base)) {
                engine.fail(err::openFileKind(files[i].path, err::duplicateKind()));
                return std::nullopt;
            }
        }
    }
    return files;
}

std::string prepareLine(std::string_view line, int type) {
    // Only the random types lose trailing bytes up to 0x20, so 'short   ' becomes 'short' there,
    // while type 0 keeps its blanks.
    if (type == kRandom80 || type == kRandom240) {
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.remove_suffix(1);
    }
    return std::string(line);
}

std::optional<std::string> storedForm(std::string_view line, bool compress) {
    std::string stored = compress ? encodeLine(line) : std::string("\t").append(line);
    if (stored.size() <= kMaxStoredLine) return stored;
    // Fallback when the first form exceeds kMaxStoredLine: 0x09 followed by the text without its
    // control bytes.
    stored = std::string("\t").append(plainText(line));
    if (stored.size() <= kMaxStoredLine) return stored;
    return std::nullopt;
}

bool pack(Engine& engine, std::string_view folder, std::string_view archive, std::string_view comment,
          bool compress, std::string_view shownFolder) {
    engine.reset();
    const std::string area = commentArea(comment);
    // Duplicates are refused because both files would get the same upper-cased directory name.
    auto files = findMessageFiles(engine, folder, true);
    if (!files) return false;
    const size_t n = files->size();
    ProgressScope progress(engine, archive, static_cast<int>(n));

    auto osArchive = plat::toOsPath(plat::resolvePath(archive));
    std::unique_ptr<StageFile> staged;
    // Stages beside the archive, using the OS path up to and including its last '/'. If the path
    // cannot be converted, staged stays null.
    if (osArchive) staged = std::make_unique<StageFile>(osArchive->substr(0, osArchive->rfind('/') + 1));
    // Any staging failure names the archive, never the hidden staging file.
    if (!staged || !staged->file()) return engine.fail(err::openFile(archive));
    StageFile& stage = *staged;

    // Stage every entry's length table and stored lines.
    std::vector<PackedEntry> entries;
    // Entry data begins after the header and the directory, so three files put the first length
    // table at 90 + 18 * 3 = 144. The offset is kept in 64 bits for the 32-bit check below.
    uint64_t offset = kDirectoryOffset + kDirRecordSize * uint64_t{n};
    for (size_t j = 0; j < n; ++j) {
        const MessageFile& mf = (*files)[j];
        const std::string& path = mf.path;
        const std::string shown = shownFolder.empty() ? path : plat::joinPath(shownFolder, mf.fileName);
        std::FILE* in = plat::openFile(path, "rb");
        if (!in) return engine.fail(err::openFile(shown));
        std::string lengths;
        std::string text;
        std::string line;
        long lineNo = 0;
        bool tooLong = false;
        while (plat::readLine(in, line)) {
            ++lineNo;
            // Any line whose first byte is 0x1A is dropped, not only a bare end-of-file mark.
            if (!line.empty() && line[0] == '\x1A') continue;
            auto stored = storedForm(prepareLine(line, mf.type), compress);
            if (!stored) {
                tooLong = true;
                break;
            }
            lengths += static_cast<char>(stored->size());
            text += *stored;
            // Stops as soon as the table holds one line more than kMaxLines, so an oversized file
            // is not read to its end.
            if (lengths.size() > kMaxLines) break;
        }
        const bool readError = std::ferror(in) != 0;
        std::fclose(in);
        // A too-long line is reported before a read error. lineNo also counts the skipped 0x1A
        // lines.
        if (tooLong) return engine.fail(err::lineTooLong(shown, lineNo));
        if (readError) return engine.fail(err::readFile(shown));
        if (lengths.size() > kMaxLines) return engine.fail(err::writeFile(archive));

        PackedEntry e;
        e.name = upper(mf.base);
        e.name.resize(kNameSize, ' ');
        e.lines = static_cast<uint16_t>(lengths.size());
        const uint64_t txtOfs = offset + lengths.size();
        const uint64_t next = txtOfs + text.size();
        // Both offsets of this entry, and the start of the next one, must fit the directory's
        // 32-bit fields.
        if (next > UINT32_MAX) return engine.fail(err::writeFile(archive));
        e.lenOfs = static_cast<uint32_t>(offset);
        e.txtOfs = static_cast<uint32_t>(txtOfs);
        offset = next;
        entries.push_back(std::move(e));
        // The stage is written in directory order, so copying it after the header reproduces the
        // offsets just recorded.
        if (std::fwrite(lengths.data(), 1, lengths.size(), stage.file()) != lengths.size() ||
            std::fwrite(text.data(), 1, text.size(), stage.file()) != text.size())
            return engine.fail(err::writeFile(archive));
        progress.step(static_cast<int>(j + 1));
    }
    // Surfaces a buffered write error before the archive is opened.
    if (std::fflush(stage.file()) != 0) return engine.fail(err::writeFile(archive));

    // Header and directory, then the staged data, into the new archive.
    plat::AtomicFile out(archive);
    if (!out.isOpen()) return engine.fail(err::openFile(archive));
    std::string head(kMagic);
    head += kCreator;
    head += area;
    putU16(head, static_cast<uint32_t>(n));
    for (const PackedEntry& e : entries) {
        head += e.name;
        putU32(head, e.lenOfs);
        putU32(head, e.txtOfs);
        putU16(head, e.lines);
    }
    if (!out.write(head)) return engine.fail(err::writeFile(archive));
    std::rewind(stage.file());
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, stage.file())) > 0)
        if (!out.write(buf, got)) return engine.fail(err::writeFile(archive));
    if (std::ferror(stage.file())) return engine.fail(err::writeFile(archive));
    if (!out.commit()) return engine.fail(err::writeFile(archive));
    std::string left;
    // The new archive is already committed here, yet a staging file left behind still makes pack
    // return false, naming that file.
    if (!stage.remove(left)) return engine.fail(err::deleteFile(left));
    return true;
}

} // namespace kwp
