/*
 * Finds the executable behind a command and tells window programs from console ones. FindProgram()
 * resolves a name containing a slash against `folder` or the current folder, and any other name
 * through the PATH list; needsWindowSystem() opens the result and, for a 32- or 64-bit ELF file,
 * reads the DT_NEEDED names of its dynamic sections and matches them against window-toolkit
 * library prefixes. A file that is not ELF, or cannot be read, counts as a console program.
 */
#include "runner/ProgramSearch.h"

#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zephyrum {

namespace {

bool isExecutableFile(const std::string &path)
{
    struct stat st{};
    // A regular file the process may execute; a directory with the x bit does not count.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string_view trimmed(std::string_view text)
{
    const char *space = " \t\r\n\f\v";
    std::size_t b = text.find_first_not_of(space);
    if (b == std::string_view::npos)
        return {};
    return text.substr(b, text.find_last_not_of(space) - b + 1);
}

bool readAt(int fd, void *into, std::size_t size, std::uint64_t offset)
{
    return pread(fd, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

bool isWindowLibrary(std::string_view name)
{
    static const char *const kPrefixes[] = {"libX11.",    "libxcb.",    "libwayland-client.", "libgtk-",
                                            "libgdk-",    "libQt5Gui.", "libQt6Gui.",         "libQtGui.",
                                            "libSDL2-",   "libSDL3.",   "libGL.",             "libEGL.",
                                            "libfltk.",   "libwx_gtk"};
    for (const char *prefix : kPrefixes) {
        // Prefix match: "libX11.so.6" matches "libX11.".
        if (name.substr(0, std::strlen(prefix)) == prefix)
            return true;
    }
    return false;
}

// The DT_NEEDED entries of an ELF file of either class, read through its section headers.
template <typename Ehdr, typename Shdr, typename Dyn>
bool needsWindow(int fd)
{
    Ehdr eh{};
    // Section headers of another size, none at all, or more than 4096 make the file count as not
    // needing a window.
    if (!readAt(fd, &eh, sizeof eh, 0) || eh.e_shentsize != sizeof(Shdr) || eh.e_shnum == 0 || eh.e_shnum > 4096)
        return false;
    std::vector<Shdr> sections(eh.e_shnum);
    if (!readAt(fd, sections.data(), sizeof(Shdr) * sections.size(), eh.e_shoff))
        return false;
    for (const Shdr &sh : sections) {
        // A dynamic section over 1 MiB or with an out-of-range string table link is skipped; a
        // string table over 16 MiB ends the search with false.
        if (sh.sh_type != SHT_DYNAMIC || sh.sh_link >= sections.size() || sh.sh_size > (1u << 20))
            continue;
        const Shdr &strtab = sections[sh.sh_link];
        if (strtab.sh_size > (16u << 20))
            return false;
        std::vector<Dyn> dyn(sh.sh_size / sizeof(Dyn));
        // The std::string keeps its own terminator after the last byte, so a name at the very end
        // of the table still ends for isWindowLibrary.
        std::string strings(strtab.sh_size, '\0');
        if (!readAt(fd, dyn.data(), dyn.size() * sizeof(Dyn), sh.sh_offset) ||
            !readAt(fd, strings.data(), strings.size(), strtab.sh_offset))
            return false;
        for (const Dyn &d : dyn) {
            if (d.d_tag == DT_NULL)
                break;
            // Only direct dependencies are seen; a library needed through another library is not
            // looked at.
            if (d.d_tag == DT_NEEDED && d.d_un.d_val < strings.size() &&
                isWindowLibrary(strings.c_str() + d.d_un.d_val))
                return true;
        }
    }
    return false;
}

} // namespace

std::string FindProgram(std::string_view command, const char *path, const std::string &folder)
{
    const std::string name(trimmed(command));
    if (name.empty())
        return std::string();
    if (name.find('/') != std::string::npos) {
        std::string full = name;
        // A relative name such as bin/tool is taken from `folder`, or from the editor's current
        // folder when `folder` is empty.
        if (name[0] != '/') {
            std::string base = folder;
            if (base.empty()) {
                char *cwd = getcwd(nullptr, 0);
                base = cwd ? cwd : "";
                std::free(cwd);
            }
            full = base + "/" + name;
        }
        return isExecutableFile(full) ? full : std::string();
    }
    const char *list = path ? path : std::getenv("PATH");
    // With no PATH at all, this default list is searched.
    std::string_view dirs = list ? list : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty())
            continue; // "a::b" still searches b
        std::string candidate(dir);
        // An entry such as "bin" stays relative and resolves against the process's current folder,
        // not `folder`.
        if (candidate.back() != '/')
            candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::string();
}

bool canEnterFolder(const std::string &folder)
{
    struct stat st{};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(folder.c_str(), X_OK) == 0;
}

bool needsWindowSystem(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char ident[EI_NIDENT] = {};
    bool result = false;
    if (readAt(fd, ident, sizeof ident, 0) && std::memcmp(ident, ELFMAG, SELFMAG) == 0) {
        if (ident[EI_CLASS] == ELFCLASS64)
            result = needsWindow<Elf64_Ehdr, Elf64_Shdr, Elf64_Dyn>(fd);
        else if (ident[EI_CLASS] == ELFCLASS32)
            result = needsWindow<Elf32_Ehdr, Elf32_Shdr, Elf32_Dyn>(fd);
    }
    close(fd);
    return result;
}

bool IsConsoleProgram(std::string_view command, const char *path, const std::string &folder)
{
    const std::string found = FindProgram(command, path, folder);
    return !found.empty() && !needsWindowSystem(found);
}

} // namespace zephyrum
