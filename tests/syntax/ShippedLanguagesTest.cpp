// The language files shipped in syntax/: they load cleanly, every sample file picks its language
// by extension, and the key constructs of each sample come out in the colour item a user expects.
#include "syntax/LanguageMgr.h"
#include "syntax/Lexer.h"
#include "syntax/MateSearch.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zephyrum;

namespace {

// Colour item indices as the lexer hands them to the renderer.
enum Item : int {
    // The values must equal the numbers the lexer stores in CColourRun::colour, because each row
    // compares them directly. No name is given here to 1 or 11, so no row can expect them.
    Normal = 0, Keyword = 2, Comment = 3, Numbers = 4, Strings = 5, Operator = 6, User1 = 7, User2 = 8,
    User3 = 9, Preprocessor = 10, RegexpDelimiter = 12, RegularExpression = 13, RegexpSpecial = 14,
    Function = 15, Variable = 16, TagDelimiter = 17, TagKeyword = 18, TagAttribute = 19, Error = 20,
};

// Builds the sample's path under the test data folder. The fixture's coloured() and both row loops
// use it, so a name resolves to the same file everywhere.
std::string samplePath(const std::string &name)
{
    return syntaxTestData() + "/samples/" + name;
}

// Splits a file into lines on '\n' only. A file that cannot be opened yields an empty vector, and
// a last line without a newline is still kept.
std::vector<std::string> readLines(const std::string &path)
{
    std::vector<std::string> lines;
    // Binary mode keeps a '\r' at the end of CRLF lines, so byte offsets here match what LexLine
    // was given in coloured().
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One manager serves every test in the suite. It loads all shipped language files once, before the
// first test runs.
class ShippedLanguagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The load result is kept rather than asserted here, so each test can stop with a clear
        // ASSERT_TRUE(s_loaded) of its own.
        s_mgr = new CLanguageMgr;
        // The source folder, not the build copy: a file removed from syntax/ would linger there.
        s_loaded = s_mgr->LoadAll(syntaxTestData() + "/../../syntax");
    }
    static void TearDownTestSuite()
    {
        // Resetting to null after the delete leaves no dangling pointer for a later suite setup.
        delete s_mgr;
        s_mgr = nullptr;
    }

    // The colour item of every byte of a sample, lexed from its first line as a view would.
    static const std::vector<std::vector<int>> &coloured(const std::string &sample)
    {
        // The cache lives for the whole test run and is keyed by sample name, so each sample is
        // read and lexed once. References it returns stay valid, since inserting into a std::map
        // never moves existing entries.
        static std::map<std::string, std::vector<std::vector<int>>> cache;
        auto found = cache.find(sample);
        if (found != cache.end())
            return found->second;
        std::vector<std::vector<int>> items;
        // The language comes from the file name alone, the same lookup the extension test checks.
        const CLanguage *language = s_mgr->FindForFile(sample);
        // A default state for the first line. After that, each line starts from the state the
        // previous line ended in.
        CLineState state;
        for (const std::string &line : readLines(samplePath(sample))) {
            std::vector<CColourRun> runs;
            // Feeding the returned state into the next line carries a block comment, a docstring
            // or a raw string from one line to the next.
            state = LexLine(line, state, language, &runs);
            // A byte that no run covers keeps -1. That matches no Item value, so any row over such
            // a byte fails.
            std::vector<int> perByte(line.size(), -1);
            for (const CColourRun &r : runs) {
                // The loop is clipped at the line's length, so a run reaching past the end writes
                // nothing out of bounds.
                for (int i = r.start; i < r.start + r.length && i < static_cast<int>(perByte.size()); ++i)
                    perByte[static_cast<std::size_t>(i)] = r.colour;
            }
            items.push_back(std::move(perByte));
        }
        // emplace returns an iterator to the new entry, whose mapped vector is handed back by
        // reference.
        return cache.emplace(sample, std::move(items)).first->second;
    }

    static CLanguageMgr *s_mgr;
    static bool s_loaded;
};

// Static members need one definition outside the class. They start empty until SetUpTestSuite
// runs.
CLanguageMgr *ShippedLanguagesTest::s_mgr = nullptr;
bool ShippedLanguagesTest::s_loaded = false;

