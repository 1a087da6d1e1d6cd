// Reading templates and writing the regulation and message-table texts.
#include "text/textformat.h"

#include "platform/files.h"

#include <cstdio>
#include <memory>

namespace vtext {

// For example, "a\r\nb\n" gives "a" and "b", both with hadLineEnd set, and "a\r\nb" gives "b"
// without it; a final LF adds no empty line because the loop stops once nothing is left.
std::vector<TemplateLine> splitTemplate(std::string_view bytes) {
    size_t eof = bytes.find('\x1A');
    if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
    std::vector<TemplateLine> lines;
    while (!bytes.empty()) {
        size_t lf = bytes.find('\n');
        TemplateLine line;
        std::string_view text = bytes.substr(0, lf);
        if (lf != std::string_view::npos) {
            line.hadLineEnd = true;
            // Only one CR directly before the LF is dropped; a CR ending an unterminated last line
            // is kept.
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            bytes.remove_prefix(lf + 1);
        } else {
            bytes = {};
        }
        line.text.assign(text);
        lines.push_back(std::move(line));
    }
    return lines;
}

bool isCommentLine(std::string_view line) {
    return !line.empty() && line[0] == '#';
}

std::string expandTextTemplate(const std::vector<TemplateLine>& lines, const ValueList& values) {
    std::string out;
    for (const TemplateLine& line : lines) {
        if (isCommentLine(line.text)) continue;
        // Skipped comment lines add nothing, not even an empty line.
        writeComposed(out, composeLine(line.text, values), true, line.hadLineEnd);
    }
    return out;
}

std::string expandMessageTemplate(const std::vector<TemplateLine>& lines, const ValueList& values,
                                  const MessageTables& tables) {
    std::string out;
    for (const TemplateLine& line : lines) {
        if (isCommentLine(line.text)) continue;
        TableKind kind;
        if (tableLineKind(line.text, kind)) {
            // The table's rows take the place of the whole line; the first two characters are
            // skipped and the line's own line end is not written.
            WriteTableRows(out, std::string_view(line.text).substr(2), kind, tables);
            continue;
        }
        writeComposed(out, composeLine(line.text, values), false, line.hadLineEnd);
    }
    return out;
}

std::optional<std::vector<TemplateLine>> readTemplateFile(std::string_view path) {
    // An empty path, or one naming a directory or nothing, fails before any read.
    if (path.empty()) return std::nullopt;
    if (!plat::isRegularFile(path)) return std::nullopt;
    std::optional<std::string> bytes = plat::readWholeFile(path, MaxTemplateFileSize);
    if (!bytes) return std::nullopt;
    return splitTemplate(*bytes);
}

bool appendToFile(std::string_view path, std::string_view bytes) {
    if (path.empty() || plat::isDirectory(path)) return false;
    plat::AtomicFile out(path);
    if (!out.isOpen()) return false;
    // With no old file, the result holds only the new bytes.
    if (plat::fileExists(path)) {
        // The old content is copied a piece at a time: a file appended to
        // again and again is never held whole.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(plat::openFile(path, "rb"), std::fclose);
        if (!in) return false;
        char piece[1 << 16];
        for (size_t n; (n = std::fread(piece, 1, sizeof piece, in.get())) > 0;)
            if (!out.write(piece, n)) return false;
        // A read error returns before commit, as does a failed write above.
        if (std::ferror(in.get())) return false;
    }
    // The commit happens only after the old and the new bytes have both been written.
    return out.write(bytes) && out.commit();
}

int replaceTextFormat(std::string_view templatePath, std::string_view outputPath, const ValueList& values) {
    std::optional<std::vector<TemplateLine>> lines = readTemplateFile(templatePath);
    if (!lines) return 0;
    // The text is appended only when the template could be read.
    return appendToFile(outputPath, expandTextTemplate(*lines, values)) ? 1 : 0;
}

} // namespace vtext
