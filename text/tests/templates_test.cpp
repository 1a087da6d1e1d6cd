// Template files: appending with ReplaceTextFormat, the chooser's list, the
// two outputs behind a stand-in chooser, and the committed sample templates
// against their golden outputs.
#include "text/outputs.h"
#include "text/templatelist.h"
#include "text/textformat.h"

#include "platform/files.h"
#include "platform/notify.h"
#include "textfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using testsupport::readFile;
using testsupport::sj;
using testsupport::writeFile;

namespace {

class Templates : public ::testing::Test {
protected:
    // Headless echo is turned off so that warnings expected by a test are recorded without being
    // printed. TearDown turns echo back on and clears any write fault a test set, so the fault
    // does not reach the next test.
    void SetUp() override {
        plat::notify::clearRecorded();
        plat::notify::setHeadlessEcho(false);
    }
    void TearDown() override {
        plat::setAtomicWriteFault(-1);
        plat::notify::setHeadlessEcho(true);
    }
    texttest::ProgramFolder program;
    std::string path(const std::string& relative) const { return program.path(relative).string(); }
};

// A chooser that answers as the user would have.
vtext::TemplateChooser choose(std::string templatePath, std::string output,
                              std::string* patternSeen = nullptr) {
    // Records the pattern it was asked with, hands back the given template and output, and returns
    // true as OK would.
    return [=](std::string_view, std::string_view pattern, std::string& t, std::string& o) {
        if (patternSeen) *patternSeen = pattern;
        t = templatePath;
        o = output;
        return true;
    };
}

} // namespace

TEST_F(Templates, ReplaceTextFormatAppendsToTheOutput) {
    writeFile(path("t.fmt"), "#T\r\nvalue %00\r\n");
    writeFile(path("out.txt"), "old\r\n");
    vtext::ValueList v(std::vector<std::string>{"A"});
    EXPECT_EQ(vtext::replaceTextFormat(path("t.fmt"), path("out.txt"), v), 1);
    EXPECT_EQ(vtext::replaceTextFormat(path("t.fmt"), path("out.txt"), v), 1);
    // Each call appends to the existing output rather than replacing it.
    EXPECT_EQ(readFile(path("out.txt")), "old\r\nvalue A\r\nvalue A\r\n");
    // A new output is created.
    EXPECT_EQ(vtext::replaceTextFormat(path("t.fmt"), path("new.txt"), v), 1);
    EXPECT_EQ(readFile(path("new.txt")), "value A\r\n");
    // A long output is copied a piece at a time, never held whole.
    std::filesystem::resize_file(program.path("out.txt"), 64u << 20);
    int written = 0;
    auto growth = testsupport::peakGrowthKb(
        [&] { written = vtext::replaceTextFormat(path("t.fmt"), path("out.txt"), v); });
    EXPECT_EQ(written, 1);
    // The 9 bytes added are "value A" and CR LF. Growth under 8 MiB shows the 64 MiB output is not
    // read into memory.
    EXPECT_EQ(std::filesystem::file_size(program.path("out.txt")), (64u << 20) + 9);
    if (growth) {
        EXPECT_LT(*growth, 8 << 10);
    }
}

TEST_F(Templates, ReplaceTextFormatFailuresLeaveTheOutputAlone) {
    writeFile(path("t.fmt"), "x\r\n");
    vtext::ValueList v;
    // A failed call returns 0 and does not create the output.
    EXPECT_EQ(vtext::replaceTextFormat(path("missing.fmt"), path("out.txt"), v), 0);
    EXPECT_FALSE(std::filesystem::exists(program.path("out.txt")));
    // Failures listed: a folder as the template, an output in a missing folder, a folder as the
    // output, and an empty template path.
    EXPECT_EQ(vtext::replaceTextFormat(path("Format"), path("out.txt"), v), 0); // a folder is no template
    EXPECT_EQ(vtext::replaceTextFormat(path("t.fmt"), path("no/such/folder/out.txt"), v), 0);
    EXPECT_EQ(vtext::replaceTextFormat(path("t.fmt"), path("Format"), v), 0);
    EXPECT_EQ(vtext::replaceTextFormat("", path("out.txt"), v), 0);
    // A device that fails mid-write keeps the old content whole.
    writeFile(path("out.txt"), "precious\r\n");
    // While a write fault is set the call returns 0; -1 clears the fault again.
    plat::setAtomicWriteFault(4);
    EXPECT_EQ(vtext::replaceTextFormat(path("t.fmt"), path("out.txt"), v), 0);
    plat::setAtomicWriteFault(-1);
    EXPECT_EQ(readFile(path("out.txt")), "precious\r\n");
}