TEST_F(ShippedLanguagesTest, LoadWithoutErrorsAndClaimEachExtensionOnce)
{
    ASSERT_TRUE(s_loaded);
    // An empty report means no shipped file produced any load message.
    EXPECT_EQ(s_mgr->ErrorReport(), "");

    const std::set<std::string> expected = {
        "C", "C++", "C#", "CMake", "CSS", "Diff", "Go", "HTML", "INI", "JSON", "Java", "JavaScript",
        "Kotlin", "Lua", "Makefile", "Perl", "Python", "Ruby", "Rust", "SCSS", "SQL", "Shell", "TOML",
        "TypeScript", "XML", "XML dialects", "YAML"};
    std::set<std::string> names;
    // Extensions are lowered before insertion, so "H" and "h" count as one claim. Two languages
    // listing the same extension in different cases fail here.
    std::map<std::string, std::string> owner; // extension (lower case) -> language
    for (const auto &language : s_mgr->Languages()) {
        names.insert(language->Name());
        // Every language must list at least one extension, or no file could ever select it.
        EXPECT_FALSE(language->Extensions().empty()) << language->Name();
        // ext is a copy, so lowering it does not alter the language's own list.
        for (std::string ext : language->Extensions()) {
            for (char &c : ext)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // emplace keeps the first owner. On a duplicate, fresh is false and it->second names
            // the earlier language for the message.
            auto [it, fresh] = owner.emplace(ext, language->Name());
            EXPECT_TRUE(fresh) << ext << " is claimed by " << it->second << " and " << language->Name();
        }
    }
    // Comparing whole sets catches both a missing language file and an unexpected extra one.
    EXPECT_EQ(names, expected);

    // Each sample is found by its extension, whatever its case.
    const std::pair<const char *, const char *> samples[] = {
        {"sample.c", "C"}, {"sample.cpp", "C++"}, {"header.H", "C++"}, {"sample.cs", "C#"},
        {"sample.cmake", "CMake"}, {"sample.css", "CSS"}, {"sample.diff", "Diff"}, {"fix.patch", "Diff"},
        {"sample.go", "Go"}, {"sample.html", "HTML"}, {"sample.ini", "INI"}, {"Sample.java", "Java"},
        {"sample.js", "JavaScript"}, {"sample.mk", "Makefile"}, {"sample.pl", "Perl"}, {"Module.pm", "Perl"},
        {"sample.py", "Python"}, {"sample.rs", "Rust"}, {"sample.sql", "SQL"}, {"sample.sh", "Shell"},
        {"sample.ts", "TypeScript"}, {"sample.xml", "XML"}, {"pom.XML", "XML"}, {"sample.svg", "XML dialects"},
        {"style.xsl", "XML dialects"}, {"sample.json", "JSON"}, {"sample.yaml", "YAML"}, {"ci.yml", "YAML"},
        {"sample.scss", "SCSS"}, {"theme.less", "SCSS"}, {"sample.kt", "Kotlin"}, {"sample.rb", "Ruby"},
        {"Rakefile.rake", "Ruby"}, {"sample.lua", "Lua"}, {"Cargo.toml", "TOML"}, {"README", nullptr}};
    // A null expected language means no language may claim the file; README has no extension to
    // match.
    for (const auto &[file, language] : samples) {
        const CLanguage *found = s_mgr->FindForFile(file);
        // Only the name is looked up, so files such as header.H or pom.XML show whether the lookup
        // ignores case.
        if (!language)
            EXPECT_EQ(found, nullptr) << file;
        else
            EXPECT_TRUE(found && found->Name() == language) << file << " -> " << (found ? found->Name() : "(none)");
    }
}

