// zephyrum-tool highlight: colours files with the editor's own language files and lexer, as colour
// runs, as a standalone HTML page, or as text with 24-bit terminal colours.
#include "base/DisplayColumns.h"
#include "base/Numbers.h"
#include "base/Utf8.h"
#include "preferences/Preferences.h"
#include "document/LineArray.h"
#include "document/TextFile.h"
#include "search/Regex.h"
#include "syntax/ColourItems.h"
#include "syntax/LanguageMgr.h"
#include "syntax/Lexer.h"
#include "tool/ToolCommand.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zephyrum {

namespace {

enum class Format { Runs, Html, Ansi };

// The output is built in memory and written in blocks of about this size.
constexpr std::size_t kFlushAt = std::size_t(4) << 20;

const char kUsage[] = "[--syntax-dir DIR] [--language NAME] [--format runs|html|ansi] FILE...";

// A piece of a line as UTF-8 for the page or the terminal, appended to `out`: control characters
// other than tab as the inverted question mark the view draws, HTML's special characters escaped
// when asked. Stretches that need nothing are copied whole.
void appendDisplayText(std::string &out, std::string_view bytes, bool utf8, bool html)
{
    std::size_t plain = 0; // start of the stretch not yet copied
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool control = (b < 0x20 && b != '\t') || b == 0x7F;
        const bool special = html && (b == '&' || b == '<' || b == '>');
        if (!control && !special && (b < 0x80 || utf8))
            continue;
        out.append(bytes.data() + plain, i - plain);
        plain = i + 1;
        if (control)
            zephyrum::appendUtf8(out, 0xBF);
        else if (b == '&')
            out += "&amp;";
        else if (b == '<')
            out += "&lt;";
        else if (b == '>')
            out += "&gt;";
        else
            zephyrum::appendUtf8(out, zephyrum::windows1252(b));
    }
    out.append(bytes.data() + plain, bytes.size() - plain);
}

std::string displayText(std::string_view bytes, bool utf8, bool html)
{
    std::string out;
    out.reserve(bytes.size());
    appendDisplayText(out, bytes, utf8, html);
    return out;
}

std::string cssColour(ColourRef c)
{
    return zephyrum::strprintf("#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
}

std::string htmlEscape(std::string_view text)
{
    return displayText(text, IsValidUtf8(text), true);
}

class Highlighter {
public:
    Highlighter(Format format, const ColourItems &items) : m_format(format), m_items(items)
    {
        // What opens a run of each colour item, made once rather than for every run.
        for (int i = 0; i < COLOUR_ITEM_COUNT; ++i)
            m_openers.push_back(format == Format::Html ? zephyrum::strprintf("<span class=\"c%d\">", i) : AnsiStart(i));
    }

    void Begin(const std::vector<std::string> &files)
    {
        if (m_format != Format::Html)
            return;
        const ResolvedColour normal = ScreenColour(m_items, CI_NORMAL_TEXT, m_palette);
        std::string title;
        for (const std::string &f : files)
            title += (title.empty() ? "" : ", ") + f;
        m_out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscape(title) +
                 "</title>\n<style>\nbody { color: " + cssColour(normal.foreground) +
                 "; background: " + cssColour(normal.background) +
                 "; }\npre { font-family: monospace; tab-size: 8; }\n";
        for (int i = 0; i < COLOUR_ITEM_COUNT; ++i) {
            const ResolvedColour c = ScreenColour(m_items, i, m_palette);
            m_out += zephyrum::strprintf(".c%d { color: %s; background: %s;%s%s%s }\n", i,
                                         cssColour(c.foreground).c_str(), cssColour(c.background).c_str(),
                                         c.bold ? " font-weight: bold;" : "", c.italics ? " font-style: italic;" : "",
                                         c.underline ? " text-decoration: underline;" : "");
        }
        m_out += "</style>\n</head>\n<body>\n";
    }

    void File(const std::string &name, const CLineArray &lines, const CLanguage *language)
    {
        if (m_format == Format::Html)
            m_out += "<h3>" + htmlEscape(name) + "</h3>\n<pre>";
        CLineState state;
        std::vector<CColourRun> runs;
        for (std::int32_t n = 0; n < lines.lineCount(); ++n) {
            const std::string_view text = lines.text(n);
            state = LexLine(text, state, language, &runs);
            Line(text, runs);
            if (m_out.size() > kFlushAt)
                Flush();
        }
        if (m_format == Format::Html)
            m_out += "</pre>\n";
    }

    void End()
    {
        if (m_format == Format::Html)
            m_out += "</body>\n</html>\n";
        Flush();
    }

private:
    void Line(std::string_view text, const std::vector<CColourRun> &runs)
    {
        if (m_format == Format::Runs) {
            AppendRuns(m_out, runs);
            m_out += '\n';
            return;
        }
        const bool utf8 = IsValidUtf8(text);
        const bool html = m_format == Format::Html;
        const std::string_view close = html ? std::string_view("</span>") : std::string_view("\x1b[0m");
        for (const CColourRun &r : runs) {
            m_out += r.colour >= 0 && r.colour < static_cast<int>(m_openers.size())
                         ? m_openers[static_cast<std::size_t>(r.colour)]
                         : (html ? zephyrum::strprintf("<span class=\"c%d\">", r.colour) : AnsiStart(r.colour));
            appendDisplayText(m_out, text.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.length)),
                              utf8, html);
            m_out += close;
        }
        m_out += '\n';
    }

    // The item's colours as terminal escapes; colours that stand for the system's leave the
    // terminal's own.
    std::string AnsiStart(int index) const
    {
        const ColourItem &item = m_items[static_cast<std::size_t>(index)];
        std::string s;
        auto colour = [&](ColourRef c, int base) {
            if (c == CLR_SYSTEM_DEFAULT || c == CLR_SYSTEM_HIGHLIGHT)
                return;
            s += zephyrum::strprintf("\x1b[%d;2;%u;%u;%um", base, GetRValue(c), GetGValue(c), GetBValue(c));
        };
        colour(item.foreground, 38);
        colour(item.background, 48);
        if (item.bold)
            s += "\x1b[1m";
        if (item.italics)
            s += "\x1b[3m";
        if (item.underline)
            s += "\x1b[4m";
        return s;
    }

    void Flush()
    {
        std::fwrite(m_out.data(), 1, m_out.size(), stdout);
        m_out.clear();
    }

    Format m_format;
    const ColourItems &m_items;
    SystemPalette m_palette;
    std::string m_out;
    std::vector<std::string> m_openers; // by colour item
};

