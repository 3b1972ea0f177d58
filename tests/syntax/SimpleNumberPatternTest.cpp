#include "TestData.h"

#include "search/Regex.h"
#include "syntax/SimpleNumberPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zephyrum;

namespace {

// Every number pattern of the shipped language files, as the language keeps it ("^" taken off).
std::vector<std::string> shippedNumberPatterns()
{
    std::vector<std::string> out;
    const std::filesystem::path folder = std::filesystem::path(syntaxTestData()) / ".." / ".." / "syntax";
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("number ", 0) != 0)
                continue;
            std::string p = line.substr(7);
            if (!p.empty() && p.back() == '\r')
                p.pop_back();
            if (!p.empty() && p.front() == '^')
                p.erase(0, 1);
            out.push_back(p);
        }
    }
    return out;
}

// Where a pattern is taken, it finds at every position of every subject the length the engine
// finds (or leaves the answer to it): the shipped patterns and some whose backtracking order
// matters.
TEST(SimpleNumberPattern, AgreesWithTheEngine)
{
    std::vector<std::string> patterns = shippedNumberPatterns();
    ASSERT_GT(patterns.size(), 20u);
    const std::vector<std::string> tricky = {
        "a?b|a",   "(a|ab)c?",   "x{2,3}y|x", "[-+]?[0-9]+", "(0|1)?(0|1)?1", "[0-9]+[0-9]{2}", "a(b|)c",
        "[a-c]{2,}", "(ab?)?b",  "\\.[0-9]",  "[.-]+x",     "1 2",
    };
    patterns.insert(patterns.end(), tricky.begin(), tricky.end());
    const std::vector<std::string> subjects = {
        "0x1F 0X 0xg 0b101 0b2 0o17 077 1'000'000 1_000 .5 5. 5.e3 1e+ 1e+5 2.5E-3f 10ULL 3uL 7i 9n 1r",
        "x = -12.5e3 + +4 - .e - 0x1p-3 #fff #abcdef #12 1.2.3 2024-01-31T10:20:30Z inf nan 10px 3.5em",
        "aab ab a b abc ac abbc bb xxy xy xxxxy aaac abcabc 1 2 12 ... 011 101 0101",
        "caf\xc3\xa9 12\xc3\xa9 \xff" "12 1\xff 0x\xe2\x82\xac",
    };
    int taken = 0;
    for (const std::string &pattern : patterns) {
        const std::optional<CSimpleNumberPattern> quick = CSimpleNumberPattern::Parse(pattern);
        if (!quick)
            continue;
        ++taken;
        const CRegexPattern engine(pattern, PCRE_ANCHORED);
        ASSERT_TRUE(engine.IsValid(RegexText::Bytes)) << pattern;
        for (const std::string &subject : subjects) {
            for (std::size_t pos = 0; pos <= subject.size(); ++pos) {
                const int ours = quick->MatchAt(subject, pos);
                if (ours == CSimpleNumberPattern::kUnsure)
                    continue;
                // A length of 0 and no match are the same to the lexer.
                for (RegexText kind : {RegexText::Bytes, RegexText::Utf8}) {
                    if (kind == RegexText::Utf8 && !IsValidUtf8(subject))
                        continue;
                    EXPECT_EQ(std::max(ours, 0), std::max(engine.MatchLengthAt(subject, pos, kind), 0))
                        << pattern << " at " << pos << " of \"" << subject << "\"";
                }
            }
        }
    }
    EXPECT_GT(taken, 30); // the common forms are all taken
}

TEST(SimpleNumberPattern, LeavesOtherFormsToTheEngine)
{
    for (const char *pattern : {"", "\\d+", "[^0-9]", "[[:digit:]]", "a.b", "a$", "(?i)a", "(?<![a-z])1",
                                "[0-9]+\\b", "(ab)+", "(ab)*", "a+?", "a++", "a{2", "[0-9", "(a", "\xc3\xa9",
                                "\\x20", "[]a]", "a|b)"}) {
        EXPECT_FALSE(CSimpleNumberPattern::Parse(pattern)) << pattern;
    }
    // A long match runs out of steps and is left to the engine, whose limits it could meet.
    const std::optional<CSimpleNumberPattern> digits = CSimpleNumberPattern::Parse("[0-9]+x?");
    ASSERT_TRUE(digits);
    EXPECT_EQ(digits->MatchAt("123x", 0), 4);
    EXPECT_EQ(digits->MatchAt(std::string(5000, '7'), 0), CSimpleNumberPattern::kUnsure);
}

} // namespace
