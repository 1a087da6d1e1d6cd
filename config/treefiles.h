// The two conf tree files under Config: "VlTreeVw.Cf", the tree text (one
// line per node in pre-order: one TAB per level, the caption, CR LF), and
// "VlTreeVw.Dt", one raw ConfNodeRec per node in the same order. Line i pairs
// with record i, so every line makes a node, an empty one too.
//
// Reading is forgiving and never loses a node: a bare LF ends a line as well,
// a line more than one level deeper than the one before becomes a child of
// that line's node, a node without a record gets a zero record named after
// its caption, and records beyond the last line are dropped. The pair is
// damaged when the tree text cannot be read, or when the record file has no
// record for some line or ends in part of one (a file larger than any the
// program writes counts as one that cannot be read); that file is named in
// a box (41045) and left as it is. Writing puts both files in place only when
// both were written whole, and only once a damaged file there has been kept
// beside itself ("<name>.damaged-YYYYMMDD").
#pragma once

#include "base/confrecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cnf {

inline constexpr size_t NodeNameMax = sizeof(ConfNodeRec::NodeName) - 1; // 79 bytes

// The largest tree files read. A tree the program writes has a node for each
// conf and net someone made: 39,568 nodes, 16 MiB of records, are far beyond
// any, and their lines (a TAB per level, at most 79 bytes of caption, CR LF)
// take under 8 MiB unless nested more than 130 levels deep on average. A
// larger file is taken as one that cannot be read.
inline constexpr uint64_t MaxTreeRecordFileSize = 16 << 20;
inline constexpr uint64_t MaxTreeTextFileSize = 8 << 20;

// One node as the files hold it, in pre-order.
struct FlatNode {
    int depth = 0;
    std::string caption;
    ConfNodeRec rec{};
};

// A caption as it is set: CR and LF removed, leading TABs removed.
std::string cleanCaption(std::string_view text);

// The lines of a tree text with their depths (clamped to one below the line
// before; the first line is a root).
struct TreeLine {
    int depth = 0;
    std::string caption;
};
std::vector<TreeLine> parseTreeText(std::string_view bytes);

// Both files decoded. ListLink is cleared; a conf's absolute ConfPath under
// the program folder becomes relative. `recordsMissing` tells that some node
// had no record (the record file missing or short).
struct DecodedTree {
    std::vector<FlatNode> nodes;
    bool recordsMissing = false;
};
DecodedTree decodeTree(std::string_view treeText, std::optional<std::string_view> records,
                       std::string_view programFolder);

// Both files' bytes; ListLink is written as 0.
void encodeTree(const std::vector<FlatNode>& nodes, std::string& treeText, std::string& records);

// Reads the tree files under programFolder\Config. A missing tree text gives
// an empty tree. False when the pair is damaged; with `report` set, message
// 41045 names the damaged file, once for the files as they are however many
// times they are read. The nodes read are kept.
bool readTreeFiles(std::string_view programFolder, std::vector<FlatNode>& nodes, bool report = true);

// Writes both files through temporaries, renamed only when both are whole,
// after a damaged file of the pair on the disk has been kept beside itself.
// False (old files kept) on failure, with `failed` (when given) naming the
// file that could not be written or the damaged one that could not be kept;
// no message.
bool writeTreeFiles(std::string_view programFolder, const std::vector<FlatNode>& nodes,
                    std::string* failed = nullptr);

} // namespace cnf
