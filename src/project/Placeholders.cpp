/*
 * Expands %-placeholders in command arguments by splitting the document, project or current-folder
 * path on demand. ExpandPlaceholders makes a single scan and asks placeholderValue for each letter
 * after a '%'. The upper-case project letters are mapped onto the lower-case document letters, and
 * both go through partOf and splitPath. The menu table offers the same letters for a picker.
 */
#include "project/Placeholders.h"

#include <array>

namespace zephyrum {

namespace {

constexpr std::array<PlaceholderMenuItem, 9> kMenuItems{{
    {"File path", "%p"},
    {"File folder", "%f"},
    {"File name", "%n"},
    {"File extension", "%e"},
    {"Project path", "%P"},
    {"Project folder", "%F"},
    {"Project name", "%N"},
    {"Project extension", "%E"},
    {"Current folder", "%c"},
}};

// A path split into folder (with its trailing slash), name and extension (with its dot). A leading
// dot belongs to the name: ".profile" has no extension.
struct PathParts {
    std::string folder, name, extension;
};

// For example "/src/a.tar.gz" gives folder "/src/", name "a.tar" and extension ".gz", while
// "Makefile" gives only a name.
PathParts splitPath(std::string_view path)
{
    PathParts parts;
    const std::size_t slash = path.find_last_of('/');
    std::string_view file = path;
    if (slash != std::string_view::npos) {
        parts.folder.assign(path.substr(0, slash + 1));
        file = path.substr(slash + 1);
    }
    const std::size_t dot = file.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        parts.name.assign(file);
    } else {
        parts.name.assign(file.substr(0, dot));
        parts.extension.assign(file.substr(dot));
    }
    return parts;
}

std::string partOf(const std::string &path, char part)
{
    // An empty path yields empty for every part, so the caller leaves the placeholder as typed.
    if (path.empty())
        return {};
    if (part == 'p')
        return path;
    const PathParts parts = splitPath(path);
    switch (part) {
    case 'n': return parts.name;
    case 'e': return parts.extension;
    case 'f': return parts.folder;
    default: return {};
    }
}

} // namespace

std::string placeholderValue(char letter, const PlaceholderContext &context)
{
    switch (letter) {
    case 'p':
    case 'n':
    case 'e':
    case 'f':
        return partOf(context.documentPath, letter);
    case 'P':
    case 'N':
    case 'E':
    case 'F':
        // 'N' - 'A' + 'a' is 'n', so each project letter reuses the matching document case on the
        // project path.
        return partOf(context.projectPath, static_cast<char>(letter - 'A' + 'a'));
    case 'c':
        // "/home" becomes "/home/" and "/" stays "/". An empty folder stays empty, so "%c" is left
        // as typed.
        if (context.currentFolder.empty() || context.currentFolder.back() == '/')
            return context.currentFolder;
        return context.currentFolder + '/';
    default:
        return {};
    }
}

std::string ExpandPlaceholders(std::string_view text, const PlaceholderContext &context)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t percent = text.find('%', i);
        // A '%' that is the last character has no letter after it and is copied unchanged.
        if (percent == std::string_view::npos || percent + 1 >= text.size()) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, percent - i));
        const std::string value = placeholderValue(text[percent + 1], context);
        // An empty value keeps the '%' and resumes at the very next character. So "%%n" with a
        // document name "a" gives "%a": the first '%' stays, and the second '%' with 'n' expands.
        if (value.empty()) {
            out += '%';
            i = percent + 1;
        } else {
            out += value;
            i = percent + 2;
        }
    }
    return out;
}

std::span<const PlaceholderMenuItem> placeholderMenuItems()
{
    return kMenuItems;
}

} // namespace zephyrum
