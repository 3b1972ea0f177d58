/*
 * Splits a line into candidate names at quotes and angle brackets, and looks each name up as a
 * regular file, first in plain folders and then in colon-separated folder lists. The found files
 * are collected in line order, with duplicates dropped by their resolved path. Filesystem calls
 * use the error-code overloads, so a failing lookup yields an empty result rather than an
 * exception. Caps on the number of tokens tried, on name length and on the number of entries bound
 * the work done for one line.
 */
#include "editor/IncludeFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zephyrum {

namespace {

namespace fs = std::filesystem;

// A hostile line (thousands of quotes) must not make the menu stat thousands of names.
constexpr std::size_t kMaxTokensTried = 64;
// Longer names are refused before any filesystem call is made.
constexpr std::size_t kMaxNameLength = 4096;

// Also strips a trailing carriage return, which a line with CRLF endings keeps.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The regular file at `path`, made absolute and normal; empty when there is none.
std::string regularFile(const fs::path &path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return {};
    // If the path cannot be made absolute, the path as given is normalised instead. Normalising is
    // purely lexical: "/src/./inc/../a.h" becomes "/src/a.h".
    fs::path full = fs::absolute(path, ec);
    return (ec ? path : full).lexically_normal().string();
}

void addList(std::vector<std::string> &lists, const char *variable)
{
    // An unset variable and an empty one both add nothing.
    if (const char *value = std::getenv(variable); value && *value)
        lists.emplace_back(value);
}

} // namespace

// The line #include "a.h" <b.h> gives four pieces: "#include ", "a.h", " " and "b.h". The pieces
// that are not names fail the lookup later; " ", for instance, trims to empty and is refused.
std::vector<std::string> includeTokens(std::string_view line)
{
    std::vector<std::string> tokens;
    // Any quote or bracket ends a piece, so a line naming one file in quotes and another in
    // brackets gives both.
    constexpr std::string_view delimiters = "\"<>";
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(delimiters, at);
        if (at == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(delimiters, at);
        if (end == std::string_view::npos)
            end = line.size();
        tokens.emplace_back(line.substr(at, end - at));
        // When the last piece ran to the line's end, at passes size and the loop stops.
        at = end + 1; // past the delimiter that ended the token
    }
    return tokens;
}

IncludeSearch IncludeSearch::fromEnvironment(std::string documentFolder, std::string projectFolder)
{
    IncludeSearch search;
    search.folders = {std::move(documentFolder), std::move(projectFolder)};
    addList(search.pathLists, "INCLUDE");
    addList(search.pathLists, "CPATH");
    return search;
}

std::string findIncludeFile(std::string_view name, const IncludeSearch &search)
{
    name = trimmed(name);
    // Refuses empty names, names over kMaxNameLength bytes, and names holding a NUL byte.
    if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string_view::npos)
        return {};
    // Joining a folder with an absolute name gives the absolute name itself, so such a name is
    // tried as written.
    const fs::path relative{std::string(name)};
    for (const std::string &folder : search.folders) {
        if (folder.empty())
            continue;
        if (std::string found = regularFile(fs::path(folder) / relative); !found.empty())
            return found;
    }
    for (const std::string &list : search.pathLists) {
        std::size_t at = 0;
        // The test is <= so that the piece after the last colon is still read. Empty pieces, from
        // "::" or from a colon at either end, are skipped: "a::b" tries "a" and then "b".
        while (at <= list.size()) {
            std::size_t end = std::min(list.find(':', at), list.size());
            if (end > at) {
                if (std::string found = regularFile(fs::path(list.substr(at, end - at)) / relative); !found.empty())
                    return found;
            }
            at = end + 1;
        }
    }
    return {};
}

std::vector<IncludeEntry> includeEntries(std::string_view line, const IncludeSearch &search)
{
    std::vector<IncludeEntry> entries;
    std::vector<std::string> tokens = includeTokens(line);
    // Only the first kMaxTokensTried pieces are looked up at all.
    if (tokens.size() > kMaxTokensTried)
        tokens.resize(kMaxTokensTried);
    for (const std::string &token : tokens) {
        std::string path = findIncludeFile(token, search);
        if (path.empty())
            continue;
        auto same = [&path](const IncludeEntry &e) { return e.path == path; };
        // Compares resolved paths, so that "a.h" and "./a.h" found in the same folder give one
        // entry.
        if (std::any_of(entries.begin(), entries.end(), same))
            continue;
        entries.push_back({std::string(trimmed(token)), std::move(path)});
        if (entries.size() == kMaxIncludeEntries)
            break;
    }
    return entries;
}

} // namespace zephyrum
