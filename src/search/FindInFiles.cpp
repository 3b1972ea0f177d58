#include "search/FindInFiles.h"

#include "base/ElapsedTime.h"
#include "base/Numbers.h"
#include "search/PlainSearch.h"
#include "search/Regex.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zephyrum {

namespace {

constexpr std::size_t kBlockSize = 1 << 20;     // bytes read and searched at a time
constexpr std::size_t kFlushBytes = 64 * 1024;  // result text handed over at a time
constexpr auto kFlushInterval = std::chrono::milliseconds(40);

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The number of line feeds in [from, to), sixteen bytes at a time: each lane of `lanes` counts
// the feeds it saw, and is added up before it can overflow.
std::size_t countLines(const char *from, const char *to)
{
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    std::size_t n = 0;
    while (to - from >= 16) {
        Bytes16 lanes{};
        for (int round = 0; round < 255 && to - from >= 16; ++round, from += 16) {
            Bytes16 v;
            std::memcpy(&v, from, 16);
            lanes -= reinterpret_cast<Bytes16>(v == '\n'); // a match is all ones: minus one adds one
        }
        for (int i = 0; i < 16; ++i)
            n += lanes[i];
    }
    for (; from < to; ++from)
        n += *from == '\n';
    return n;
}

class Searcher {
public:
    Searcher(const FindInFilesRequest &request, const FindSink &sink, const std::atomic<bool> &stop)
        : m_request(request), m_sink(sink), m_stop(stop),
          m_line(findInFilesPattern(request), request.matchCase ? 0 : PCRE_CASELESS),
          m_block(findInFilesPattern(request), (request.matchCase ? 0 : PCRE_CASELESS) | PCRE_MULTILINE),
          // A literal ASCII text matches the same bytes whether the file is read as UTF-8 or not.
          m_bytesOnly(!request.regex && isAscii(request.findText)),
          // A literal text matched with its case needs no pattern engine at all.
          m_literal(!request.regex && request.matchCase && !request.wholeWord && !request.findText.empty() &&
                    request.findText.find('\n') == std::string::npos),
          m_plain(request.findText, false),
          m_lastFlush(std::chrono::steady_clock::now())
    {
        m_buffer.resize(kBlockSize);
    }

    bool patternOk() const { return m_line.IsValid(RegexText::Bytes) && m_block.IsValid(RegexText::Bytes); }
    std::string patternError() const { return m_line.ErrorMessage(RegexText::Bytes); }

    // Searches one folder (absolute path without a trailing slash) and, when asked, those below it.
    void searchFolder(const std::string &path)
    {
        if (stopped())
            return;
        DIR *dir = opendir(path.empty() ? "/" : path.c_str());
        if (!dir) {
            problem(strprintf("Couldn't read folder '%s' (%s), so skipping...\n", path.c_str(), std::strerror(errno)));
            return;
        }
        struct stat st{};
        if (fstat(dirfd(dir), &st) == 0 && !m_visited.insert({st.st_dev, st.st_ino}).second) {
            closedir(dir); // reached again through a link: a loop, or a folder already searched
            return;
        }
        struct Entry {
            std::string name;
            unsigned char type;
        };
        std::vector<Entry> entries;
        while (dirent *e = readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            entries.push_back({e->d_name, e->d_type});
        }
        // Files are opened relative to the folder, which saves the kernel walking the whole path
        // again for each; the folder is closed before going deeper, so the depth costs no descriptors.
        const int dirFd = dirfd(dir);

        std::vector<bool> done(entries.size(), false);
        std::vector<std::size_t> subfolders;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (isFolder(dirFd, entries[i].name, entries[i].type))
                subfolders.push_back(i), done[i] = true;
        }
        for (const std::string &spec : m_specs) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (done[i] || fnmatch(spec.c_str(), entries[i].name.c_str(), 0) != 0)
                    continue;
                done[i] = true;
                searchFile(dirFd, path, entries[i].name);
                if (stopped()) {
                    closedir(dir);
                    return;
                }
            }
        }
        closedir(dir);
        if (!m_request.subfolders)
            return;
        for (std::size_t i : subfolders) {
            searchFolder(path + "/" + entries[i].name);
            if (stopped())
                return;
        }
    }

    // Each main folder is walked afresh; within one walk no folder is entered twice.
    void beginWalk() { m_visited.clear(); }

    void setSpecs(std::vector<std::string> specs)
    {
        for (std::string &s : specs) {
            if (s == "*.*")
                s = "*"; // as on other systems: every file, with or without a dot
        }
        m_specs = std::move(specs);
    }

    void flush()
    {
        if (!m_out.empty())
            m_sink(FindOutput::Result, m_out);
        m_out.clear();
        m_lastFlush = std::chrono::steady_clock::now();
    }

    void emit(FindOutput kind, const std::string &text)
    {
        flush();
        m_sink(kind, text);
    }

    void problem(const std::string &text)
    {
        ++m_problems;
        emit(FindOutput::Problem, text);
    }

    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }
    std::int64_t count() const { return m_count; }
    int problems() const { return m_problems; }

