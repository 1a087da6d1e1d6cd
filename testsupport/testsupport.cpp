/*
 * Test helpers built on iconv, file streams, /proc and mkdtemp: UTF-8 and CP932 conversion, byte
 * dumps, whole and sparse file writing, peak-memory growth and scratch folders. sj and u8 share
 * one iconv conversion; u8 turns a failed one into a hex dump. useScratchHome must run before
 * anything reads the XDG variables, and its folder is removed at exit only by the process that
 * made it.
 */
#include "testsupport/testsupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Converts in a single iconv call into room for four output bytes per input byte plus eight; any
// error (a character with no form, a broken sequence or too little room) throws.
static std::string convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) throw std::runtime_error("iconv_open failed");
    std::string src(in);
    std::string out(src.size() * 4 + 8, '\0');
    char* ip = src.data();
    size_t il = src.size();
    char* op = out.data();
    size_t ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == (size_t)-1) throw std::runtime_error("text has no " + std::string(to) + " form");
    // ol counts the room left unwritten, so this trims the buffer to the converted bytes.
    out.resize(out.size() - ol);
    return out;
}

std::string sj(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8"); }

std::string u8(std::string_view cp932) {
    try {
        return convert(cp932, "UTF-8", "CP932");
    } catch (const std::exception&) {
        // Bytes that are not valid CP932, such as a cut-off two-byte character, show as their dump
        // in angle brackets.
        return "<" + hex(cp932) + ">";
    }
}

std::string hex(std::string_view bytes) {
    std::string s;
    char buf[4];
    // unsigned char keeps each byte in 0..255, so "%02X" gives exactly two digits, which fit buf
    // with its terminator.
    for (unsigned char b : bytes) {
        if (!s.empty()) s += ' ';
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
    }
    return s;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeSparseFile(const std::filesystem::path& p, uint64_t holeSize, std::string_view tail) {
    // Empties the file, then resize_file extends it to holeSize with zeros that are never written;
    // the append puts tail after them, for holeSize + tail.size() bytes.
    writeFile(p, "");
    std::filesystem::resize_file(p, holeSize);
    std::ofstream out(p, std::ios::binary | std::ios::app);
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
}

void writeHeadAndHole(const std::filesystem::path& p, std::string_view head, uint64_t size) {
    writeFile(p, head);
    // resize_file also cuts head short when size is below its length.
    std::filesystem::resize_file(p, size);
}

namespace {

// A "Name:   123 kB" value of /proc/self/status.
std::optional<long> statusKb(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(name);
    while (std::getline(in, line))
        if (line.compare(0, len, name) == 0 && line.size() > len && line[len] == ':')
            return std::strtol(line.c_str() + len + 1, nullptr, 10);
    return std::nullopt;
}

} // namespace

std::optional<long> peakGrowthKb(const std::function<void()>& run) {
    // Writing 5 to clear_refs sets the peak back to the present size.
    bool reset = false;
    {
        std::ofstream clear("/proc/self/clear_refs");
        // reset holds only when the file opened and the write flushed; run still runs, but its
        // figure is then dropped.
        reset = clear && (clear << "5").flush();
    }
    // VmRSS before and VmHWM after: with the peak set back to the then size, 10240 before and
    // 15360 after gives 5120.
    std::optional<long> before = statusKb("VmRSS");
    run();
    std::optional<long> peak = statusKb("VmHWM");
    if (!reset || !before || !peak) return std::nullopt;
    return *peak - *before;
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/velltest.XXXXXX";
    // mkdtemp rewrites the XXXXXX in templ in place, so templ then names the folder made.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload does not throw, as a destructor needs; a folder that cannot be
    // removed stays.
    std::filesystem::remove_all(path_, ec);
}

namespace {

std::string scratchHome;
pid_t scratchOwner = 0;

// At exit, after the objects made during the tests are gone (a settings
// store saved on its way out included); only by the process that made it.
void removeScratchHome() {
    // A forked child inherits the handler, so it leaves the folder to its parent.
    if (::getpid() != scratchOwner) return;
    std::error_code ec;
    std::filesystem::remove_all(scratchHome, ec);
}

} // namespace

void useScratchHome(int argc, char** argv) {
    // With gtest's death-test flag present nothing is changed, and the child keeps the variables
    // it inherited.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) return;
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/velltest.home.XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("no scratch home for the tests");
        std::exit(1);
    }
    scratchHome = templ;
    scratchOwner = ::getpid();
    ::setenv("XDG_CONFIG_HOME", (scratchHome + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratchHome + "/data").c_str(), 1);
    const std::string runtime = scratchHome + "/run";
    // The config and data folders are only named here; the runtime folder is made with mode 0700,
    // and XDG_RUNTIME_DIR is set only if that succeeds.
    if (::mkdir(runtime.c_str(), 0700) == 0) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::atexit(removeScratchHome);
}

} // namespace testsupport
