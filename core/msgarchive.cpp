// The slots of loaded message sets, the archive reader and the binding of
// the message-archive library's decoder.
#include "core/msgarchive.h"

#include "base/sjis.h"
#include "core/module.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace cv {

namespace {

// The library's file name and the three export names that AttachMessageLibrary passes to the load
// and then looks up through the same constants.
constexpr char LibraryName[] = "kwph.dll";
constexpr char AttachName[] = "_kwp_Attach";
constexpr char DecompressName[] = "_kwp_Decompress";
constexpr char DetachName[] = "_kwp_Detach";

// The archive test of the game processor compares the first five bytes
// ("KWP00") only.
constexpr size_t MagicBytes = 5;
// A stored line longer than 255 bytes is cut, so the zeroed 256-byte input handed to the decoder
// always ends in a NUL; the decoder writes into 512 bytes whose last byte is forced to NUL
// afterwards.
constexpr size_t StoredLineMax = 255;
constexpr size_t DecodeBufferSize = 512;

MessageSets& sets() {
    return Module().Messages;
}

// Null for any slot outside 0 to KwpSlotCount-1; MessageSlotAt puts emptySlot in its place for
// callers that need a reference.
KwpSlot* slotAt(int slot) {
    if (slot < 0 || slot >= KwpSlotCount) return nullptr;
    return &sets().Slots[slot];
}

const KwpSlot emptySlot{};

// An entry name of at most 8 bytes without NUL as one number.
uint64_t nameKey(std::string_view name) {
    // The name's first bytes are copied into a zeroed number, so a shorter name is padded with
    // zero bytes and names that agree in their first 8 bytes share one key.
    uint64_t key = 0;
    if (!name.empty()) std::memcpy(&key, name.data(), std::min(name.size(), sizeof key));
    return key;
}

} // namespace

// Open addressing with linear probing: the search starts at the shifted product and moves one slot
// on, wrapping through the power-of-two mask, until it meets an empty slot (Entry < 0) or the key;
// the table is kept at least twice the entry count, so an empty slot is always met.
size_t LoadedArchive::slotOf(uint64_t key) const {
    // The top bits of the product depend on every byte of the name.
    size_t mask = index_.size() - 1;
    for (size_t k = (key * 0x9E3779B97F4A7C15ull) >> shift_;; k = (k + 1) & mask)
        if (index_[k].Entry < 0 || index_[k].Key == key) return k;
}

LoadedArchive::LoadedArchive(std::string bytes) : Bytes(std::move(bytes)), View(Bytes, MagicBytes) {
    entries_.resize(View.count());
    // At least 16 slots, doubled while below twice the entry count, with shift_ lowered once per
    // doubling; 20 entries give 16, then 32, then 64 slots, two doublings.
    size_t size = 16;
    while (size < 2 * View.count()) {
        size *= 2;
        --shift_;
    }
    index_.resize(size);
    for (size_t i = 0; i < View.count(); ++i) {
        const kwp::KwpDirEntry e = View.entry(i);
        // The name up to its NUL (the view ends its 8 bytes with one) and
        // its first blank; the first of equal names wins.
        std::string_view name(e.name, std::strlen(e.name));
        name = name.substr(0, std::min(name.find(' '), name.size()));
        uint64_t key = nameKey(name);
        IndexSlot& slot = index_[slotOf(key)];
        // A later entry with an equal key is skipped; the slot keeps the entry's index and its
        // line count for find.
        if (slot.Entry < 0) slot = IndexSlot{key, static_cast<int32_t>(i), static_cast<int32_t>(e.lines)};
    }
}

// Returns the entry index, with its line count through lineCount when given, or -1 when the probe
// ends on an empty slot.
int LoadedArchive::find(std::string_view id, int* lineCount) const {
    // The id as a C text: up to its first NUL, compared in at most 8 bytes.
    id = id.substr(0, std::min(id.find('\0'), kwp::kNameSize));
    const IndexSlot& slot = index_[slotOf(nameKey(id))];
    if (slot.Entry < 0) return -1;
    if (lineCount) *lineCount = slot.Lines;
    return slot.Entry;
}

