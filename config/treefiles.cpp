// Encoding, decoding, reading and writing of the conf tree files.
#include "config/treefiles.h"

#include "base/sjis.h"
#include "config/confpath.h"
#include "platform/catalogue.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cnf {

namespace {

constexpr size_t RecordSize = sizeof(ConfNodeRec);
constexpr int DamagedTree = 41045;

// The two files as they are on the disk; nothing more is read when the
// tree text is missing.
struct OnDisk {
    std::string textPath;
    std::string recordPath;
    bool textExists = false;
    std::optional<std::string> text;
    std::optional<std::string> records;
};

OnDisk readOnDisk(std::string_view programFolder) {
    OnDisk d;
    d.textPath = resolve(programFolder, configPath(TreeTextName));
    d.recordPath = resolve(programFolder, configPath(TreeRecordName));
    d.textExists = plat::fileExists(d.textPath);
    if (!d.textExists) return d;
    d.text = plat::readWholeFile(d.textPath, MaxTreeTextFileSize);
    d.records = plat::readWholeFile(d.recordPath, MaxTreeRecordFileSize);
    return d;
}

// The file of the pair that does not read whole, or empty: the tree text
// when it cannot be read, the record file when some line finds no record in
// it (missing, unreadable or short) or when it ends in part of a record.
std::string damagedFile(const OnDisk& d) {
    if (!d.textExists) return {};
    if (!d.text) return d.textPath;
    const size_t lines = plat::splitLines(*d.text).size();
    const size_t size = d.records ? d.records->size() : 0;
    if (size / RecordSize < lines || size % RecordSize != 0) return d.recordPath;
    return {};
}

std::string stampText(std::string_view path) {
    std::optional<plat::FileStamp> st = plat::fileStamp(path);
    if (!st) return "-";
    return std::to_string(st->Size) + ',' + std::to_string(st->ModifiedNs) + ',' +
           std::to_string(st->ChangedNs) + ',' + std::to_string(st->Inode) + ',' + std::to_string(st->Device);
}

// Keeps the damaged file of the pair on the disk beside itself before a
// save takes its place. False, with the file in `failed`, when it is there
// and could not be kept (one that cannot be read among them).
bool keepDamaged(const OnDisk& d, std::string& failed) {
    const std::string damaged = damagedFile(d);
    if (damaged.empty()) return true;
    const std::optional<std::string>& bytes = damaged == d.textPath ? d.text : d.records;
    if (!bytes) {
        if (!plat::fileExists(damaged)) return true; // a missing record file: nothing to keep
        failed = damaged;
        return false;
    }
    std::optional<std::string> os = plat::toOsPath(damaged);
    if (os && plat::keepDamagedCopy(*os, *bytes)) return true;
    failed = damaged;
    return false;
}

} // namespace

std::string cleanCaption(std::string_view text) {
    // CR, LF and TAB never occur as trail bytes, so bytewise removal is safe.
    // The leading TABs go (with any CR or LF among them), then every CR and
    // LF.
    size_t start = 0;
    while (start < text.size() && (text[start] == '\t' || text[start] == '\r' || text[start] == '\n')) ++start;
    text.remove_prefix(start);
    std::string out(text);
    std::erase_if(out, [](char c) { return c == '\r' || c == '\n'; });
    return out;
}

std::vector<TreeLine> parseTreeText(std::string_view bytes) {
    std::vector<std::string_view> text = plat::splitLines(bytes);
    std::vector<TreeLine> lines;
    lines.reserve(text.size());
    int prevDepth = -1;
    // A CR before the LF goes with the others cleanCaption removes.
    for (std::string_view line : text) {
        size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') ++tabs;
        int depth = static_cast<int>(std::min<size_t>(tabs, static_cast<size_t>(prevDepth + 1)));
        lines.push_back({depth, cleanCaption(line.substr(tabs))});
        prevDepth = depth;
    }
    return lines;
}

DecodedTree decodeTree(std::string_view treeText, std::optional<std::string_view> records,
                       std::string_view programFolder) {
    DecodedTree tree;
    std::vector<TreeLine> lines = parseTreeText(treeText);
    size_t available = records ? records->size() / RecordSize : 0;
    tree.nodes.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        FlatNode n;
        n.depth = lines[i].depth;
        n.caption = std::move(lines[i].caption);
        if (i < available) {
            std::memcpy(&n.rec, records->data() + i * RecordSize, RecordSize);
            n.rec.ListLink = 0;
            if (n.rec.Kind == 1) {
                std::string stored(sjis::readField(n.rec.ConfPath));
                std::string rel = makeRelative(programFolder, stored);
                if (rel != stored) sjis::writeField(n.rec.ConfPath, rel);
            }
        } else {
            // A zero record: a net named after its caption.
            sjis::writeField(n.rec.NodeName, n.caption);
            tree.recordsMissing = true;
        }
        tree.nodes.push_back(std::move(n));
    }
    return tree;
}

void encodeTree(const std::vector<FlatNode>& nodes, std::string& treeText, std::string& records) {
    treeText.clear();
    records.clear();
    records.reserve(nodes.size() * RecordSize);
    for (const FlatNode& n : nodes) {
        treeText.append(static_cast<size_t>(std::max(n.depth, 0)), '\t');
        treeText += cleanCaption(n.caption);
        treeText += "\r\n";
        ConfNodeRec rec = n.rec;
        rec.ListLink = 0;
        records.append(reinterpret_cast<const char*>(&rec), RecordSize);
    }
}

bool readTreeFiles(std::string_view programFolder, std::vector<FlatNode>& nodes, bool report) {
    nodes.clear();
    OnDisk d = readOnDisk(programFolder);
    if (d.text)
        nodes = decodeTree(*d.text, d.records ? std::optional<std::string_view>(*d.records) : std::nullopt,
                           programFolder)
                    .nodes;
    const std::string damaged = damagedFile(d);
    if (damaged.empty()) return true;
    // Told once for the files as they are, however many windows read them.
    if (report && plat::msg::firstReport("conf tree:" + damaged + ':' + stampText(d.textPath) + ':' +
                                         stampText(d.recordPath)))
        plat::msg::showError(DamagedTree, {damaged});
    return false;
}

bool writeTreeFiles(std::string_view programFolder, const std::vector<FlatNode>& nodes, std::string* failed) {
    std::string text, records;
    encodeTree(nodes, text, records);
    plat::makeDirectory(resolve(programFolder, ConfigFolder));
    std::string textPath = resolve(programFolder, configPath(TreeTextName));
    std::string recordPath = resolve(programFolder, configPath(TreeRecordName));
    std::string scratch;
    std::string& failedPath = failed ? *failed : scratch;
    const OnDisk old = readOnDisk(programFolder);
    if (!keepDamaged(old, failedPath)) return false;
    failedPath = textPath;
    plat::AtomicFile textFile(textPath), recordFile(recordPath);
    if (!textFile.isOpen() || !textFile.write(text) || !textFile.flush()) return false;
    failedPath = recordPath;
    if (!recordFile.isOpen() || !recordFile.write(records) || !recordFile.flush()) return false;
    // Both temporaries are whole; put them in place. Should the second rename
    // fail, the first file goes back to what it was so the pair stays matched.
    const std::optional<std::string>& oldText = old.text;
    failedPath = textPath;
    if (!textFile.commit()) return false;
    failedPath = recordPath;
    if (!recordFile.commit()) {
        if (oldText)
            plat::writeWholeFileAtomic(textPath, *oldText);
        else
            plat::removeFile(textPath);
        return false;
    }
    failedPath.clear();
    return true;
}

} // namespace cnf
