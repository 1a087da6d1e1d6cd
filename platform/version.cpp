/*
 * Reads the version sidecar of a program file into a key-to-text map converted to CP932 and
 * answers lookups from it; fileOfAddress names the loaded object that holds an address.
 */
#include "platform/version.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/loader.h"
#include "platform/paths.h"

#include <dlfcn.h>

namespace plat {

RcVersion::RcVersion(std::string_view fileName) {
    std::string path;
    if (isAbsolutePath(fileName)) {
        path.assign(fileName);
    } else {
        path = libraryFolder() + mapLibraryName(fileName);
    }
    // A sidecar that is missing, larger than MaxSidecarSize or has no CP932 form leaves the map
    // empty and block_ false.
    auto text = readWholeFile(path + ".ver", MaxSidecarSize);
    if (!text) return;
    auto cp = utf8ToCp932(*text);
    if (!cp) return;
    size_t pos = 0;
    while (pos < cp->size()) {
        size_t end = cp->find('\n', pos);
        if (end == std::string::npos) end = cp->size();
        std::string line = cp->substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        // A line without '=' or with an empty key is skipped; an empty value, as in "Key=", is
        // kept.
        if (eq == std::string::npos || eq == 0) continue;
        // emplace leaves an existing key alone, so the first of duplicate keys wins.
        values_.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    block_ = !values_.empty();
}

int RcVersion::get(const char* key, const char** text) const {
    if (!block_) return 0;
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (text) *text = it->second.c_str();
    return 1;
}

std::string fileOfAddress(const void* address) {
    Dl_info info{};
    // Empty when no loaded object holds the address, it has no file name, or fromOsName gives no
    // form.
    if (!::dladdr(address, &info) || !info.dli_fname) return {};
    return fromOsName(info.dli_fname).value_or(std::string());
}

} // namespace plat
