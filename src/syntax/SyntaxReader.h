#pragma once
// Reads one top-level *.syntax file with everything it includes into the language manager. A file
// is read at most once per top-level file, which ends include loops; errors are collected as
// "\"file\" line N.  message", ten at most and then "more...".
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

private:
    bool ReadFile(const std::string &path, CLanguage *current, int depth);
    void AddError(const std::string &path, int line, const std::string &message);

    CLanguageMgr &m_mgr;
    std::vector<std::string> m_read;   // full paths read so far
    std::vector<std::string> m_errors; // at most 10 lines and "more..."
    int m_errorCount = 0;
};

} // namespace zephyrum
