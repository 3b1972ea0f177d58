#pragma once
// Reads one top-level *.syntax file with everything it includes into the language manager. A file
// is read at most once per top-level file; an include that leads back into a file still being read
// is reported as a cycle. Only regular files of a sane size are read, so a FIFO or a device named
// by a file or an include neither blocks nor eats memory. Errors are collected as
// "\"file\" line N.  message" (the file named as the search or the include line named it), ten at
// most and then "more...".
#include <string>
#include <vector>

namespace zephyrum {

class CLanguage;
class CLanguageMgr;

class CSyntaxReader {
public:
    explicit CSyntaxReader(CLanguageMgr &mgr) : m_mgr(mgr) {}

    // False when the file could not be read. Error lines are appended to the manager's report
    // under a line naming the file.
    bool ReadTopLevel(const std::string &path);

    const std::vector<std::string> &Errors() const { return m_errors; }

    // Language files larger than this are not read.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

private:
    enum class Outcome { Read, AlreadyRead, Cycle, TooDeep, Missing, Unreadable };
    Outcome ReadFile(const std::string &path, const std::string &shownName, CLanguage *current, int depth);
    void AddError(const std::string &path, int line, const std::string &message);
    void AddLine(std::string line);

    CLanguageMgr &m_mgr;
    std::vector<std::string> m_read;   // full paths read so far
    std::vector<std::string> m_open;   // full paths of the files being read, outermost first
    std::string m_reason;              // why the last Unreadable file could not be read
    std::vector<std::string> m_errors; // at most 10 lines and "more..."
    int m_errorCount = 0;
};

} // namespace zephyrum
