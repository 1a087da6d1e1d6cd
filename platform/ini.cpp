/*
 * Parses ini text into a map from each upper-cased section name to a map of its upper-cased keys
 * and trimmed values, and answers lookups from those maps. The file constructor and fromText both
 * fill the maps through parse and set loaded_. Every lookup upper-cases the name it is given with
 * the same helper parse used, so stored and requested names match. The typed readers go through
 * find and return the caller's default on any miss.
 */
#include "platform/ini.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>

namespace plat {

namespace {

std::string upper(std::string_view s) {
    return upperCaseKey(s);
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

// loaded_ stays false when the file could not be read, so callers can tell an unreadable file from
// an empty one.
IniFile::IniFile(std::string_view path) {
    if (auto text = readWholeFile(path, MaxFileSize)) {
        parse(*text);
        loaded_ = true;
    }
}

IniFile IniFile::fromText(std::string_view text) {
    IniFile f;
    f.parse(text);
    f.loaded_ = true;
    return f;
}

void IniFile::parse(std::string_view text) {
    Entries* cur = nullptr;
    for (std::string_view line : splitLines(text)) {
        line = trimBlanks(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            std::string name = upper(
                trimBlanks(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            cur = &sections_[name]; // a repeated section keeps adding; first keys still win
            continue;
        }
        size_t eq = line.find('=');
        // Key lines before any section header are dropped.
        if (!cur || eq == std::string_view::npos) continue;
        std::string key = upper(trimBlanks(line.substr(0, eq)));
        std::string_view value = trimBlanks(line.substr(eq + 1));
        // Only a matching pair is stripped: `"a b"` gives `a b`, while a lone `"` stays as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // try_emplace keeps the first value given for a key, even across repeated sections.
        cur->try_emplace(std::move(key), value);
    }
}

const std::string* IniFile::find(std::string_view name, std::string_view key) const {
    const Entries* s = section(name);
    if (!s) return nullptr;
    auto k = s->find(upper(key));
    return k == s->end() ? nullptr : &k->second;
}

const IniFile::Entries* IniFile::section(std::string_view name) const {
    auto s = sections_.find(upper(name));
    return s == sections_.end() ? nullptr : &s->second;
}

bool IniFile::hasSection(std::string_view section) const {
    return sections_.count(upper(section)) != 0;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    const std::string* v = find(section, key);
    return v ? *v : std::string(def);
}

int32_t IniFile::readInteger(std::string_view section, std::string_view key, int32_t def) const {
    const std::string* v = find(section, key);
    if (!v || v->empty()) return def;
    errno = 0;
    char* end = nullptr;
    // "0x" alone is read as decimal and fails at 'x', giving def.
    bool hex = v->size() > 2 && (*v)[0] == '0' && ((*v)[1] == 'x' || (*v)[1] == 'X');
    long long n = hex ? std::strtoll(v->c_str() + 2, &end, 16) : std::strtoll(v->c_str(), &end, 10);
    // The whole text must parse and fit int32_t: "12abc" gives def, and "0xFFFFFFFF" (4294967295)
    // is above INT32_MAX, so it also gives def.
    if (errno || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return def;
    return static_cast<int32_t>(n);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    // Any nonzero integer is true; text such as "yes" is not an integer and gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

} // namespace plat