// Caches per entry and per line: the entry's stored lines are read on first use, each line is
// decoded once per decoder, and its cleaned text is kept for the last limit asked.
const std::string* LoadedArchive::decodedLine(size_t index, size_t line, LineDecoder decode,
                                              size_t limit) const {
    if (index >= entries_.size()) return nullptr;
    // A different decoder makes every decoded line stale, so all lines are reset; the stored lines
    // already read are kept.
    if (decode != decodedWith_) {
        for (Entry& e : entries_)
            for (Line& l : e.Lines) l = Line{};
        decodedWith_ = decode;
    }
    Entry& e = entries_[index];
    if (!e.Read) {
        e.Read = true;
        std::optional<kwp::KwpEntryLines> lines = View.lines(index);
        // A failed read is remembered, so the entry is not read again and each of its lines
        // returns null.
        e.Bad = !lines;
        if (lines) e.Stored = std::move(lines->lines);
        e.Lines.resize(e.Stored.size());
    }
    if (e.Bad || line >= e.Stored.size()) return nullptr;
    Line& l = e.Lines[line];
    if (!l.Decoded) {
        l.Raw = DecodeStoredLineRaw(e.Stored[line], decode);
        l.Decoded = true;
    }
    // With limit 0 the cleaned text is made anew on every call; any other limit is reused until a
    // different one is asked for.
    if (l.CleanLimit != limit || limit == 0) {
        l.Clean = CleanMessageText(l.Raw, limit);
        l.CleanLimit = limit;
    }
    return &l.Clean;
}

bool AttachMessageLibrary(std::string_view folder) {
    MessageSets& m = sets();
    // Any library attached before is detached first, so at most one is loaded.
    DetachMessageLibrary();
    if (!m.Library.load(folder, LibraryName, {AttachName, DecompressName, DetachName})) return false;
    auto attach = m.Library.function<unsigned char (*)(int, int, int, int)>(AttachName);
    m.Decode = m.Library.function<LineDecoder>(DecompressName);
    m.Detach = m.Library.function<unsigned char (*)()>(DetachName);
    attach(0, 0, 100, 100);
    return true;
}

void DetachMessageLibrary() {
    MessageSets& m = sets();
    if (!m.Library.loaded()) return;
    // The detach export runs before the unload, and both pointers are cleared so nothing calls
    // into the unloaded library.
    if (m.Detach) m.Detach();
    m.Detach = nullptr;
    m.Decode = nullptr;
    m.Library.unload();
}

bool MessageLibraryAttached() {
    return sets().Library.loaded();
}

// Returns the decoder it replaces so a caller can put it back; decodedLine notices the change and
// drops its decoded lines.
LineDecoder SetLineDecoder(LineDecoder decoder) {
    LineDecoder before = sets().Decode;
    sets().Decode = decoder;
    return before;
}

std::string TrimMessageLine(std::string_view text) {
    size_t keep = 0;
    // Walks whole Shift-JIS characters and remembers the end of the last one that is neither an
    // ASCII space nor the two-byte full-width space; "AB " followed by a full-width space keeps 2
    // bytes, "AB".
    for (size_t p = 0, len; (len = sjis::charLength(text, p)) != 0; p += len) {
        std::string_view c = text.substr(p, len);
        if (c != " " && c != "\x81\x40") keep = p + len;
    }
    return std::string(text.substr(0, keep));
}

std::string CleanMessageText(std::string_view text, size_t limit) {
    // The text ends at its first NUL, CR or LF, is cut to the length sjis::cutLength gives for
    // limit, then trimmed.
    size_t end = text.find_first_of(std::string_view("\0\r\n", 3));
    if (end != std::string_view::npos) text = text.substr(0, end);
    return TrimMessageLine(text.substr(0, sjis::cutLength(text, limit)));
}

std::string DecodeStoredLineRaw(std::string_view stored, LineDecoder decode) {
    // Without a decoder every line decodes to an empty text.
    if (!decode) return {};
    char in[StoredLineMax + 1] = {};
    size_t n = std::min(stored.size(), StoredLineMax);
    std::memcpy(in, stored.data(), n);
    char out[DecodeBufferSize] = {};
    decode(in, out);
    out[DecodeBufferSize - 1] = '\0';
    return std::string(out, std::strlen(out));
}

std::string DecodeStoredLine(std::string_view stored, size_t limit) {
    return CleanMessageText(DecodeStoredLineRaw(stored, sets().Decode), limit);
}