private:
    static bool isFolder(int dirFd, const std::string &name, unsigned char type)
    {
        if (type == DT_DIR)
            return true;
        if (type != DT_LNK && type != DT_UNKNOWN)
            return false;
        struct stat st{};
        return fstatat(dirFd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
    }

    void searchFile(int dirFd, const std::string &folder, const std::string &name)
    {
        // The result lines' prefix doubles as the path in messages: no text is built per file.
        m_prefix.assign(folder);
        m_prefix += '/';
        m_prefix += name;
        int fd = openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENOENT) // a file that vanished since the folder was listed is no news
                problem(strprintf("Couldn't read file '%s' (%s)\n", m_prefix.c_str(), std::strerror(errno)));
            return;
        }
        struct stat st{};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // fifos, devices: never block on them
            close(fd);
            return;
        }
        const std::size_t pathSize = m_prefix.size();
        m_prefix += " (";
        std::size_t kept = 0;  // bytes of an unfinished line carried from the last block
        std::size_t total = 0; // bytes read so far
        int lineNo = 1;        // the line at the start of the buffer
        bool eof = false;
        while (!eof && !stopped()) {
            if (kept == m_buffer.size())
                m_buffer.resize(m_buffer.size() * 2); // one line longer than a block
            ssize_t got = read(fd, m_buffer.data() + kept, m_buffer.size() - kept);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                problem(strprintf("Couldn't read file '%s' (%s)\n", m_prefix.substr(0, pathSize).c_str(),
                                  std::strerror(errno)));
                break;
            }
            total += static_cast<std::size_t>(got);
            // Having read as much as the file held when opened, take it as ended rather than
            // asking once more for nothing (most files fit one block). Files that report no
            // size (those of the kernel) are read to the end.
            eof = got == 0 || (st.st_size > 0 && total >= static_cast<std::size_t>(st.st_size));
            const std::size_t filled = kept + static_cast<std::size_t>(got);
            std::size_t end = filled; // whole lines only, unless the file has ended
            if (!eof) {
                const void *nl = memrchr(m_buffer.data(), '\n', filled);
                if (!nl) {
                    kept = filled;
                    continue;
                }
                end = static_cast<const char *>(nl) - m_buffer.data() + 1;
            }
            lineNo = searchBlock(std::string_view(m_buffer.data(), end), lineNo, !eof);
            kept = filled - end;
            std::memmove(m_buffer.data(), m_buffer.data() + end, kept);
        }
        close(fd);
        if (m_out.size() >= kFlushBytes ||
            (!m_out.empty() && std::chrono::steady_clock::now() - m_lastFlush >= kFlushInterval))
            flush();
    }

    // Searches whole lines at once; returns the number of the line after the block (when `more`
    // blocks follow: the last block's lines need no counting).
    int searchBlock(std::string_view block, int lineNo, bool more)
    {
        if (block.empty())
            return lineNo;
        const RegexText kind = m_bytesOnly || !IsValidUtf8(block) ? RegexText::Bytes : RegexText::Utf8;
        const char *base = block.data();
        std::size_t counted = 0; // line numbers are known up to this offset
        std::size_t from = 0;
        while (from < block.size() && !stopped()) {
            int ms = 0, me = 0;
            if (m_literal) {
                // The rarest byte of the text is looked for with memchr, the rest compared only there.
                std::size_t start = 0, end = 0;
                if (!m_plain.findForward(block, from, block.size(), start, end))
                    break;
                ms = static_cast<int>(start);
                me = static_cast<int>(end);
            } else if (!m_block.Find(block, from, 0, kind, nullptr, &ms, &me)) {
                break;
            }
            const std::size_t pos = static_cast<std::size_t>(ms);
            const void *prev = pos > 0 ? memrchr(base, '\n', pos) : nullptr;
            const std::size_t lineStart = prev ? static_cast<const char *>(prev) - base + 1 : 0;
            const void *next = std::memchr(base + pos, '\n', block.size() - pos);
            const std::size_t lineEnd = next ? static_cast<const char *>(next) - base : block.size();
            std::string_view line(base + lineStart, lineEnd - lineStart);
            // A match that runs on into the next line only counts when the line matches alone.
            if (static_cast<std::size_t>(me) <= lineEnd || m_line.Find(line, 0, 0, kind, nullptr, nullptr, nullptr)) {
                lineNo += static_cast<int>(countLines(base + counted, base + lineStart));
                counted = lineStart;
                if (!line.empty() && line.back() == '\r')
                    line.remove_suffix(1);
                m_out += m_prefix;
                m_out += std::to_string(lineNo);
                m_out += "): ";
                m_out += line;
                m_out += '\n';
                ++m_count;
            }
            from = lineEnd + 1;
        }
        return more ? lineNo + static_cast<int>(countLines(base + counted, base + block.size())) : lineNo;
    }

    const FindInFilesRequest &m_request;
    const FindSink &m_sink;
    const std::atomic<bool> &m_stop;
    CRegexPattern m_line;
    CRegexPattern m_block;
    bool m_bytesOnly;
    bool m_literal;
    CPlainMatcher m_plain;
    std::vector<std::string> m_specs;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    std::vector<char> m_buffer;
    std::string m_prefix;
    std::string m_out;
    std::chrono::steady_clock::time_point m_lastFlush;
    std::int64_t m_count = 0;
    int m_problems = 0;
};

