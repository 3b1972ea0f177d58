/*
 * Builds the ordered, duplicate-free list of extensions for Open Associated File. The language's
 * own extensions come first, each given a leading dot. Then come the C-family partners of the
 * file's extension: sources for a header, headers for a source. A set of lower-case forms, seeded
 * with the file's own extension, filters every candidate, so the result never offers the file's
 * own kind or the same extension twice in different case.
 */
#include "app/AssociatedFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>

namespace zephyrum {

namespace {

constexpr std::array<std::string_view, 6> kSources = {".c", ".cpp", ".cxx", ".cc", ".c++", ".cp"};
constexpr std::array<std::string_view, 5> kHeaders = {".h", ".hpp", ".hxx", ".hh", ".h++"};

std::string lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <std::size_t N>
bool isOneOf(const std::string &ext, const std::array<std::string_view, N> &list)
{
    return std::find(list.begin(), list.end(), ext) != list.end();
}

} // namespace

std::vector<std::string> associatedExtensions(const std::string &own,
                                              const std::vector<std::string> &languageExtensions)
{
    const std::string ownLower = lower(own);
    std::vector<std::string> out;
    std::set<std::string> seen = {ownLower}; // lower-case forms already listed, and the file's own
    const auto add = [&](std::string ext) {
        if (ext.empty())
            return;
        if (ext.front() != '.')
            ext.insert(ext.begin(), '.');
        if (seen.insert(lower(ext)).second)
            out.push_back(std::move(ext));
    };
    for (const std::string &ext : languageExtensions)
        add(ext);
    // Example: own ".C" lowers to ".c", which is a source, so the five header extensions follow
    // the language's own.
    if (isOneOf(ownLower, kSources))
        for (std::string_view ext : kHeaders)
            add(std::string(ext));
    else if (isOneOf(ownLower, kHeaders))
        for (std::string_view ext : kSources)
            add(std::string(ext));
    return out;
}

} // namespace zephyrum