const KwpSlot& MessageSlotAt(int slot) {
    const KwpSlot* s = slotAt(slot);
    return s ? *s : emptySlot;
}

namespace {

// An archive made from its bytes; nullptr (and `failure` set) when it is no
// archive or there is no memory for it. The view also refuses an archive
// whose directory runs past the end of the file: its entries could not be
// read.
std::shared_ptr<const LoadedArchive> makeArchive(std::string bytes, uint32_t& failure) {
    try {
        // Both the archive's construction and the view's check run inside the try, so any
        // allocation failure in them reports MsgNoMemory.
        auto data = std::make_shared<const LoadedArchive>(std::move(bytes));
        if (data->View.ok()) return data;
        failure = MsgFailed;
    } catch (const std::bad_alloc&) {
        failure = MsgNoMemory;
    }
    return nullptr;
}

uint32_t fillSlot(KwpSlot& s, std::string_view path, std::shared_ptr<const LoadedArchive> data, bool shared) {
    s.Data = std::move(data);
    s.Shared = shared;
    s.Loaded = true;
    s.Name = std::string(path);
    return MsgOk;
}

} // namespace

uint32_t LoadMsgArchiveBytes(int slot, std::string_view path, std::string bytes) {
    KwpSlot* s = slotAt(slot);
    if (!s) return MsgFailed;
    *s = KwpSlot{};
    uint32_t failure = MsgFailed;
    std::shared_ptr<const LoadedArchive> data = makeArchive(std::move(bytes), failure);
    return data ? fillSlot(*s, path, std::move(data), false) : failure;
}

uint32_t LoadMsgArchive(int slot, std::string_view path) {
    KwpSlot* s = slotAt(slot);
    if (!s) return MsgFailed;
    *s = KwpSlot{};
    // Another slot already holding the same path lends its archive, and this slot is marked
    // Shared.
    for (int other = 0; other < KwpSlotCount; ++other) {
        const KwpSlot& o = sets().Slots[other];
        if (other != slot && o.Data && o.Name == path) return fillSlot(*s, path, o.Data, true);
    }
    uint32_t failure = MsgFailed;
    // Otherwise the archive cache is asked for the path; a file that cannot be read leaves failure
    // at MsgFailed.
    std::shared_ptr<const LoadedArchive> data =
        sets().Archives.get(path, [&failure](std::string_view p) -> std::shared_ptr<const LoadedArchive> {
            std::optional<std::string> bytes;
            try {
                bytes = plat::readWholeFile(p, kwp::kMaxArchiveSize);
            } catch (const std::bad_alloc&) {
                failure = MsgNoMemory;
                return nullptr;
            }
            return bytes ? makeArchive(std::move(*bytes), failure) : nullptr;
        });
    return data ? fillSlot(*s, path, std::move(data), false) : failure;
}

void SetFolderSlot(int slot, std::string_view path) {
    KwpSlot* s = slotAt(slot);
    if (!s) return;
    *s = KwpSlot{};
    // A folder slot keeps only its name: with no archive, FindMsgEntry returns -1 and
    // ExtractMsgVariant nullopt for it.
    s->Name = std::string(path);
}

int FindMsgEntry(int slot, std::string_view id, int* lineCount) {
    const KwpSlot& s = MessageSlotAt(slot);
    return s.Data ? s.Data->find(id, lineCount) : -1;
}

// Nullopt for a negative index or line, an empty slot, an unreadable entry or a line past the
// entry's end; lines are decoded with the module's current decoder.
std::optional<std::string> ExtractMsgVariant(int slot, int index, int line, size_t limit) {
    const KwpSlot& s = MessageSlotAt(slot);
    if (!s.Data || index < 0 || line < 0) return std::nullopt;
    const std::string* text =
        s.Data->decodedLine(static_cast<size_t>(index), static_cast<size_t>(line), sets().Decode, limit);
    if (!text) return std::nullopt;
    return *text;
}

void ClearKwpTable() {
    // Every slot drops its reference to its archive, and each side's words are reset.
    for (KwpSlot& s : sets().Slots) s = KwpSlot{};
    for (SideWords& w : sets().Words) w = SideWords{};
}

void ReleaseMsgArchives() {
    ClearKwpTable();
}

} // namespace cv
