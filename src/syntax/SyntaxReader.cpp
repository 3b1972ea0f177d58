/*
 * Reads one top-level language file and, recursively, the files it includes into the language
 * manager. Each file is split into lines. A "[name]" line opens a language section through the
 * manager. A "#include" line recurses into ReadFile with the current section and one more level of
 * depth. Any other line is handed, as keyword and rest, to the current language's Define. Two path
 * lists are kept: m_open (the files still being read) catches cycles, and m_read makes each file
 * read once. Errors pass through AddError and AddLine, and ReadTopLevel hands them to the manager
 * as one block.
 */
#include "syntax/SyntaxReader.h"

#include "base/FileBytes.h"
#include "base/Numbers.h"
#include "syntax/Language.h"
#include "syntax/LanguageMgr.h"
#include "syntax/SyntaxText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zephyrum {

using namespace syntaxtext;
namespace fs = std::filesystem;

namespace {

// Error lines kept before the single "more..." line; later errors are only counted.
constexpr int kMaxErrorLines = 10;
constexpr int kMaxIncludeDepth = 64;

// The absolute path with symlinks and ".." resolved where the file exists, so that two spellings
// of one file compare equal in m_open and m_read. When that fails, the absolute path is only
// normalised lexically.
std::string fullPath(const std::string &path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec)
        p = fs::absolute(fs::path(path), ec).lexically_normal();
    return p.string();
}

// The bytes read as a text file: line ends of CR LF or LF, nothing after an end-of-file mark.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    // Everything from the first 0x1A byte on is dropped.
    std::size_t eof = text.find('\x1A');
    if (eof != std::string_view::npos)
        text = text.substr(0, eof);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t stop = end;
        // Every trailing CR is taken off, so "a\r\r\nb" gives "a" and "b". A final '\n' adds no
        // empty line, because the loop stops once start reaches the end.
        while (stop > start && text[stop - 1] == '\r')
            --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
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
    // For ` "lang/c.syntax"` the pieces are " ", "lang/c.syntax" and "". The first is empty once
    // trimmed, so the second is taken. For ` c.syntax` the only piece is used.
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

void CSyntaxReader::AddLine(std::string line)
{
    // The count goes up for every error, so exactly one "more..." is added, at the eleventh.
    ++m_errorCount;
    if (m_errorCount <= kMaxErrorLines)
        m_errors.push_back(std::move(line));
    else if (m_errorCount == kMaxErrorLines + 1)
        m_errors.push_back("more...");
}

void CSyntaxReader::AddError(const std::string &path, int line, const std::string &message)
{
    AddLine(zephyrum::strprintf("\"%s\" line %d.  %s", path.c_str(), line, message.c_str()));
}

bool CSyntaxReader::ReadTopLevel(const std::string &path)
{
    // No current language at the top, and depth 0. The file is shown under the name it was given.
    const Outcome outcome = ReadFile(path, path, nullptr, 0);
    // A file that is not there is passed over in silence; one that is there but is no readable
    // language file (a FIFO, a device, a huge file) is worth a line.
    if (outcome == Outcome::Unreadable)
        AddLine(zephyrum::strprintf("Can't read \"%s\": %s", path.c_str(), m_reason.c_str()));
    // The block is "path:" followed by one error per line, with no newline at the end.
    if (!m_errors.empty()) {
        std::string block = zephyrum::strprintf("%s:\n", path.c_str());
        for (std::size_t i = 0; i < m_errors.size(); ++i) {
            if (i > 0)
                block += '\n';
            block += m_errors[i];
        }
        m_mgr.AppendReport(block);
    }
    return outcome == Outcome::Read;
}

CSyntaxReader::Outcome CSyntaxReader::ReadFile(const std::string &path, const std::string &shownName,
                                               CLanguage *current, int depth)
{
    std::string full = fullPath(path);
    // Checked before m_read. A file still open is also in m_read, so the other order would report
    // a cycle as AlreadyRead.
    if (std::find(m_open.begin(), m_open.end(), full) != m_open.end())
        return Outcome::Cycle;
    if (std::find(m_read.begin(), m_read.end(), full) != m_read.end())
        return Outcome::AlreadyRead;
    if (depth > kMaxIncludeDepth)
        return Outcome::TooDeep;
    // Recorded before reading, so a file that fails to read is not tried again later by this
    // reader.
    m_read.push_back(full);
    CFileBytes bytes;
    if (!readRegularFile(full, kMaxFileSize, bytes, m_reason)) {
        std::error_code ec;
        // symlink_status counts a dangling link as existing, so it is Unreadable rather than
        // Missing.
        return fs::exists(fs::symlink_status(full, ec)) ? Outcome::Unreadable : Outcome::Missing;
    }
    const std::vector<std::string> lines = splitLines(std::string_view(bytes.data.get(), bytes.size));
    // Frees the file's buffer before nested includes are read.
    bytes = {};
    const fs::path folder = fs::path(full).parent_path();
    // Pushed only once the file was read; popped at the end of the loop.
    m_open.push_back(full);

    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n) + 1;
        std::string_view line = trimLeft(lines[n]);
        if (line.empty() || line.front() == '!')
            continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // Reset before any check, so the lines after a bad or duplicate header belong to no
            // language until the next good header.
            current = nullptr;
            if (close == std::string_view::npos) {
                AddError(shownName, lineNo,
                         zephyrum::strprintf("Missing ']' in language header \"%s\" - ignored",
                                             ClipForReport(line).c_str()));
                continue;
            }
            // The name is the text between '[' and the first ']'; anything after the ']' is
            // ignored.
            std::string name(line.substr(1, close - 1));
            // A null result marks a duplicate section, whose lines are then skipped.
            current = m_mgr.AddLanguage(name);
            if (!current)
                AddError(shownName, lineNo,
                         zephyrum::strprintf("Duplicate '%s' language sections found - ignored",
                                             ClipForReport(name).c_str()));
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
            // A relative include is resolved against the including file's folder, not the working
            // directory.
            if (target.is_relative())
                target = folder / target;
            const Outcome outcome =
                name.empty() ? Outcome::Missing : ReadFile(target.string(), name, current, depth + 1);
            if (outcome == Outcome::Cycle)
                AddError(shownName, lineNo, "include cycle");
            else if (outcome == Outcome::TooDeep)
                AddError(shownName, lineNo, "includes nested too deeply");
            else if (outcome == Outcome::Unreadable)
                AddError(shownName, lineNo,
                         zephyrum::strprintf("Can't read \"%s\": %s", ClipForReport(name).c_str(),
                                             m_reason.c_str()));
            else if (outcome != Outcome::Read)
                AddError(shownName, lineNo,
                         zephyrum::strprintf("Can't find \"%s\"", ClipForReport(name).c_str()));
            continue;
        }
        // Lines before any header are ignored without an error.
        if (!current)
            continue;
        std::string error = current->Define(keyword, rest);
        if (!error.empty())
            AddError(shownName, lineNo, error);
    }
    // Pops only after a successful read, so m_open matches the chain of nested ReadFile calls.
    m_open.pop_back();
    return Outcome::Read;
}

} // namespace zephyrum
