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

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zephyrum {

namespace {

// Runs prints each line's colour runs; Html and Ansi print the text itself in colour.
enum class Format { Runs, Html, Ansi };

// The output is built in memory and written in blocks of about this size.
constexpr std::size_t kFlushAt = std::size_t(4) << 20;

// Shown in option errors and in the command's registration.
const char kUsage[] = "[--syntax-dir DIR] [--language NAME] [--format runs|html|ansi] FILE...";

// What a byte becomes on the page or the terminal when it cannot stand as it is: control
// characters other than tab as the inverted question mark the view draws, HTML's special
// characters escaped (on the page only), bytes from 0x80 up in text that is not UTF-8 as their
// Windows-1252 characters. The longest replacement is five bytes.
class ByteEscapes {
public:
    // The kinds are bits so that a byte's kind can be tested against a mask in one step; each byte
    // has at most one kind. kLongest matches "&amp;" and "&lt;".
    enum : std::uint8_t { Control = 1, HtmlSpecial = 2, High = 4 };
    static constexpr std::size_t kLongest = 5;

    ByteEscapes()
    {
        // Bytes of no kind keep empty text and a kind of 0, which fails every mask, so they are
        // always copied as they are.
        for (int i = 0; i < 256; ++i) {
            const auto b = static_cast<unsigned char>(i);
            std::string &text = m_text[b];
            if ((b < 0x20 && b != '\t') || b == 0x7F) {
                m_kind[b] = Control;
                appendUtf8(text, 0xBF);
            } else if (b == '&' || b == '<' || b == '>') {
                m_kind[b] = HtmlSpecial;
                text = b == '&' ? "&amp;" : b == '<' ? "&lt;" : "&gt;";
            } else if (b >= 0x80) {
                m_kind[b] = High;
                appendUtf8(text, windows1252(b));
            }
        }
    }
    // Which kinds need replacing for this text.
    static std::uint8_t Mask(bool utf8, bool html)
    {
        // Control characters are always replaced, HTML characters only on the page, and high bytes
        // only when the text is not valid UTF-8, so real UTF-8 passes through. For example, ANSI
        // output of a Latin-1 line gets the mask Control|High.
        return static_cast<std::uint8_t>(Control | (html ? HtmlSpecial : 0) | (utf8 ? 0 : High));
    }

    // Writes the bytes at `out` (room for kLongest a byte), replacing those of the kinds in
    // `mask`; gives the end. Stretches that need nothing are copied whole.
    char *Write(char *out, std::string_view bytes, std::uint8_t mask) const
    {
        // For example, "a<b" on the page: when '<' is met, "a" is copied, then "&lt;", and the "b"
        // left over is copied after the loop.
        const char *data = bytes.data();
        std::size_t plain = 0; // start of the stretch not yet copied
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (!(m_kind[b] & mask))
                continue;
            std::memcpy(out, data + plain, i - plain);
            out += i - plain;
            plain = i + 1;
            const std::string &text = m_text[b];
            std::memcpy(out, text.data(), text.size());
            out += text.size();
        }
        std::memcpy(out, data + plain, bytes.size() - plain);
        return out + (bytes.size() - plain);
    }

private:
    std::array<std::uint8_t, 256> m_kind{};
    std::array<std::string, 256> m_text;
};

const ByteEscapes &byteEscapes()
{
    static const ByteEscapes escapes;
    return escapes;
}

// A piece of a line as UTF-8 for the page or the terminal, appended to `out`.
void appendDisplayText(std::string &out, std::string_view bytes, bool utf8, bool html)
{
    // The string grows to the worst case of kLongest bytes for each input byte, then shrinks to
    // where Write stopped.
    const std::size_t old = out.size();
    out.resize(old + bytes.size() * ByteEscapes::kLongest);
    char *end = byteEscapes().Write(out.data() + old, bytes, ByteEscapes::Mask(utf8, html));
    out.resize(static_cast<std::size_t>(end - out.data()));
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

// Whether the whole text is valid UTF-8 decides if its high bytes are remapped.
std::string htmlEscape(std::string_view text)
{
    return displayText(text, IsValidUtf8(text), true);
}

// The output as it is built: bytes written in place (room asked for first, so nothing is filled
// twice) and handed on in large blocks.
class OutBuffer {
public:
    // Room for n more bytes at the end; write there, then Commit where the writing stopped.
    char *Room(std::size_t n)
    {
        // Grows to the largest of double the capacity, the size needed and 64 KiB. Pointers from
        // an earlier Room are invalid after growth, so each Room must be followed by its Commit
        // before another Room.
        if (m_capacity - m_size < n) {
            const std::size_t capacity = std::max({m_capacity * 2, m_size + n, std::size_t(1) << 16});
            auto data = std::make_unique<char[]>(capacity);
            if (m_size > 0)
                std::memcpy(data.get(), m_data.get(), m_size);
            m_data = std::move(data);
            m_capacity = capacity;
        }
        return m_data.get() + m_size;
    }
    // `end` must lie within the room the last Room call returned.
    void Commit(const char *end) { m_size = static_cast<std::size_t>(end - m_data.get()); }
    OutBuffer &operator+=(std::string_view text)
    {
        char *p = Room(text.size());
        std::memcpy(p, text.data(), text.size());
        m_size += text.size();
        return *this;
    }
    OutBuffer &operator+=(char c)
    {
        *Room(1) = c;
        ++m_size;
        return *this;
    }
    std::size_t size() const { return m_size; }
    // Hands everything to the file and starts again empty, keeping its capacity.
    void WriteTo(std::FILE *file)
    {
        if (m_size > 0)
            std::fwrite(m_data.get(), 1, m_size, file);
        m_size = 0;
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Call Begin once, File for each file, then End. Output collects in m_out and is written whenever
// it passes kFlushAt after a line, and at End.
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
        // Only the page needs a header: the body takes the normal-text colours, the title lists
        // the files joined by ", ", and each colour item gets a class .cN.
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
        // The lexer state carries from line to line so that constructs spanning lines continue,
        // and it starts fresh for each file. LexLine refills runs for every line.
        CLineState state;
        std::vector<CColourRun> runs;
        for (std::int32_t n = 0; n < lines.lineCount(); ++n) {
            const std::string_view text = lines.text(n);
            state = LexLine(text, state, language, &runs);
            Line(text, runs);
            // The size is checked only between lines, so a block can pass 4 MiB by up to one line.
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
            // Room is asked for kLongestRunText bytes per run plus one.
            m_out.Commit(WriteRuns(m_out.Room(runs.size() * kLongestRunText + 1), runs));
            m_out += '\n';
            return;
        }
        const bool html = m_format == Format::Html;
        // UTF-8 validity is judged line by line, so one line's high bytes may be remapped while
        // another's are not.
        const std::uint8_t mask = ByteEscapes::Mask(IsValidUtf8(text), html);
        const std::string_view close = html ? std::string_view("</span>") : std::string_view("\x1b[0m");
        const ByteEscapes &escapes = byteEscapes();
        for (const CColourRun &r : runs) {
            std::string_view opener;
            // A colour past the known items gets its opener built into m_otherOpener, which is
            // copied out before the next run can replace it.
            if (r.colour >= 0 && r.colour < static_cast<int>(m_openers.size())) {
                opener = m_openers[static_cast<std::size_t>(r.colour)];
            } else {
                m_otherOpener = html ? zephyrum::strprintf("<span class=\"c%d\">", r.colour) : AnsiStart(r.colour);
                opener = m_otherOpener;
            }
            const std::string_view piece = text.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.length));
            // Room for the opener, the piece escaped in the worst case, and the closer. Every run
            // is closed on its own; in ANSI, "\x1b[0m" resets all attributes.
            char *p = m_out.Room(opener.size() + piece.size() * ByteEscapes::kLongest + close.size());
            std::memcpy(p, opener.data(), opener.size());
            p = escapes.Write(p + opener.size(), piece, mask);
            std::memcpy(p, close.data(), close.size());
            m_out.Commit(p + close.size());
        }
        m_out += '\n';
    }

    // The item's colours as terminal escapes; colours that stand for the system's leave the
    // terminal's own.
    std::string AnsiStart(int index) const
    {
        // 38 sets the foreground and 48 the background, with 2;R;G;B for 24-bit colour. For
        // example, red 255,0,0 gives "\x1b[38;2;255;0;0m".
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

    void Flush() { m_out.WriteTo(stdout); }

    Format m_format;
    const ColourItems &m_items;
    SystemPalette m_palette;
    OutBuffer m_out;
    std::vector<std::string> m_openers; // by colour item
    std::string m_otherOpener;          // for an item past the known ones
};

// Returns 1, the status for any error this command reports.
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
    // Options and file names may be mixed; "--" makes all later arguments file names.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the next argument as the option's value and steps past it; false when there is
        // none.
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
        // Syntax files that fail to load only cause a warning, and highlighting goes on with
        // whatever languages were loaded.
        if (!languages.LoadAll(syntaxDir))
            std::fprintf(stderr, "zephyrum-tool highlight: no syntax files could be read in \"%s\"\n", syntaxDir.c_str());
    } else {
        std::string message;
        if (!languages.LoadFromStandardPlaces(CLanguageMgr::ProgramFolder(), &message))
            std::fprintf(stderr, "%s\n", message.c_str());
    }
    // Problems in the language files are reported but do not stop the command.
    if (!languages.ErrorReport().empty())
        std::fprintf(stderr, "%s\n", languages.ErrorMessage().c_str());

    const CLanguage *given = nullptr;
    // --language applies to every file; otherwise each file's language is looked up from its name.
    if (languageGiven && !(given = languages.FindByName(languageName)))
        return fail("there is no language named \"" + languageName + "\"");

    CPreferences preferences;
    // The colours come from the preferences.
    preferences.Load(); // the user's current colours, or the built-in ones
    Highlighter out(format, preferences.colours);
    out.Begin(files);
    int status = 0;
    for (const std::string &file : files) {
        CLineArray lines;
        std::int32_t lineFormat = 0;
        std::string reason;
        // An unreadable file is reported and skipped, and the status becomes 1 while the other
        // files are still done.
        if (!TextFile::read(file, lines, lineFormat, reason)) {
            std::fprintf(stderr, "zephyrum-tool highlight: cannot read \"%s\": %s\n", file.c_str(), reason.c_str());
            status = 1;
            continue;
        }
        out.File(file, lines, languageGiven ? given : languages.FindForFile(file));
    }
    // End always runs, so the HTML page is closed and everything buffered is written even when
    // some files failed.
    out.End();
    return status;
}

// This static object registers the highlight command with its usage and summary.
const ToolCommandRegistration kHighlight(ToolCommand{
    "highlight", kUsage,
    "Colours the files with the editor's language files: colour runs (START+LENGTH:ITEM per line), "
    "an HTML page or terminal colours.",
    runHighlight});

} // namespace

} // namespace zephyrum