int fail(const std::string &message)
{
    std::fprintf(stderr, "zephyrum-tool highlight: %s\n", message.c_str());
    return 1;
}

int runHighlight(const std::vector<std::string> &args)
{
    std::string syntaxDir, languageName;
    bool languageGiven = false;
    Format format = Format::Runs;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        if (a == "--syntax-dir") {
            if (!value(syntaxDir))
                return fail("--syntax-dir needs a folder\nusage: zephyrum-tool highlight " + std::string(kUsage));
        } else if (a == "--language") {
            if (!value(languageName))
                return fail("--language needs a name\nusage: zephyrum-tool highlight " + std::string(kUsage));
            languageGiven = true;
        } else if (a == "--format") {
            std::string f;
            if (!value(f))
                return fail("--format needs runs, html or ansi");
            if (f == "runs")
                format = Format::Runs;
            else if (f == "html")
                format = Format::Html;
            else if (f == "ansi")
                format = Format::Ansi;
            else
                return fail("unknown format \"" + f + "\" (runs, html or ansi)");
        } else if (a == "--") {
            files.insert(files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option \"" + a + "\"\nusage: zephyrum-tool highlight " + std::string(kUsage));
        } else {
            files.push_back(a);
        }
    }
    if (files.empty())
        return fail("no file given\nusage: zephyrum-tool highlight " + std::string(kUsage));

    CLanguageMgr languages;
    if (!syntaxDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(syntaxDir, ec))
            return fail("--syntax-dir \"" + syntaxDir + "\" is not a folder");
        if (!languages.LoadAll(syntaxDir))
            std::fprintf(stderr, "zephyrum-tool highlight: no syntax files could be read in \"%s\"\n", syntaxDir.c_str());
    } else {
        std::string message;
        if (!languages.LoadFromStandardPlaces(CLanguageMgr::ProgramFolder(), &message))
            std::fprintf(stderr, "%s\n", message.c_str());
    }
    if (!languages.ErrorReport().empty())
        std::fprintf(stderr, "%s\n", languages.ErrorMessage().c_str());

    const CLanguage *given = nullptr;
    if (languageGiven && !(given = languages.FindByName(languageName)))
        return fail("there is no language named \"" + languageName + "\"");

    CPreferences preferences;
    preferences.Load(); // the user's current colours, or the built-in ones
    Highlighter out(format, preferences.colours);
    out.Begin(files);
    int status = 0;
    for (const std::string &file : files) {
        CLineArray lines;
        std::int32_t lineFormat = 0;
        std::string reason;
        if (!TextFile::read(file, lines, lineFormat, reason)) {
            std::fprintf(stderr, "zephyrum-tool highlight: cannot read \"%s\": %s\n", file.c_str(), reason.c_str());
            status = 1;
            continue;
        }
        out.File(file, lines, languageGiven ? given : languages.FindForFile(file));
    }
    out.End();
    return status;
}

const ToolCommandRegistration kHighlight(ToolCommand{
    "highlight", kUsage,
    "Colours the files with the editor's language files: colour runs (START+LENGTH:ITEM per line), "
    "an HTML page or terminal colours.",
    runHighlight});

} // namespace

} // namespace zephyrum
