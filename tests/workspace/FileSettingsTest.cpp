/*
 * Checks offerFileSettings, which compares a newly opened document with the history record for its
 * path and, depending on preferences().fileOpenAction and the answer from an ask callback, applies
 * the stored language, tab size and bookmarks. SetUp gives the context the languages C and Perl
 * and a ten-line C document at /src/x.c. stored() puts a record for that same path, and open()
 * runs offerFileSettings with a callback that logs each question and returns a fixed answer.
 * fileSettingsDifferences builds the body of the question and fileSettingsQuestion wraps it.
 */
#include "document/TextDoc.h"
#include "support/SettingsFixture.h"
#include "syntax/LanguageMgr.h"
#include "workspace/FileSettings.h"
#include "workspace/WorkspaceContext.h"

#include <gtest/gtest.h>

namespace {

class FileSettingsTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_c = context.languages().AddLanguage("C");
        m_perl = context.languages().AddLanguage("Perl");
        doc.setPathName("/src/x.c");
        CTextPos pos;
        // Nine newlines make ten lines, so stored bookmarks from 0 to 9 fall inside the text.
        doc.insertText(pos, std::string(9, '\n')); // ten lines
        doc.setLanguage(m_c);
    }
    // The path always matches the document; because put replaces the record for that path, the
    // loop below can call this on every pass and history still holds one record.
    CHistoryRecord &stored(std::string language, std::int32_t tabSize, std::string bookmarks = "")
    {
        CHistoryRecord r;
        r.path = "/src/x.c";
        r.language = std::move(language);
        r.tabSize = tabSize;
        r.bookmarks = std::move(bookmarks);
        return context.history().put(r);
    }
    // The callback answers every question the same way and records its text, so tests can count
    // and compare the questions asked.
    const CHistoryRecord *open(FileSettingsAnswer answer)
    {
        return offerFileSettings(doc, context.history(), context.languages(), context.preferences(),
                                 [&](const std::string &q) {
                                     questions.push_back(q);
                                     return answer;
                                 });
    }

    CWorkspaceContext context;
    CTextDoc doc{4, &context};
    const CLanguage *m_c = nullptr;
    const CLanguage *m_perl = nullptr;
    std::vector<std::string> questions;
};

TEST_F(FileSettingsTest, QuestionListsWhatDiffers)
{
    // A tab size of 0 means none was recorded and is never listed, an empty language is shown as
    // '(none)', and a language that isn't loaded is left out, so the last two cases produce no
    // text.
    struct Case {
        const char *language;
        std::int32_t tabSize;
        const char *expected;
    } cases[] = {
        {"Perl", 8,
         "you had the language set to 'Perl' (default is C)\nand the tab size set to 8 (default is 4)\n"},
        {"C", 8, "you had the tab size set to 8 (default is 4)\n"},
        {"", 0, "you had the language set to '(none)' (default is C)\n"},
        {"C", 0, ""},
        {"Gone", 4, ""}, // a language no longer loaded is not offered
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileSettingsDifferences(doc, stored(c.language, c.tabSize), context.languages()),
                  c.expected)
            << c.language << " " << c.tabSize;
    EXPECT_EQ(fileSettingsQuestion("/a", "you had x\n"),
              "The last time you edited '/a',\nyou had x\n\nShall I use these settings again?");
}

TEST_F(FileSettingsTest, AnswersAndTheDontAskAgainBox)
{
    struct Case {
        FileSettingsAnswer answer;
        bool applied;
        std::uint32_t actionAfter;
    } cases[] = {
        {{true, false}, true, kFileOpenAsk},
        {{false, false}, false, kFileOpenAsk},
        {{true, true}, true, kFileOpenAlways},
        {{false, true}, false, kFileOpenNever},
    };
    // Preference, language, fixed flag and tab size are reset on every pass so each answer starts
    // from the same differing record.
    for (const Case &c : cases) {
        context.preferences().fileOpenAction = kFileOpenAsk;
        doc.setLanguage(m_c);
        doc.setLanguageFixed(false);
        doc.setTabSize(4);
        stored("Perl", 8);
        questions.clear();
        open(c.answer);
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_EQ(doc.language(), c.applied ? m_perl : m_c);
        EXPECT_EQ(doc.tabSize(), c.applied ? 8 : 4);
        // Applying the stored settings also fixes the language, and declining leaves it unfixed.
        EXPECT_EQ(doc.languageFixed(), c.applied);
        EXPECT_EQ(context.preferences().fileOpenAction, c.actionAfter);
    }
    // Once "never": nothing is asked or applied.
    questions.clear();
    // The last case left the action set to never, so even a yes answer is not asked for.
    open({true, false});
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(doc.language(), m_c);
}

TEST_F(FileSettingsTest, VanishedLanguageIsSkippedAndBookmarksOutsideTheTextIgnored)
{
    context.preferences().fileOpenAction = kFileOpenAlways;
    // Gone isn't loaded, so the language stays C and unfixed while tab size 6 still applies; of
    // the bookmarks, -1, 12 (past the ten lines) and x are dropped, leaving 1 and 5.
    stored("Gone", 6, "-1,1,5,12,x");
    const CHistoryRecord *r = open({});
    EXPECT_EQ(doc.language(), m_c);
    EXPECT_FALSE(doc.languageFixed());
    EXPECT_EQ(doc.tabSize(), 6);
    EXPECT_EQ(doc.bookmarkList(), "1,5");
    ASSERT_NE(r, nullptr);
    // The returned record is the one now in history, rewritten with the document's current
    // settings.
    EXPECT_EQ(r->language, "C"); // remembered as it is now
    EXPECT_EQ(context.history().records().size(), 1u);
}

} // namespace