// `folder` made absolute against `start`, without "." pieces or a trailing slash.
std::string absoluteFolder(const std::string &folder, const std::string &start)
{
    std::string path = !folder.empty() && folder[0] == '/' ? folder : start + "/" + folder;
    std::string out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        std::string_view piece(path.data() + i, j - i);
        if (!piece.empty() && piece != ".") {
            out += '/';
            out += piece;
        }
        i = j + 1;
    }
    return out;
}

} // namespace

std::vector<std::string> splitFileSpecs(std::string_view text)
{
    std::vector<std::string> specs;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t j = text.find_first_of(";,", i);
        if (j == std::string_view::npos)
            j = text.size();
        if (j > i)
            specs.emplace_back(text.substr(i, j - i));
        i = j + 1;
    }
    return specs;
}

std::string findInFilesPattern(const FindInFilesRequest &request)
{
    std::string pattern = request.regex ? request.findText : QuoteLiteral(request.findText);
    if (request.wholeWord)
        pattern = WholeWordPattern(pattern);
    return pattern;
}

FindInFilesResult runFindInFiles(const FindInFilesRequest &request, const FindSink &sink,
                                 const std::atomic<bool> &stop, const std::string &startFolder)
{
    const auto started = std::chrono::steady_clock::now();
    FindInFilesResult result;
    Searcher searcher(request, sink, stop);
    if (!searcher.patternOk()) {
        result.badPattern = true;
        sink(FindOutput::Problem, strprintf("Bad regular expression '%s': %s\n", request.findText.c_str(),
                                            searcher.patternError().c_str()));
        return result;
    }
    searcher.setSpecs(request.fileSpecs.empty() ? std::vector<std::string>{"*"} : request.fileSpecs);
    std::string start = startFolder;
    if (start.empty()) {
        char *cwd = getcwd(nullptr, 0);
        start = cwd ? cwd : "/";
        std::free(cwd);
    }
    for (const std::string &folder : request.folders) {
        if (searcher.stopped())
            break;
        if (folder.empty())
            continue; // an empty entry in the list is not a folder to search
        const std::string path = absoluteFolder(folder, start);
        struct stat st{};
        if (stat(path.empty() ? "/" : path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            searcher.emit(FindOutput::Progress, strprintf("Couldn't find folder '%s', so skipping...\n", folder.c_str()));
            continue;
        }
        searcher.emit(FindOutput::Progress, strprintf("Searching '%s'...\n", folder.c_str()));
        searcher.beginWalk();
        searcher.searchFolder(path);
    }
    searcher.flush();
    result.count = searcher.count();
    result.problems = searcher.problems();
    result.stopped = searcher.stopped();
    if (result.stopped) {
        sink(FindOutput::Count, "Stopped\n");
        return result;
    }
    if (result.count > 0)
        sink(FindOutput::Count, strprintf("%lld occurances of '%s' found\n", static_cast<long long>(result.count),
                                          request.findText.c_str()));
    else
        sink(FindOutput::Count, strprintf("Cound find '%s'\n", request.findText.c_str()));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    sink(FindOutput::Progress, strprintf("Finished (took %s)\n", elapsedText(seconds.count()).c_str()));
    return result;
}

} // namespace zephyrum