TEST_F(Templates, TheChooserListsTemplatesWhoseFirstLineIsAComment) {
    // The pattern matches "REGextra.FMT" regardless of case, and a first line ending in LF alone
    // still gives a title.
    writeFile(path("Format/REGextra.FMT"), "#" + sj("追加") + "\nbody\r\n");
    // A file whose first line is not a "#" comment is not listed, even if a later line is one; an
    // empty file is not listed either, and other.fmt does not match the pattern.
    writeFile(path("Format/regnotitle.fmt"), "no title\r\n#late\r\n");
    writeFile(path("Format/regempty.fmt"), "");
    writeFile(path("Format/other.fmt"), "#other\r\n");
    std::vector<vtext::TemplateRow> rows = vtext::ListTemplates(program.folder(), "reg*.fmt");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].fileName, "REGextra.FMT");
    EXPECT_EQ(rows[0].title, sj("追加"));
    EXPECT_EQ(rows[1].fileName, "reghtml.fmt");
    EXPECT_EQ(rows[1].title, sj("大会レギュレーション（HTML形式）"));
    EXPECT_EQ(rows[2].fileName, "regtext.fmt");
    EXPECT_EQ(vtext::ListTemplates(program.folder(), "msg*.fmt").size(), 2u);
    // A folder with no templates gives an empty list.
    EXPECT_TRUE(vtext::ListTemplates(program.folder() + "nothing/", "reg*.fmt").empty());
    EXPECT_EQ(vtext::templatePath(program.folder(), "regtext.fmt"), program.folder() + "Format\\regtext.fmt");
}

TEST_F(Templates, TitlesAreReadFromAtMost255Bytes) {
    std::string title;
    const std::string kanji = sj("題");
    // 253 bytes then a double-byte character across byte 255: dropped whole.
    const std::string head = "#" + std::string(253, 't') + kanji + "rest\r\n";
    ASSERT_TRUE(vtext::templateTitle(head, title));
    EXPECT_EQ(title, std::string(253, 't'));
    // A bare "#" gives an empty title and still counts; a line not starting with '#', or an empty
    // one, gives no title.
    ASSERT_TRUE(vtext::templateTitle("#\r\n", title));
    EXPECT_EQ(title, "");
    EXPECT_FALSE(vtext::templateTitle(" #x", title));
    EXPECT_FALSE(vtext::templateTitle("", title));
}

TEST_F(Templates, OutputsWriteTheChosenTemplateAnew) {
    writeFile(path("out.txt"), "old content that goes\r\n");
    std::string pattern;
    const std::string t = vtext::templatePath(program.folder(), "regtext.fmt");
    vtext::ValueList v(texttest::regulationValues());
    // Unlike replaceTextFormat, the output is written anew, so the old content is gone.
    EXPECT_EQ(vtext::outGameRegulation(program.folder(), v, choose(t, path("out.txt"), &pattern)), 1);
    EXPECT_EQ(pattern, "reg*.fmt");
    const std::string text = readFile(path("out.txt"));
    EXPECT_EQ(text.find("old content"), std::string::npos);
    EXPECT_NE(text.find(sj("北辰杯 一騎打ち")), std::string::npos);

    std::vector<AnnouncerEntry> a = texttest::sampleAnnouncers(2);
    std::vector<MsgEntry> p = texttest::samplePilots(2);
    std::vector<MsgEntry> c = texttest::sampleComputers(1);
    vtext::MessageTables tables{a.data(), 2, p.data(), 2, c.data(), 1};
    const std::string m = vtext::templatePath(program.folder(), "msgtext.fmt");
    // Thirty empty values, with two announcers, two pilots and one computer.
    EXPECT_EQ(vtext::outExtMessageTable(program.folder(), vtext::ValueList(std::vector<std::string>(30)),
                                        tables, choose(m, path("table.txt"), &pattern)),
              1);
    EXPECT_EQ(pattern, "msg*.fmt");
    EXPECT_NE(readFile(path("table.txt")).find(sj("実況の鉄さん")), std::string::npos);
    // A successful output raises no notification.
    EXPECT_TRUE(plat::notify::recorded().empty());
}

TEST_F(Templates, CancelledChoiceWritesNothing) {
    auto cancel = [](std::string_view, std::string_view, std::string&, std::string&) { return false; };
    vtext::ValueList v;
    // A cancelled chooser returns 0, and so does a null one; nothing is written and nothing is
    // reported.
    EXPECT_EQ(vtext::outGameRegulation(program.folder(), v, cancel), 0);
    EXPECT_EQ(vtext::outExtMessageTable(program.folder(), v, {}, cancel), 0);
    EXPECT_EQ(vtext::outGameRegulation(program.folder(), v, nullptr), 0);
    EXPECT_TRUE(plat::notify::recorded().empty());
}