// Each row: a sample, a line (from 1), a piece of text on that line (its first occurrence), and the
// colour item every byte of that piece must have.
TEST_F(ShippedLanguagesTest, SamplesColourTheirKeyConstructs)
{
    ASSERT_TRUE(s_loaded);
    // Row.line counts from 1, matching the numbers shown in an editor. It is converted to an index
    // before use.
    struct Row {
        const char *sample;
        int line;
        const char *text;
        int item;
    } rows[] = {
        {"sample.c", 1, "/* Count the words", Comment},
        {"sample.c", 2, " * Usage: wc FILE", Comment}, // a block comment goes on over lines
        {"sample.c", 4, "#include", Preprocessor},
        {"sample.c", 4, "<stdio.h>", Strings},
        {"sample.c", 5, "\"words.h\"", Strings},
        {"sample.c", 8, "static", Keyword},
        {"sample.c", 8, "int", User1},
        {"sample.c", 8, "count_words", Function},
        {"sample.c", 12, "NULL", User3},
        {"sample.c", 13, "// one more line", Comment},
        {"sample.c", 15, "'\\t'", Strings},
        {"sample.c", 18, "0x10", Numbers},
        {"sample.c", 18, "1.5e3", Numbers},
        {"sample.c", 24, "continued line\"", Strings}, // after a backslash at the line end
        {"sample.c", 24, ";", Operator},
        {"sample.c", 25, "0L", Numbers},

        {"sample.cpp", 2, "#pragma", Preprocessor},
        {"sample.cpp", 8, "template", Keyword},
        {"sample.cpp", 16, "/* full */", Comment},
        {"sample.cpp", 24, "nullptr", User3},
        {"sample.cpp", 28, "1'000", Numbers},
        {"sample.cpp", 29, "unordered_map", User1},
        {"sample.cpp", 33, "\"bytes\"", Strings},
        {"sample.cpp", 35, "'/'", Strings},

        {"sample.py", 1, "#!/usr/bin/env python3", Comment},
        {"sample.py", 4, "The summary lists each level with its count.", Strings}, // inside a docstring
        {"sample.py", 5, "\"\"\"", Strings},
        {"sample.py", 6, "import", Keyword},
        {"sample.py", 9, "'^(\\w+):'", Strings},
        {"sample.py", 12, "@dataclass", Preprocessor},
        {"sample.py", 14, "str", User1},
        {"sample.py", 15, "10", Numbers},
        {"sample.py", 17, "count", Function},
        {"sample.py", 17, "self", User3},
        {"sample.py", 28, "0x20", Numbers},
        {"sample.py", 30, "# the result", Comment},
        {"sample.py", 31, "1.5e-3", Numbers},

        {"sample.sh", 2, "# Back up the given folders", Comment},
        {"sample.sh", 5, "${BACKUP_DIR", Variable}, // a word: $ starts words
        {"sample.sh", 6, "$", User3},
        {"sample.sh", 8, "usage", Function},
        {"sample.sh", 9, "\"usage: $0 folder...\"", Strings},
        {"sample.sh", 13, "$#", Variable}, // not a comment
        {"sample.sh", 13, "0", Numbers},
        {"sample.sh", 14, "for", Keyword},
        {"sample.sh", 23, "'saved'", Strings},
        {"sample.sh", 23, "# ok", Comment},
        {"sample.sh", 25, "\"${#} folders, status $?\"", Strings},
        {"sample.sh", 26, "$0", Variable},
        {"sample.sh", 26, "\")\"", Strings}, // the quote after $0 closes the inner string
        {"sample.sh", 26, "# quoted twice", Comment},

        {"Sample.java", 7, " * Keeps the items of one shelf.", Comment},
        {"Sample.java", 9, "@SuppressWarnings", Preprocessor},
        {"Sample.java", 10, "class", Keyword},
        {"Sample.java", 11, "0x40", Numbers},
        {"Sample.java", 12, "String", User1},
        {"Sample.java", 13, "12.5d", Numbers},
        {"Sample.java", 21, "null", User3},
        {"Sample.java", 22, "\"shelf \\\"full\\\" or no item\"", Strings}, // escaped quotes
        {"Sample.java", 24, "// grade is 'A' to 'F'", Comment},
        {"Sample.java", 25, "'A'", Strings},

        {"sample.cs", 6, "#region", Preprocessor},
        {"sample.cs", 11, "string", User1},
        {"sample.cs", 14, "get", Keyword},
        {"sample.cs", 14, "9.99m", Numbers},
        {"sample.cs", 21, "of arrival */", Comment},
        {"sample.cs", 23, "\"added {item} ({'x'})\"", Strings},

        {"sample.js", 2, "'./api.js'", Strings},
        {"sample.js", 5, "0xff", Numbers},
        {"sample.js", 8, "lower-cased and sorted. */", Comment},
        {"sample.js", 9, "async", Keyword},
        {"sample.js", 9, "validNames", Function},
        {"sample.js", 13, "admin", RegularExpression}, // after "(" a slash starts a regular expression
        {"sample.js", 14, "/", Operator},              // after a name it divides
        {"sample.js", 17, "+", RegexpSpecial},
        {"sample.js", 17, "\"_\"", Strings},
        {"sample.js", 20, "10n", Numbers},
        {"sample.js", 20, "null", User3},

        {"sample.ts", 2, "interface", Keyword},
        {"sample.ts", 2, "unknown", User1},
        {"sample.ts", 8, "type", Keyword},
        {"sample.ts", 10, "@Injectable", Preprocessor},
        {"sample.ts", 22, "100", Numbers},
        {"sample.ts", 27, "// in order", Comment},

        {"sample.rs", 1, "//! Word frequencies of a text.", Comment},
        {"sample.rs", 5, "#[derive", Preprocessor},
        {"sample.rs", 6, "'a", User3}, // a lifetime, not a character literal
        {"sample.rs", 8, "u64", User1},
        {"sample.rs", 12, "fn", Keyword},
        {"sample.rs", 16, "1_u64", Numbers},
        {"sample.rs", 31, "\"the cat and the hat\"", Strings},
        {"sample.rs", 33, "winners */", Comment},
        {"sample.rs", 34, "println!", User2},
        {"sample.rs", 35, "0.5f64", Numbers},

        {"sample.go", 10, "\"stats: empty sample\"", Strings},
        {"sample.go", 12, "`^\\d+(\\.\\d+)?$`", Strings},
        {"sample.go", 15, "or ErrEmpty. */", Comment},
        {"sample.go", 16, "func", Keyword},
        {"sample.go", 16, "float64", User1},
        {"sample.go", 24, "nil", User3},
        {"sample.go", 33, "multi-line string`", Strings}, // a raw string over two lines
        {"sample.go", 34, "0x1F", Numbers},

        {"sample.pl", 6, "$from", Variable}, // sigils start words
        {"sample.pl", 6, "@ARGV", Variable},
        {"sample.pl", 7, "%seen", Variable},
        {"sample.pl", 11, "/", RegexpDelimiter},
        {"sample.pl", 11, "+", RegexpSpecial},
        {"sample.pl", 11, "txt", RegularExpression},
        {"sample.pl", 12, "s", Keyword},
        {"sample.pl", 12, "to", RegularExpression}, // the replacement of s///
        {"sample.pl", 12, "g", Normal},
        {"sample.pl", 13, "A-Z", RegularExpression},
        {"sample.pl", 13, "a-z", RegularExpression},
        {"sample.pl", 16, "\"can't rename $file: $!\"", Strings},
        {"sample.pl", 20, "split", Keyword},
        {"sample.pl", 20, "/", RegexpDelimiter},
        {"sample.pl", 21, "$#parts\\n\"", Strings},
        {"sample.pl", 22, "0.5", Numbers},
        {"sample.pl", 23, "$#parts", User3}, // not a comment
        {"sample.pl", 24, "$1", Variable},
        {"sample.pl", 24, "\"x\"", Strings},
        {"sample.pl", 24, "# each part", Comment},
        {"sample.pl", 27, "__END__", Comment},
        {"sample.pl", 31, "rename.pl - rename files", Comment}, // data after __END__

        {"sample.mk", 1, "# Build the demo program.", Comment},
        {"sample.mk", 2, "CC", User3},
        {"sample.mk", 4, "$(wildcard", Preprocessor},
        {"sample.mk", 7, ".PHONY", Keyword},
        {"sample.mk", 12, "$@", Preprocessor},
        {"sample.mk", 15, "$<", Preprocessor},
        {"sample.mk", 17, "ifeq", Keyword},
        {"sample.mk", 22, "\"core dump\"", Strings},
        {"sample.mk", 22, "# leftovers", Comment},

        {"sample.cmake", 2, "cmake_minimum_required", User1},
        {"sample.cmake", 2, "3.21", Numbers},
        {"sample.cmake", 5, "over two lines ]]", Comment}, // a bracket comment
        {"sample.cmake", 6, "\"$ENV{HOME}/demo\"", Strings},
        {"sample.cmake", 7, "${DEMO_ROOT", Preprocessor},
        {"sample.cmake", 10, "if", Keyword},
        {"sample.cmake", 10, "AND", User2},
        {"sample.cmake", 15, "ON", User3},
        {"sample.cmake", 22, "endforeach", Keyword},

        {"sample.css", 2, "and colours. */", Comment},
        {"sample.css", 3, "@import", Preprocessor},
        {"sample.css", 6, "#3366cc", Numbers},
        {"sample.css", 10, "margin", Keyword},
        {"sample.css", 11, "\"Helvetica Neue\"", Strings},
        {"sample.css", 11, "sans-serif", User1},
        {"sample.css", 13, "white", User3},
        {"sample.css", 16, "#", Operator}, // an id selector is no colour
        {"sample.css", 17, "1.5em", Numbers},
        {"sample.css", 20, "100%", Numbers},
        {"sample.css", 21, ".3s", Numbers},

        {"sample.scss", 1, "// Card colours.", Comment},
        {"sample.scss", 2, "$accent", Variable},
        {"sample.scss", 2, "#3366cc", Numbers},
        {"sample.scss", 5, "@mixin", Preprocessor},
        {"sample.scss", 6, "border-radius", Keyword},
        {"sample.scss", 11, "10%", Numbers},
        {"sample.scss", 13, "comment */", Comment},
        {"sample.scss", 14, "white", User3},

        {"sample.json", 2, "// Settings of the demo service", Comment},
        {"sample.json", 3, "\"name\"", Strings},
        {"sample.json", 5, "8080", Numbers},
        {"sample.json", 6, "-1.5e-3", Numbers},
        {"sample.json", 7, "true", User3},
        {"sample.json", 8, "\"C:\\\\demo\\\\data\"", Strings},
        {"sample.json", 10, "any more */", Comment},
        {"sample.json", 11, "null", User3},

        {"sample.yaml", 1, "# Build and test on every push.", Comment},
        {"sample.yaml", 2, "---", Comment},
        {"sample.yaml", 3, "name", Function},
        {"sample.yaml", 6, "'release/*'", Strings},
        {"sample.yaml", 8, "3", Numbers},
        {"sample.yaml", 9, "2.5", Numbers},
        {"sample.yaml", 10, "yes", User3},
        {"sample.yaml", 13, "runs-on", Function},
        {"sample.yaml", 16, "\"Run the tests\"", Strings},
        {"sample.yaml", 17, "# all of them", Comment},

        {"sample.kt", 3, "/** A shelf that holds", Comment},
        {"sample.kt", 4, "@JvmInline", Preprocessor},
        {"sample.kt", 5, "Int", User1},
        {"sample.kt", 7, "0x20", Numbers},
        {"sample.kt", 10, "fun", Keyword},
        {"sample.kt", 11, "// full", Comment},
        {"sample.kt", 13, "true", User3},
        {"sample.kt", 17, "Shelf of ${items.size} items", Strings}, // a raw string over three lines
        {"sample.kt", 23, "1.5f", Numbers},

        {"sample.rb", 1, "# Count the words", Comment},
        {"sample.rb", 2, "'set'", Strings},
        {"sample.rb", 5, ":total", Variable}, // sigils start words
        {"sample.rb", 8, "@stop", Variable},
        {"sample.rb", 12, "def", Keyword},
        {"sample.rb", 13, "a-z'", RegularExpression},
        {"sample.rb", 15, "nil", User3},
        {"sample.rb", 20, "Usage: ruby words.rb FILE...", Comment}, // between =begin and =end
        {"sample.rb", 24, "$stdout", Variable},
        {"sample.rb", 24, "File::SEPARATOR", Strings},

        {"sample.lua", 1, "-- Word frequencies", Comment},
        {"sample.lua", 5, "and counts them. ]]", Comment},
        {"sample.lua", 6, "function", Keyword},
        {"sample.lua", 8, "string", User1},
        {"sample.lua", 8, "\"%a+\"", Strings},
        {"sample.lua", 11, "nil", User3},
        {"sample.lua", 12, "0x10", Numbers},
        {"sample.lua", 17, "'the cat and the hat'", Strings},

        {"sample.toml", 1, "# Package description.", Comment},
        {"sample.toml", 2, "package", Variable}, // "[" cannot start a word or a listed prefix
        {"sample.toml", 3, "name", Function},
        {"sample.toml", 5, "2021", Numbers},
        {"sample.toml", 6, "\"Ann <ann@example.org>\"", Strings},
        {"sample.toml", 11, "bin", Variable},
        {"sample.toml", 13, "false", User3},
        {"sample.toml", 14, "2024-05-01T10:00:00Z", Numbers},
        {"sample.toml", 17, "A shelf of items,", Strings},

        {"sample.sql", 1, "-- Orders per customer", Comment},
        {"sample.sql", 2, "CREATE", Keyword},
        {"sample.sql", 3, "INTEGER", User1},
        {"sample.sql", 4, "NULL", User3},
        {"sample.sql", 5, "0.00", Numbers},
        {"sample.sql", 11, "more than 5 orders. */", Comment},
        {"sample.sql", 12, "select", Keyword}, // any case
        {"sample.sql", 12, "count", User2},
        {"sample.sql", 15, "'O''Brien'", Strings},

        {"sample.ini", 1, "; Settings of the demo service.", Comment},
        {"sample.ini", 2, "[server", Preprocessor},
        {"sample.ini", 3, "host", Function},
        {"sample.ini", 4, "8080", Numbers},
        {"sample.ini", 5, "true", User3},
        {"sample.ini", 6, "# timeouts in seconds", Comment},
        {"sample.ini", 10, "\"/var/lib/demo\"", Strings},

        {"sample.html", 1, "<!", TagDelimiter},
        {"sample.html", 1, "DOCTYPE", TagKeyword},
        {"sample.html", 2, "lang", TagAttribute},
        {"sample.html", 2, "\"en\"", Strings},
        {"sample.html", 5, "Shelf &amp; items", Normal},
        {"sample.html", 6, "'style.css'", Normal}, // inside a tag only the string delimiter opens one
        {"sample.html", 8, "comes last. -->", Comment},
        {"sample.html", 10, "onload", TagAttribute},
        {"sample.html", 18, "width", TagAttribute}, // the tag goes on over two lines
        {"sample.html", 19, "blink", Error},
        {"sample.html", 21, "</", TagDelimiter},

        {"sample.xml", 1, "<?xml", Preprocessor},
        {"sample.xml", 1, "\"1.0\"", Strings},
        {"sample.xml", 3, "kept short. -->", Comment},
        {"sample.xml", 4, "<project", Preprocessor},
        {"sample.xml", 5, "\"http://www.w3.org/2001/XMLSchema-instance\"", Strings},
        {"sample.xml", 8, "shelf", Variable}, // text between tags is plain
        {"sample.xml", 6, "</modelVersion", Preprocessor},
        {"sample.xml", 22, "<![CDATA[ a < b && c ]]>", Comment},

        {"sample.svg", 1, "<?", TagDelimiter},
        {"sample.svg", 1, "encoding", TagAttribute},
        {"sample.svg", 2, "svg", TagKeyword},
        {"sample.svg", 2, "width", TagAttribute},
        {"sample.svg", 3, "viewBox", TagAttribute}, // the tag goes on over two lines
        {"sample.svg", 5, "with a label. -->", Comment},
        {"sample.svg", 7, "linearGradient", TagKeyword},
        {"sample.svg", 8, "stop-color", TagAttribute},
        {"sample.svg", 12, "\"url(#shade)\"", Strings},
        {"sample.svg", 13, "OK", Normal},
        {"sample.svg", 14, "circel", Error}, // misspelt
        {"sample.svg", 15, "</", TagDelimiter},

        {"sample.diff", 1, "diff", Keyword},
        {"sample.diff", 3, "--- a/src/shelf.c", Comment},
        {"sample.diff", 4, "+++ b/src/shelf.c", Numbers},
        {"sample.diff", 5, "@@ -10,7 +10,8 @@", Preprocessor},
        {"sample.diff", 8, "-        return -1;", Comment},
        {"sample.diff", 9, "+        return SHELF_FULL; /* + 1 more */", Numbers},
        {"sample.diff", 11, "+", Operator}, // a + inside a context line
        {"sample.diff", 14, "\\ No newline at end of file", Comment},
    };
    for (const Row &row : rows) {
        // The first row of a sample lexes it; later rows of the same sample reuse the cached
        // colours.
        const std::vector<std::vector<int>> &items = coloured(row.sample);
        // A line past the end of the sample stops this row before any index is taken.
        ASSERT_LE(row.line, static_cast<int>(items.size())) << row.sample;
        // Lines are read again with the same readLines, so byte offsets in the text agree with the
        // indices in items.
        const std::string line = readLines(samplePath(row.sample))[static_cast<std::size_t>(row.line - 1)];
        // Only the first occurrence on the line is checked. A row whose construct appears earlier
        // on the line in another role must use longer text that is unique.
        const std::size_t at = line.find(row.text);
        ASSERT_NE(at, std::string::npos) << row.sample << ":" << row.line << " has no " << row.text;
        const std::vector<int> &lineItems = items[static_cast<std::size_t>(row.line - 1)];
        std::size_t i = at;
        // Walks the piece byte by byte and stops at the first byte with another item. For "0x10"
        // starting at byte 8, i reaches 12 only if bytes 8 to 11 are all Numbers.
        while (i < at + std::string_view(row.text).size() && lineItems[i] == row.item)
            ++i;
        // An early stop reports a 1-based column and the item found there. ADD_FAILURE does not
        // end the test, so later rows are still checked.
        if (i < at + std::string_view(row.text).size()) {
            ADD_FAILURE() << row.sample << ":" << row.line << " column " << i + 1 << " in \"" << row.text
                          << "\" has colour item " << lineItems[i] << ", expected " << row.item;
        }
    }
}

