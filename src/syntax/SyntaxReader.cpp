#include "syntax/SyntaxReader.h"

#include "base/Numbers.h"
#include "syntax/Language.h"
#include "syntax/LanguageMgr.h"
#include "syntax/SyntaxText.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zephyrum {

using namespace syntaxtext;
namespace fs = std::filesystem;

namespace {

constexpr int kMaxErrorLines = 10;
constexpr int kMaxIncludeDepth = 64;

std::string fullPath(const std::string &path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec)
        p = fs::absolute(fs::path(path), ec).lexically_normal();
    return p.string();
}

// The file read as a text file: line ends of CR LF or LF, nothing after an end-of-file mark.
bool readLines(const std::string &path, std::vector<std::string> &lines)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    std::size_t eof = text.find('\x1A');
    if (eof != std::string::npos)
        text.resize(eof);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t stop = end;
        while (stop > start && text[stop - 1] == '\r')
            --stop;
        lines.emplace_back(text, start, stop - start);
        start = end + 1;
    }
    return true;
}

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && IsSpace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && IsSpace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The file name of an include line: the text after the keyword split at double quotes, the first
// piece that is not empty after leading white space.
std::string includeName(std::string_view rest)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t q = rest.find('"', start);
        pieces.push_back(rest.substr(start, q == std::string_view::npos ? std::string_view::npos : q - start));
        if (q == std::string_view::npos)
            break;
        start = q + 1;
    }
    std::string_view name = trimLeft(pieces[0]);
    if (name.empty() && pieces.size() > 1)
        name = pieces[1];
    std::string out(trimRight(name));
    // Files written for other systems name folders with backslashes.
    for (char &c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

} // namespace

void CSyntaxReader::AddError(const std::string &path, int line, const std::string &message)
{
    ++m_errorCount;
    if (m_errorCount <= kMaxErrorLines)
        m_errors.push_back(zephyrum::strprintf("\"%s\" line %d.  %s", path.c_str(), line, message.c_str()));
    else if (m_errorCount == kMaxErrorLines + 1)
        m_errors.push_back("more...");
}

bool CSyntaxReader::ReadTopLevel(const std::string &path)
{
    bool ok = ReadFile(path, nullptr, 0);
    if (!m_errors.empty()) {
        std::string block = zephyrum::strprintf("%s:\n", path.c_str());
        for (std::size_t i = 0; i < m_errors.size(); ++i) {
            if (i > 0)
                block += '\n';
            block += m_errors[i];
        }
        m_mgr.AppendReport(block);
    }
    return ok;
}

bool CSyntaxReader::ReadFile(const std::string &path, CLanguage *current, int depth)
{
    std::string full = fullPath(path);
    for (const std::string &done : m_read) {
        if (done == full)
            return false;
    }
    if (depth > kMaxIncludeDepth)
        return false;
    m_read.push_back(full);
    std::vector<std::string> lines;
    if (!readLines(full, lines))
        return false;
    const fs::path folder = fs::path(full).parent_path();

    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n) + 1;
        std::string_view line = trimLeft(lines[n]);
        if (line.empty() || line.front() == '!')
            continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            current = nullptr;
            if (close == std::string_view::npos) {
                AddError(path, lineNo, zephyrum::strprintf("Missing ']' in language header \"%s\" - ignored",
                                                           std::string(line).c_str()));
                continue;
            }
            std::string name(line.substr(1, close - 1));
            current = m_mgr.AddLanguage(name);
            if (!current)
                AddError(path, lineNo,
                         zephyrum::strprintf("Duplicate '%s' language sections found - ignored", name.c_str()));
            continue;
        }
        std::size_t tokenEnd = 0;
        while (tokenEnd < line.size() && !IsBlank(static_cast<unsigned char>(line[tokenEnd])))
            ++tokenEnd;
        std::string_view keyword = line.substr(0, tokenEnd);
        std::string_view rest = line.substr(tokenEnd);
        if (EqualsNoCase(keyword, "#include")) {
            std::string name = includeName(rest);
            fs::path target(name);
            if (target.is_relative())
                target = folder / target;
            if (name.empty() || !ReadFile(target.string(), current, depth + 1))
                AddError(path, lineNo, zephyrum::strprintf("Can't find \"%s\"", name.c_str()));
            continue;
        }
        if (!current)
            continue;
        std::string error = current->Define(keyword, rest);
        if (!error.empty())
            AddError(path, lineNo, error);
    }
    return true;
}

} // namespace zephyrum
