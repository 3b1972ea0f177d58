// zephyrum-tool print: a file's printed pages, as the editor lays them out, written to a PDF
// without a display (Qt's offscreen platform unless another is asked for).
#include "base/DisplayColumns.h"
#include "document/LineArray.h"
#include "document/TextFile.h"
#include "preferences/Preferences.h"
#include "printing/PageSetup.h"
#include "syntax/LanguageMgr.h"
#include "syntax/Lexer.h"
#include "tool/ToolCommand.h"
#include "view/PagePainter.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace zephyrum {

namespace {

// Shared by the error message and the registration.
const char kUsage[] =
    "[--header T] [--footer T] [--font NAME] [--colour|--mono|--plain] [--line-numbers] -o OUT.pdf FILE";

// Runtime failures exit with 1; usage errors, below, exit with 2.
int fail(const std::string &message)
{
    std::fprintf(stderr, "zephyrum-tool print: %s\n", message.c_str());
    return 1;
}

int usage(const std::string &message)
{
    std::fprintf(stderr, "zephyrum-tool print: %s\nusage: zephyrum-tool print %s\n", message.c_str(), kUsage);
    return 2;
}

// An unset header, footer or font, and the Stored style, keep what the saved page setup and
// preferences hold.
struct PrintArgs {
    std::optional<std::string> header, footer, font;
    enum class Style { Stored, Colour, Mono, Plain } style = Style::Stored;
    bool lineNumbers = false;
    std::string out, file;
};

// Parses the arguments; an empty string, or the complaint.
std::string parse(const std::vector<std::string> &args, PrintArgs &p)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the next argument as the option's value and moves past it; false when the option
        // is the last argument.
        auto value = [&](std::optional<std::string> &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::optional<std::string> out;
        if (a == "--header" || a == "--footer" || a == "--font") {
            if (!value(a == "--header" ? p.header : a == "--footer" ? p.footer : p.font))
                return a + " needs a value";
        } else if (a == "-o" || a == "--output") {
            if (!value(out))
                return a + " needs a file name";
            p.out = *out;
        } else if (a == "--colour" || a == "--color") {
            p.style = PrintArgs::Style::Colour;
        } else if (a == "--mono") {
            p.style = PrintArgs::Style::Mono;
        } else if (a == "--plain") {
            p.style = PrintArgs::Style::Plain;
        } else if (a == "--line-numbers") {
            p.lineNumbers = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "--") {
            return "unknown option \"" + a + "\"";
        } else {
            // "--" makes the next argument the file even if it starts with '-', e.g. "-- -x.txt";
            // a trailing "--" simply ends the loop.
            if (a == "--") {
                if (++i >= args.size())
                    break;
            }
            // A second file name is an error.
            if (!p.file.empty())
                return "one file at a time";
            p.file = args[i];
        }
    }
    // The output is checked first, so with both missing only the missing output is reported.
    if (p.out.empty())
        return "no output file given (-o OUT.pdf)";
    if (p.file.empty())
        return "no file given";
    return {};
}

// The file's lines, lexed in order with the state carried from line to line; a page asks for
// its lines after those of the pages before it, so each line is lexed once.
PrintSource fileSource(const std::string &file, std::shared_ptr<const CLineArray> lines,
                       const CLanguage *language, const CPreferences &prefs)
{
    PrintSource source;
    source.lineCount = lines->lineCount();
    // For example "./a/../b.txt" run from /tmp gives the path "/tmp/b.txt" and the file name
    // "b.txt".
    source.path = std::filesystem::absolute(file).lexically_normal().string();
    source.fileName = std::filesystem::path(file).filename().string();
    struct Lexing {
        int next = 0;
        CLineState state;
    };
    // The lexing position lives in a shared object, so every copy of the line function continues
    // from the same place.
    auto lexing = std::make_shared<Lexing>();
    const int tabSize = clampTabSize(static_cast<int>(prefs.tabSize));
    const bool invisibles = prefs.showInvisibles;
    const int count = source.lineCount;
    source.line = [lines, language, lexing, tabSize, invisibles, count](int line, DisplayLineInput &in) {
        if (line < lexing->next) { // asked again from an earlier line: start over
            lexing->next = 0;
            lexing->state = CLineState();
        }
        for (; lexing->next < line; ++lexing->next)
            lexing->state = LexLine(lines->text(lexing->next), lexing->state, language);
        in.text = lines->text(line);
        in.hasLanguage = language != nullptr;
        // With a language the requested line is lexed with its spans, and next moves past it so
        // the following request continues from here.
        if (language) {
            lexing->state = LexLine(in.text, lexing->state, language, &in.spans);
            ++lexing->next;
        }
        in.tabSize = tabSize;
        in.showInvisibles = invisibles;
        in.lastLine = line == count - 1;
    };
    return source;
}

