// Conf files: defaults, whole reads, atomic rewrites, creation and copy, and
// the bulk folder change of one conf.
#include "config/conffile.h"

#include "base/sjis.h"
#include "config/confpath.h"
#include "platform/catalogue.h"
#include "platform/files.h"
#include "sjis/cnf_text.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace cnf {

namespace {

// Builds, reads and writes conf files as the raw bytes of one ConfFile. newConf fills in the
// defaults. readConf and confFromBytes accept a file only when it holds a whole image. writeConf
// and createConfFile write through an atomic file. applyConfFolders patches the four folder fields
// and copies every other byte through unchanged. openConfOfNode and storeConfOfNode move the name
// and memo between a ConfNodeRec and the header around a read or write.
constexpr char DefaultBountyFormula[] = "((G-2000)/8 > 0) + F*2 + W*2 + D*5 + K*10";
// sizeof counts the terminating NUL, so a default formula too long for the field fails to compile.
static_assert(sizeof(DefaultBountyFormula) <= sizeof(GameSettings::BountyFormula));

// The flags a new conf has on.
constexpr int NewConfFlags[] = {OptEmblem,          OptNameCut,       OptAkOutput,    OptLogOutput,
                                OptResupplyWinner,  OptResupplyLoser, OptAutoProcess, OptParry,
                                OptProgramCommands, OptBerserk};

constexpr int CannotSaveConf = 41023;
constexpr int NotAConfFile = 41043;

void reportUnopenable() {
    plat::msg::showError(41042);
}

} // namespace

ConfFile newConf() {
    ConfFile conf{};
    GameSettings& s = conf.Settings;
    sjis::writeField(s.BountyFormula, DefaultBountyFormula);
    s.MatchType = 0;
    s.OutputColumns = 76;
    s.DigestMode = 3;
    s.MatchMinutes = 20;
    s.StatusInterval = 10;
    s.MessagePercent = 100;
    s.EscapeRate = 0;
    s.CompensationRate = 0;
    s.LoserCr = 200;
    s.WinnerCr = 300;
    s.MinCompensationCr = 2000;
    s.AnnouncerIndex = INT32_MIN; // 0x80000000: an announcer chosen at random
    // Only the listed flags are set; every other Options entry stays 0 from the value-initialized
    // conf.
    for (int flag : NewConfFlags) s.Options[flag] = 1;

    ConfHeader& h = conf.Header;
    sjis::writeField(h.ConfName, text::NewConfName);
    const int32_t reserved = 99999;
    std::memcpy(reinterpret_cast<char*>(&h) + offsetof(ConfHeader, Reserved99999), &reserved,
                sizeof reserved);
    return conf;
}

std::optional<ConfFile> confFromBytes(std::string_view bytes) {
    // Bytes past ConfFileSize are ignored; shorter input of any length, empty included, gives
    // nullopt.
    if (bytes.size() < ConfFileSize) return std::nullopt;
    ConfFile conf{};
    std::memcpy(&conf, bytes.data(), ConfFileSize);
    return conf;
}

std::string confToBytes(const ConfFile& conf) {
    return std::string(reinterpret_cast<const char*>(&conf), ConfFileSize);
}

std::optional<ConfFile> readConf(std::string_view programFolder, std::string_view path, bool report) {
    const std::string file = resolve(programFolder, path);
    std::FILE* f = plat::openFile(file, "rb");
    if (!f) {
        if (report) reportUnopenable();
        return std::nullopt;
    }
    char buf[ConfFileSize];
    // At most ConfFileSize bytes are read. A short file and a read error both give a small n,
    // which confFromBytes then rejects.
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    std::optional<ConfFile> conf = confFromBytes(std::string_view(buf, n));
    // There, but too short to hold both records.
    if (!conf && report) plat::msg::showError(NotAConfFile, {file});
    return conf;
}

bool namesGameMode(const ConfFile& conf) {
    // Any GameForm value at or above GameFormCount fails.
    return conf.Header.GameForm < GameFormCount;
}

bool writeConf(std::string_view programFolder, std::string_view path, const ConfFile& conf) {
    plat::AtomicFile out(resolve(programFolder, path));
    // Short-circuiting means commit runs only after both the open and the full write succeed.
    return out.isOpen() && out.write(&conf, ConfFileSize) && out.commit();
}