// Goto Mate through the shipped match entries: brackets, block comments, begin/end words and tags.
TEST_F(ShippedLanguagesTest, MatchEntriesFindMates)
{
    ASSERT_TRUE(s_loaded);
    struct Row {
        const char *sample;
        int line;
        // The caret is placed on the first byte of this text.
        const char *text; // the construct at the caret: its first occurrence on the line
        int mateLine;
        // Only the line and first column of the mate are checked, not where it ends.
        const char *mate; // the mate's text, found there
    } rows[] = {
        {"sample.c", 9, "{", 19, "}"},
        {"sample.c", 1, "/*", 3, "*/"},
        {"sample.c", 28, "(", 28, ");"},
        {"sample.cpp", 32, "#if", 36, "#endif"},
        {"sample.cs", 6, "#region", 27, "#endregion"},
        {"sample.sh", 15, "if", 18, "fi"},
        {"sample.sh", 19, "case", 22, "esac"},
        {"sample.sh", 24, "done", 14, "do"},
        {"sample.mk", 17, "ifeq", 19, "endif"},
        {"sample.cmake", 10, "if", 18, "endif"},
        {"sample.cmake", 22, "endforeach", 20, "foreach"},
        {"sample.sql", 20, "BEGIN", 22, "END"},
        {"sample.html", 13, "<ul", 16, "</ul>"},
        {"sample.html", 22, "</html>", 2, "<html"},
        {"sample.xml", 11, "<dependency>", 15, "</dependency>"},
        {"sample.xml", 16, "</dependencies>", 10, "<dependencies"},
        {"sample.svg", 7, "<linearGradient", 10, "</linearGradient>"},
        {"sample.lua", 6, "function", 15, "end"},
        {"sample.lua", 11, "if", 13, "end"},
        {"sample.rb", 19, "=begin", 21, "=end"},
    };
    for (const Row &row : rows) {
        // Each row reads its sample again; the coloured() cache is not used here.
        const std::vector<std::string> lines = readLines(samplePath(row.sample));
        const CLanguage *language = s_mgr->FindForFile(row.sample);
        ASSERT_NE(language, nullptr) << row.sample;
        const std::string &caretLine = lines[static_cast<std::size_t>(row.line - 1)];
        // A text not on the line gives npos, which becomes -1 as an int and is caught by the next
        // assertion.
        const int col = static_cast<int>(caretLine.find(row.text));
        ASSERT_GE(col, 0) << row.sample << ":" << row.line;
        CMate mate;
        ASSERT_TRUE(FindMate(*language, [&](int n) { return std::string_view(lines[static_cast<std::size_t>(n)]); },
                             0, static_cast<int>(lines.size()) - 1, RegexPos{row.line - 1, col}, mate))
            << row.sample << ":" << row.line << " " << row.text;
        const std::string &mateLine = lines[static_cast<std::size_t>(row.mateLine - 1)];
        // Both sides are indices: the expected 1-based mate line minus one, and the first
        // occurrence of the mate text on that line. A mate that is not the first match of its text
        // on its line cannot be expressed by a row.
        EXPECT_EQ(mate.mateStart.line, row.mateLine - 1) << row.sample << ":" << row.line << " " << row.text;
        EXPECT_EQ(mate.mateStart.col, static_cast<int>(mateLine.find(row.mate)))
            << row.sample << ":" << row.line << " " << row.text;
    }
}

} // namespace