TEST_F(Templates, FailedOutputsAreReportedAndKeepTheOldFile) {
    vtext::ValueList v;
    const std::string t = vtext::templatePath(program.folder(), "regtext.fmt");
    EXPECT_EQ(vtext::outGameRegulation(program.folder(), v, choose(t, path("no/folder/x.txt"))), 0);
    // One topmost warning names the output path; the caption and icon are checked below.
    ASSERT_EQ(plat::notify::recorded().size(), 1u);
    plat::notify::Request r = plat::notify::recorded()[0];
    EXPECT_EQ(r.text, sj("ファイル(") + path("no/folder/x.txt") + sj(")に出力できません"));
    EXPECT_EQ(r.caption, sj("この操作はできません"));
    EXPECT_EQ(r.icon, plat::notify::Icon::Warning);
    EXPECT_TRUE(r.topmost);

    plat::notify::clearRecorded();
    // A template that cannot be read gives its own warning text, and the output file is not
    // created.
    EXPECT_EQ(vtext::outGameRegulation(program.folder(), v, choose(path("Format/gone.fmt"), path("x.txt"))),
              0);
    ASSERT_EQ(plat::notify::recorded().size(), 1u);
    EXPECT_EQ(plat::notify::recorded()[0].text,
              sj("テンプレート(") + path("Format/gone.fmt") + sj(")が読みこめません"));
    EXPECT_FALSE(std::filesystem::exists(program.path("x.txt")));

    writeFile(path("keep.txt"), "keep\r\n");
    // A write that fails midway returns 0 and leaves the earlier file whole.
    plat::setAtomicWriteFault(10);
    EXPECT_EQ(vtext::outGameRegulation(program.folder(), v, choose(t, path("keep.txt"))), 0);
    plat::setAtomicWriteFault(-1);
    EXPECT_EQ(readFile(path("keep.txt")), "keep\r\n");
}

TEST_F(Templates, ARelativeOutputNameIsTakenInTheCurrentFolder) {
    testsupport::TempDir work;
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    // The working folder is changed to a temporary one, so the relative name "output.txt" must
    // land there and not in the program folder.
    ASSERT_EQ(::chdir(work.path().c_str()), 0);
    const std::string t = vtext::templatePath(program.folder(), "regtext.fmt");
    const int result =
        vtext::outGameRegulation(program.folder(), vtext::ValueList(), choose(t, "output.txt"));
    // resolveOutputPath prefixes the current folder and keeps the backslashes of a relative name
    // as they are; an absolute path comes back unchanged.
    const std::string resolved = vtext::resolveOutputPath("sub\\name.txt");
    // The old folder is restored right after the two calls that depend on it, before any checks
    // run.
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(std::filesystem::exists(work.path() / "output.txt"));
    EXPECT_FALSE(std::filesystem::exists(program.path("output.txt")));
    EXPECT_EQ(resolved, work.folder() + "sub\\name.txt");
    EXPECT_EQ(vtext::resolveOutputPath("/abs/x.txt"), "/abs/x.txt");
}

// The committed sample templates expanded with a conf's values and a small
// message table, against the committed golden outputs. With
// VELLTEXT_GOLDEN_UPDATE=<folder> the outputs are also written there.
class SampleTemplates : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleTemplates, MatchTheirGoldenOutputs) {
    const std::string name = GetParam();
    const auto lines = vtext::readTemplateFile((texttest::sampleData() / "Format" / name).string());
    ASSERT_TRUE(lines.has_value());
    std::string out;
    // Templates starting with "reg" are expanded with the regulation values; the others are
    // expanded as message tables with three announcers.
    if (name.rfind("reg", 0) == 0) {
        out = vtext::expandTextTemplate(*lines, vtext::ValueList(texttest::regulationValues()));
    } else {
        std::vector<AnnouncerEntry> a = texttest::sampleAnnouncers(3);
        std::vector<MsgEntry> p = texttest::samplePilots(2);
        std::vector<MsgEntry> c = texttest::sampleComputers(1);
        vtext::MessageTables tables{a.data(), 3, p.data(), 2, c.data(), 1};
        out = vtext::expandMessageTemplate(*lines, vtext::ValueList(std::vector<std::string>(30)), tables);
    }
    // The golden name is the part before the first dot plus ".txt", so "msghtml.fmt" is checked
    // against "msghtml.txt".
    const std::string golden = name.substr(0, name.find('.')) + ".txt";
    // The output is written to the update folder before the comparison, so the comparison still
    // runs against the committed golden file.
    if (const char* update = std::getenv("VELLTEXT_GOLDEN_UPDATE"))
        writeFile(std::filesystem::path(update) / golden, out);
    const std::string expected = readFile(std::filesystem::path(VELLTEXT_GOLDEN_DIR) / golden);
    // Guards against an empty golden file matching an empty output.
    EXPECT_FALSE(expected.empty());
    // The texts are compared as UTF-8 first so that a failure prints readable text, then byte for
    // byte.
    EXPECT_EQ(testsupport::u8(out), testsupport::u8(expected));
    EXPECT_EQ(out, expected);
}

// Each of the four sample templates runs as its own test case.
INSTANTIATE_TEST_SUITE_P(Format, SampleTemplates,
                         ::testing::Values("regtext.fmt", "reghtml.fmt", "msghtml.fmt", "msgtext.fmt"));