bool createConfFile(std::string_view programFolder, ConfNodeRec& rec,
                    std::optional<std::string_view> sourcePath) {
    // The source first, whole: an unreadable source creates nothing (a zero
    // conf would carry 0 output columns into the log writers).
    if (!sourcePath) return createConfFile(programFolder, rec, newConf());
    // readConf is called with report set, so it shows its own message on failure and this path
    // adds none.
    auto src = readConf(programFolder, *sourcePath, true);
    return src && createConfFile(programFolder, rec, *src);
}

bool createConfFile(std::string_view programFolder, ConfNodeRec& rec, const ConfFile& conf) {
    std::string folder = resolve(programFolder, ConfigFolder);
    plat::makeDirectory(folder);
    // Reserves a fresh name of ConfPrefix plus six characters in Config; nullopt when none can be
    // had.
    auto name = plat::createUniqueFile(folder, ConfPrefix, 6);
    if (!name) {
        reportUnopenable();
        return false;
    }
    std::string rel = configPath(*name);
    if (!writeConf(programFolder, rel, conf)) {
        // The reserved, possibly partly written file is removed before the message. rec.ConfPath
        // is assigned only after a successful write, so a failure leaves rec as it was.
        plat::removeFile(resolve(programFolder, rel));
        plat::msg::showError(CannotSaveConf, {resolve(programFolder, rel)});
        return false;
    }
    sjis::writeField(rec.ConfPath, rel);
    return true;
}

bool applyConfFolders(ConfNodeRec& rec, std::string_view programFolder, const ConfHeader& folders) {
    std::string stored(sjis::readField(rec.ConfPath));
    std::string path = makeRelative(programFolder, stored);
    // The record is rewritten only when makeRelative changed the path. This happens even if the
    // file below then cannot be read.
    if (path != stored) sjis::writeField(rec.ConfPath, path);

    std::string file = resolve(programFolder, path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(plat::openFile(file, "rb"), std::fclose);
    if (!in) return false;
    char head[ConfFileSize];
    // A file shorter than one conf image returns false here, with nothing written.
    if (std::fread(head, 1, sizeof head, in.get()) != sizeof head) return false;
    const char* src = reinterpret_cast<const char*>(&folders);
    bool changed = false;
    for (size_t off : FolderOffsets) {
        std::string_view text = sjis::readField(src + off, FolderSize);
        // Empty fields in `folders` keep the conf's own value; with only ResultFolder filled in,
        // just that one field is replaced.
        if (text.empty()) continue;
        char field[FolderSize];
        // Writing into a local FolderSize buffer gives text, NUL and zero fill, and the whole
        // field is then copied over the old one.
        sjis::writeField(field, sizeof field, text);
        std::memcpy(head + HeaderOffset + off, field, sizeof field);
        changed = true;
    }
    if (!changed) return false;
    // The rest of the file, trailing bytes included, goes back as it was,
    // copied a piece at a time.
    plat::AtomicFile out(file);
    if (!out.isOpen() || !out.write(head, sizeof head)) return false;
    char piece[1 << 16];
    // `in` is still positioned just past the header, so this loop copies the remaining bytes,
    // trailing ones included.
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, in.get())) > 0;)
        if (!out.write(piece, n)) return false;
    // A read error skips the commit, so the original file stays as it was.
    return !std::ferror(in.get()) && out.commit();
}

std::optional<ConfFile> openConfOfNode(std::string_view programFolder, const ConfNodeRec& rec) {
    auto conf = readConf(programFolder, sjis::readField(rec.ConfPath), true);
    // The node's name replaces whatever ConfName the file holds.
    if (conf) sjis::writeField(conf->Header.ConfName, sjis::readField(rec.NodeName));
    return conf;
}

bool storeConfOfNode(std::string_view programFolder, ConfNodeRec& rec, const ConfFile& conf) {
    if (!writeConf(programFolder, sjis::readField(rec.ConfPath), conf)) {
        plat::msg::showError(CannotSaveConf, {resolve(programFolder, sjis::readField(rec.ConfPath))});
        return false;
    }
    // The node's name and memo change only after the write succeeded.
    sjis::writeField(rec.NodeName, sjis::readField(conf.Header.ConfName));
    sjis::writeField(rec.NodeMemo, sjis::readField(conf.Header.ConfMemo));
    return true;
}

} // namespace cnf