int runPrint(const std::vector<std::string> &args)
{
    PrintArgs p;
    if (const std::string problem = parse(args, p); !problem.empty())
        return usage(problem);

    // Shared so the line source can hold its own reference to the lines.
    auto lines = std::make_shared<CLineArray>();
    std::int32_t format = 0;
    std::string reason;
    if (!TextFile::read(p.file, *lines, format, reason))
        return fail("cannot read \"" + p.file + "\": " + reason);

    CLanguageMgr languages;
    std::string message;
    // Failing to load languages only prints a warning; printing goes on.
    if (!languages.LoadFromStandardPlaces(CLanguageMgr::ProgramFolder(), &message))
        std::fprintf(stderr, "%s\n", message.c_str());

    CPreferences prefs;
    prefs.Load();
    // Colour turns on both colour and pretty printing, Mono pretty printing without colour, Plain
    // neither, and Stored keeps the saved preferences.
    switch (p.style) {
    case PrintArgs::Style::Stored:
        break;
    case PrintArgs::Style::Colour:
        prefs.printColour = prefs.prettyPrint = true;
        break;
    case PrintArgs::Style::Mono:
        prefs.printColour = false;
        prefs.prettyPrint = true;
        break;
    case PrintArgs::Style::Plain:
        prefs.printColour = prefs.prettyPrint = false;
        break;
    }
    if (p.lineNumbers)
        prefs.printLineNr = 0;
    if (p.font) {
        // Starting from the stored printer font keeps its other settings and changes only the
        // name; turning off the view font makes this font the one used.
        prefs.printerFont = prefs.PrinterFont(0);
        prefs.printerFont.name = *p.font;
        prefs.printerUseViewFont = false;
    }
    CPageSetup setup;
    setup.Load();
    if (p.header)
        setup.header = *p.header;
    if (p.footer)
        setup.footer = *p.footer;

    // The platform must be chosen before the application object exists; a platform already set in
    // the environment is left as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are kept in locals because QGuiApplication holds on to them for its whole
    // lifetime.
    int argc = 1;
    char name[] = "zephyrum-tool";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // The font check comes after the application is built, since the font database needs one.
    if (p.font && !QFontDatabase::hasFamily(QString::fromStdString(*p.font)))
        std::fprintf(stderr,
                     "zephyrum-tool print: Couldn't create the printer font \"%s\"; the fixed-pitch system "
                     "font is used\n",
                     p.font->c_str());

    QPdfWriter writer(QFile::decodeName(p.out.c_str()));
    writer.setCreator(QStringLiteral("zephyrum-tool"));
    writer.setTitle(QFile::decodeName(std::filesystem::path(p.file).filename().c_str()));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0)); // the page setup's margins place everything
    CPagePainter job(writer, setup, PrintStyle::fromPreferences(prefs),
                     fileSource(p.file, lines, languages.FindForFile(p.file), prefs));
    // If printing fails, the output path is reported and the status is 1.
    if (!job.print(writer))
        return fail("cannot write \"" + p.out + "\"");
    // At least one page is reported even when the count is 0, and "pages" is used only above one.
    std::printf("%s: %d %s\n", p.out.c_str(), std::max(job.pageCount(), 1),
                job.pageCount() > 1 ? "pages" : "page");
    return 0;
}

const ToolCommandRegistration kPrint(ToolCommand{
    "print", kUsage, "Writes the file's printed pages, with header and footer, to a PDF file.", runPrint});

} // namespace

} // namespace zephyrum
