// The files kept from match to match (see filecache.h).
#include "core/filecache.h"

#include "core/module.h"
#include "kwph/archive_view.h"

namespace cv {

// The views from splitLines point into bytes; copying each into a string lets the lines outlive
// bytes.
std::shared_ptr<const TextLines> TextLinesOf(std::string_view bytes) {
    std::vector<std::string_view> lines = plat::splitLines(bytes);
    return std::make_shared<const TextLines>(lines.begin(), lines.end());
}

std::shared_ptr<const TextLines> CachedTextLines(std::string_view path) {
    return Module().Messages.TextFiles.get(path, [](std::string_view p) -> std::shared_ptr<const TextLines> {
        // A file that is missing or over the size limit gives nullptr, which the cache does not
        // keep.
        std::optional<std::string> bytes = plat::readWholeFile(p, kwp::kMaxMessageFileSize);
        return bytes ? TextLinesOf(*bytes) : nullptr;
    });
}

FileCheckRound::FileCheckRound() : round_(Module().Messages.Watch) {}

void BeginMatchFileChecks() {
    MessageSets& m = Module().Messages;
    // Ending the old round before emplacing a new one keeps at most one round open on the watch.
    m.SetUpRound.reset();
    m.SetUpRound.emplace(m.Watch);
}

void EndMatchFileChecks() {
    Module().Messages.SetUpRound.reset();
}

void ClearFileCaches() {
    MessageSets& m = Module().Messages;
    // The round is ended before the caches release their watches.
    m.SetUpRound.reset();
    m.TextFiles.clear();
    m.Archives.clear();
}

} // namespace cv
