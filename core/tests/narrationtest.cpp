// The narration tests' fixture, message table and archive images.
#include "narrationtest.h"

#include "core/module.h"
#include "core/msgarchive.h"
#include "core/system.h"
#include "platform/random.h"

#include <algorithm>

namespace narrtest {

namespace {

// Writes the low byte first, so 0x1234 becomes the bytes 0x34, 0x12, which is the little-endian
// order the archive view reads back.
void putU16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Writes the low half first, so the whole value comes out little-endian: 0x00010002 becomes 02 00
// 01 00.
void putU32(std::string& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// The i-th text goes into list[i], counting from 0; slots past the texts given keep what they
// held.
template <class T> void words(T& list, std::initializer_list<const char*> texts) {
    int i = 0;
    for (const char* t : texts) sjis::writeField(list[i++], sj(t));
}

} // namespace

// Plain concatenation: no separator is put between the directory and `relative`.
std::string sample(std::string_view relative) {
    return std::string(VELL_SAMPLE_DIR) + std::string(relative);
}

std::string Literal(std::string_view text) {
    return "\t" + std::string(text);
}

// Builds the 88-byte header: the 8-byte magic, a 16-byte creator area of blanks and a 64-byte
// comment area of blanks. The u16 entry count follows at 88 and the 18-byte directory records at
// 90.
std::string ArchiveImage(const std::vector<ArchiveEntry>& entries) {
    std::string image = "KWP00   ";
    image += std::string(16, ' ');
    image += std::string(64, ' ');
    putU16(image, static_cast<uint32_t>(entries.size()));
    // The first entry's length table starts right after the directory. With two entries that is 90
    // + 36 = 126.
    uint32_t offset = static_cast<uint32_t>(90 + 18 * entries.size());
    std::string data;
    for (const ArchiveEntry& e : entries) {
        std::string name = e.Name;
        name.resize(8, ' ');
        image += name;
        putU32(image, offset);
        // The text offset is the length-table offset plus one byte per line, since the lines
        // follow their length table directly.
        putU32(image, offset + static_cast<uint32_t>(e.Stored.size()));
        putU16(image, static_cast<uint32_t>(e.Stored.size()));
        // Each entry's data is one length byte per stored line, then the stored lines back to back
        // without terminators.
        for (const std::string& s : e.Stored) data += static_cast<char>(s.size());
        for (const std::string& s : e.Stored) data += s;
        // The next entry starts after all data gathered so far. With two entries, a first entry
        // holding "ab" and "c" takes 2 + 3 = 5 bytes, so the second starts at 126 + 5 = 131.
        offset = static_cast<uint32_t>(90 + 18 * entries.size() + data.size());
    }
    // The directory precedes the data, so the offsets computed above hold.
    return image + data;
}

// The message library is attached once per process; a suite that finds it already attached reuses
// it.
void NarrationTest::SetUpTestSuite() {
    if (!cv::MessageLibraryAttached()) {
        ASSERT_TRUE(cv::AttachMessageLibrary(VELL_PROGRAM_DIR));
    }
}

// The base fixture is set up first. Then every template table is replaced by an empty one, and the
// module is pointed at this fixture's entry arrays with all counts at zero. Seeding the random
// source with 1 makes every run draw the same sequence.
void NarrationTest::SetUp() {
    FightTest::SetUp();
    narration(true);
    cv::BeginEvent(); // each test an event of its own
    cv::ModuleState& m = cv::Module();
    for (auto& t : m.Templates) t = std::make_unique<cv::TemplateTable>();
    m.Announcers = announcers;
    m.ComputerEntries = computers;
    m.PilotEntries = pilots;
    m.AnnouncerCount = m.ComputerCount = m.PilotCount = 0;
    sjis::writeField(gs.AnnouncerLabel, sj("アナ"));
    plat::random::seed(1);
}

// Undoes SetUp in reverse order, before the base teardown. Archives are released and the tables
// and pointers cleared, so the module keeps no pointers into this fixture's arrays.
void NarrationTest::TearDown() {
    cv::ReleaseMsgArchives();
    cv::ModuleState& m = cv::Module();
    for (auto& t : m.Templates) t.reset();
    m.Announcers = nullptr;
    m.ComputerEntries = m.PilotEntries = nullptr;
    m.AnnouncerCount = m.ComputerCount = m.PilotCount = 0;
    FightTest::TearDown();
}

// Fills slot 0 of the announcer, computer and pilot tables, all pointing at the same `base` path.
void NarrationTest::baseSet(std::string_view base) {
    announcer(0, "基本アナウンサー", "アナ", base);
    sjis::writeField(computers[0].Id, sj("基本ＣＯＭ"));
    sjis::writeField(computers[0].Path, base);
    sjis::writeField(pilots[0].Id, sj("基本"));
    sjis::writeField(pilots[0].Path, base);
}

AnnouncerEntry& NarrationTest::announcer(int k, const char* id, const char* name, std::string_view path) {
    AnnouncerEntry& e = announcers[k];
    sjis::writeField(e.Id, sj(id));
    sjis::writeField(e.Name, sj(name));
    sjis::writeField(e.Path, path);
    // The count becomes the highest slot index written, not the number of entries. Writing slot 0
    // alone leaves it at 0; writing slot 2 afterwards makes it 2.
    cv::Module().AnnouncerCount = std::max(cv::Module().AnnouncerCount, k);
    return e;
}

MsgEntry& NarrationTest::computer(int k, const char* id, std::string_view path,
                                  std::initializer_list<const char*> triggers,
                                  std::initializer_list<const char*> ws) {
    MsgEntry& e = computers[k];
    sjis::writeField(e.Id, sj(id));
    sjis::writeField(e.Path, path);
    words(e.Trigger, triggers);
    words(e.Words, ws);
    // Same highest-index rule as for announcers.
    cv::Module().ComputerCount = std::max(cv::Module().ComputerCount, k);
    return e;
}

MsgEntry& NarrationTest::pilot(int k, const char* id, std::string_view path,
                               std::initializer_list<const char*> triggers,
                               std::initializer_list<const char*> ws) {
    MsgEntry& e = pilots[k];
    sjis::writeField(e.Id, sj(id));
    sjis::writeField(e.Path, path);
    words(e.Trigger, triggers);
    words(e.Words, ws);
    // Same highest-index rule as for announcers.
    cv::Module().PilotCount = std::max(cv::Module().PilotCount, k);
    return e;
}

std::string NarrationTest::tableLine(int t, int n) const {
    return testsupport::u8(cv::TemplateLine(t, n));
}

} // namespace narrtest
