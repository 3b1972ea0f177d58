/*
 * Turns a name from an output line into the full path of an existing regular file, first as given,
 * then below the project folder.
 */
#include "project/ReferencePath.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace zephyrum {

namespace {

std::string regularFile(const std::string &path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    char full[PATH_MAX];
    // If realpath fails after stat succeeded, the name is returned as given.
    return ::realpath(path.c_str(), full) ? std::string(full) : path;
}

} // namespace

std::string ResolveReferencePath(std::string_view name, const std::string &projectFolder)
{
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    if (name.empty())
        return {};
    const std::string asIs(name);
    if (std::string found = regularFile(asIs); !found.empty())
        return found;
    // An absolute name that is not found is never retried under the project folder.
    if (projectFolder.empty() || asIs.front() == '/')
        return {};
    std::string under = projectFolder;
    if (under.back() != '/')
        under += '/';
    return regularFile(under + asIs);
}

} // namespace zephyrum
