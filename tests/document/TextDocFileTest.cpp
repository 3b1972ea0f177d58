/*
 * Tests CTextDoc against real files in a per-test TempDir: opening and creating, saving in a
 * format, failed saves and reloads, noticing outside changes, read-only permission, bookmark
 * lists, proposed names, associated files and file properties. ScriptedPrompts gives the Yes/No
 * answers and records every question, message and status. HintCodes, a view, records each hint the
 * document sends.
 */
#include "document/Hint.h"
#include "document/TextDoc.h"
#include "document/View.h"
#include "preferences/EditorContext.h"

#include "ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace zephyrum;

namespace {

// Keeps the code and text of every hint, in the order they came.
struct HintCodes : CView {
    std::vector<int> codes;
    std::vector<std::string> texts;
    void onUpdate(const CHint &h) override
    {
        codes.push_back(h.code);
        texts.push_back(h.text);
    }
};

std::string allText(const CTextDoc &doc)
{
    // The end line of -1 selects through the end of the document.
    return doc.getText({{0, 0}, {-1, 0}});
}

// Rewrites a file so that its size stays and only its time tells the change (sub-second).
void touchLater(const std::string &path, std::string_view bytes)
{
    // Writing would set the time to now, so the time is then set to exactly a millisecond after
    // the old one.
    auto before = std::filesystem::last_write_time(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::last_write_time(path, before + std::chrono::milliseconds(1));
}

TEST(TextDocFile, OpenReadsTheTextAndReportsIt)
{
    ztest::TempDir dir;
    const std::string path = dir.write("a.txt", "one\r\ntwo\r\n");
    CTextDoc doc;
    ScriptedPrompts ui;
    ASSERT_TRUE(doc.openDocument(path, ui));
    EXPECT_EQ(doc.lineCount(), 2);
    EXPECT_EQ(doc.format(), TextFormat::Dos);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.title(), "a.txt");
    ASSERT_EQ(ui.statuses.size(), 1u);
    // rfind with position 0 checks for a prefix, since the time in seconds that follows varies.
    EXPECT_EQ(ui.statuses[0].rfind("Read \"" + path + "\" as a DOS file (2 lines) in ", 0), 0u) << ui.statuses[0];
    // The clock counts whole milliseconds: never "in 4.8773e-05 secs".
    EXPECT_TRUE(std::regex_search(ui.statuses[0], std::regex(" in [0-9]+(\\.[0-9]{1,3})? secs\n$"))) << ui.statuses[0];
    EXPECT_EQ(doc.statusText(), "\"" + path + "\" (DOS file) 2 lines\n");
    EXPECT_EQ(doc.description(), "\"" + path + "\" (DOS file)\n");
    EXPECT_EQ(doc.modifiedCharsFigure(), 8 + 2 + 1);
}

TEST(TextDocFile, MissingFileIsCreatedOnlyWhenTheUserAgrees)
{
    ztest::TempDir dir;
    const std::string path = dir.file("new.txt");
    CTextDoc doc;
    ScriptedPrompts ui;
    // With No, the file is not created and the open fails.
    ui.answers = {false};
    EXPECT_FALSE(doc.openDocument(path, ui));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], "The file \"" + path + "\" does not exist.\nShall I create it for you?");

    // With Yes, an empty file is created and opened as one line in Unix format.
    ui.answers = {true};
    ASSERT_TRUE(doc.openDocument(path, ui));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(doc.lineCount(), 1);
    EXPECT_EQ(doc.format(), TextFormat::Unix);

    ui.answers = {true};
    // Creation fails inside a folder that does not exist, and a message reports it.
    EXPECT_FALSE(doc.openDocument(dir.file("no/such/folder.txt"), ui));
    EXPECT_EQ(ui.messages.back().rfind("Could not create \"" + dir.file("no/such/folder.txt") + "\"", 0), 0u);
}

TEST(TextDocFile, SaveWritesTheFormatAndClearsTheMark)
{
    ztest::TempDir dir;
    const std::string path = dir.write("a.txt", "a\r\nb");
    CTextDoc doc;
    HintCodes view;
    doc.addView(&view);
    ScriptedPrompts ui;
    ASSERT_TRUE(doc.openDocument(path, ui));
    doc.insertChar('x', 1, 1);
    EXPECT_EQ(doc.title(), "a.txt *");
    ASSERT_TRUE(doc.saveDocument(path, ui));
    // Saved in the DOS format it was read in, now with a line end after the last line too.
    EXPECT_EQ(ztest::readFile(path), "a\r\nbx\r\n");
    EXPECT_FALSE(doc.isModified());
    // A successful save sends HintSaved carrying the path.
    EXPECT_EQ(view.codes.back(), HintSaved);
    EXPECT_EQ(view.texts.back(), path);
    EXPECT_EQ(ui.statuses.back().rfind("\"" + path + "\" (DOS format) saved (2 lines) in ", 0), 0u);

    // Save as UNIX under a new name: the document becomes that file.
    const std::string other = dir.file("b.txt");
    // true here lets the document take the new name and format.
    ASSERT_TRUE(doc.saveAs(other, TextFormat::Unix, true, ui));
    EXPECT_EQ(doc.pathName(), other);
    EXPECT_EQ(ztest::readFile(other), "a\nbx\n");
}

TEST(TextDocFile, FailedSaveIsNeverReportedAsSaved)
{
    ztest::TempDir dir;
    const std::string path = dir.write("a.txt", "a\n");
    CTextDoc doc;
    ScriptedPrompts ui;
    ASSERT_TRUE(doc.openDocument(path, ui));
    doc.insertChar('x', 0, 0);
    const std::string bad = dir.file("gone/b.txt");
    // The document stays as it was: still modified, with the same path and format, one message
    // naming the file and the system error, and no status.
    EXPECT_FALSE(doc.saveAs(bad, TextFormat::Mac, true, ui));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.pathName(), path);
    EXPECT_EQ(doc.format(), TextFormat::Unix);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find(bad), std::string::npos);
    EXPECT_NE(ui.messages[0].find("No such file"), std::string::npos) << ui.messages[0];
    EXPECT_EQ(ui.statuses.size(), 1u); // only the read
}

TEST(TextDocFile, SaveAsOntoAReadOnlyFileAsksFirst)
{
    ztest::TempDir dir;
    const std::string locked = dir.write("locked.txt", "precious\n");
    // Mode 0444 leaves the file read-only for everyone.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    CTextDoc doc;
    ScriptedPrompts ui;
    ASSERT_TRUE(doc.openDocument(dir.write("a.txt", "mine\n"), ui));
    // No leaves the file and returns false, Yes replaces it, and the question defaults to No each
    // time.
    for (bool agree : {false, true}) {
        ui.answers = {agree};
        EXPECT_EQ(doc.saveAs(locked, TextFormat::Unix, true, ui), agree);
        ASSERT_FALSE(ui.questions.empty());
        EXPECT_EQ(ui.questions.back(), "\"" + locked + "\" is read-only.\nDo you want to replace it?");
        EXPECT_TRUE(ui.questionDefaultNo.back());
        EXPECT_EQ(ztest::readFile(locked), agree ? "mine\n" : "precious\n");
    }
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(TextDocFile, FailedReloadKeepsTheText)
{
    ztest::TempDir dir;
    const std::string path = dir.write("a.txt", "keep me\n");
    CTextDoc doc;
    ScriptedPrompts ui;
    ASSERT_TRUE(doc.openDocument(path, ui));
    doc.insertChar('!', 0, 0);
    // A directory in place of the file makes the reload fail, yet the edited text and the modified
    // mark stay.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(doc.reload(ui));
    EXPECT_EQ(allText(doc), "!keep me");
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(ui.messages.back().rfind("Could not reload \"" + path + "\"!", 0), 0u);
    // Replaced by a FIFO: refused at once, where a plain read would wait for a writer for ever.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(doc.reload(ui));
    EXPECT_EQ(allText(doc), "!keep me");
    EXPECT_EQ(ui.messages.back(), "Could not reload \"" + path + "\"!\nNot a regular file");
}

TEST(TextDocFile, ExternalChangeIsNoticedOnceByTimeOrSize)
{
    ztest::TempDir dir;
    const std::string path = dir.write("a.txt", "one\n");
    CTextDoc doc;
    HintCodes view;
    doc.addView(&view);
    ScriptedPrompts ui;
    ASSERT_TRUE(doc.openDocument(path, ui));

    // Straight after opening, the file matches what was read, so nothing is asked.
    doc.checkForExternalChange(false, ui);
    EXPECT_TRUE(ui.questions.empty());

    touchLater(path, "two\n"); // same size, a millisecond later
    ui.answers = {true};
    // The Yes answer reloads the file and sends HintReloaded.
    doc.checkForExternalChange(false, ui);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], "\"" + path + "\"\n\nThis file was changed by another program.\nDo you want to reload it?");
    EXPECT_EQ(allText(doc), "two");
    EXPECT_EQ(view.codes.back(), HintReloaded);
    // The change already handled is not raised again.
    doc.checkForExternalChange(false, ui);
    EXPECT_EQ(ui.questions.size(), 1u);

    // An older time with another size still counts; a modified document is asked, No by default.
    auto t = std::filesystem::last_write_time(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "three\n";
    std::filesystem::last_write_time(path, t - std::chrono::hours(1));
    doc.insertChar('x', 0, 0);
    ui.answers = {false};
    // No keeps the edited text, and the same change is not asked about twice.
    doc.checkForExternalChange(true, ui);
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_TRUE(ui.questionDefaultNo[1]);
    EXPECT_NE(ui.questions[1].find("\n(If you do, you will lose the unsaved changes)"), std::string::npos);
    EXPECT_EQ(allText(doc), "xtwo");
    doc.checkForExternalChange(true, ui);
    EXPECT_EQ(ui.questions.size(), 2u);

    // Unmodified with auto-reload: reloaded without a question.
    doc.restoreState(doc.closeEdit().first);
    touchLater(path, "four\n");
    doc.checkForExternalChange(true, ui);
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(allText(doc), "four");
}

TEST(TextDocFile, ReadOnlyFollowsTheOwnerWritePermission)
{
    ztest::TempDir dir;
    const std::string path = dir.write("a.txt", "x\n");
    CTextDoc doc;
    ScriptedPrompts ui;
    EXPECT_FALSE(doc.isReadOnly());
    // Without a file, the toggle fails and nothing is read-only.
    EXPECT_FALSE(doc.toggleReadOnly());
    ASSERT_TRUE(doc.openDocument(path, ui));
    EXPECT_FALSE(doc.isReadOnly());
    // The toggle clears the owner write bit on disk, and the second toggle restores it.
    ASSERT_TRUE(doc.toggleReadOnly());
    EXPECT_TRUE(doc.isReadOnly());
    struct stat st;
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    ASSERT_TRUE(doc.toggleReadOnly());
    EXPECT_FALSE(doc.isReadOnly());
}

TEST(TextDocFile, SetTextFtpNameAndBookmarks)
{
    CEditorContext context;
    CTextDoc doc(5, &context);
    // setText leaves the document unmodified and without an FTP origin, and fileBytes gives back
    // exactly the given bytes.
    doc.setText("page.html", {}, "a\nb\nc\n");
    EXPECT_EQ(doc.lineCount(), 3);
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.hasFtpOrigin());
    EXPECT_EQ(doc.fileBytes(), "a\nb\nc\n");

    doc.lineRecord(0).setBookmarked(true);
    doc.lineRecord(2).setBookmarked(true);
    EXPECT_EQ(doc.bookmarkList(), "0,2");
    CTextDoc other;
    other.setText("x", {}, "1\n2\n3\n");
    // -1, 7 (past the last of 3 lines) and "x" are ignored, and the rest come back in line order.
    other.applyBookmarks("2,-1,7,x,1");
    EXPECT_EQ(other.bookmarkList(), "1,2");

    std::string recorded;
    // The hook runs when the document closes and still sees its bookmarks.
    context.setHistoryHook([&](CTextDoc &d) { recorded = d.bookmarkList(); });
    doc.onCloseDocument();
    EXPECT_EQ(recorded, "0,2");
}

TEST(TextDocFile, ProposedSaveAsNameOfAnUntitledDocument)
{
    CTextDoc doc;
    doc.setTitle("Untitled 3#x");
    EXPECT_EQ(doc.proposedSaveAsName(true, "/home"), "Untitled.txt");
}

} // namespace

#include "syntax/LanguageMgr.h"

namespace {

TEST(TextDocFile, AssociatedFileTakesTheExtensionFromTheFileNameOnly)
{
    ztest::TempDir dir;
    // The language lists .c, .h and .inl, so unit.C can pair with unit.h or unit.inl.
    const std::string syntax = dir.write("t.syntax", "[Test]\nextension .c .h .inl\n");
    CLanguageMgr languages;
    ASSERT_TRUE(languages.LoadFiles({syntax}));
    const CLanguage *language = languages.FindByName("Test");
    ASSERT_NE(language, nullptr);

    std::filesystem::create_directory(dir.file("v1.2"));
    const std::string source = dir.write("v1.2/unit.C", "int x;\n");
    ScriptedPrompts ui;
    CTextDoc doc;
    ASSERT_TRUE(doc.openDocument(source, ui));
    doc.setLanguage(language);
    EXPECT_EQ(doc.associatedFile(), ""); // no unit.h or unit.inl yet; a folder v1.h is no match
    // A directory named unit.h is not taken as the associated file.
    std::filesystem::create_directory(dir.file("v1.2/unit.h"));
    EXPECT_EQ(doc.associatedFile(), "");
    const std::string inl = dir.write("v1.2/unit.inl", "");
    EXPECT_EQ(doc.associatedFile(), inl);
    // Without a language there are no extensions to try.
    doc.setLanguage(nullptr);
    EXPECT_EQ(doc.associatedFile(), "");

    // A writable file is saved in place; a read-only or untitled document goes through Save As.
    EXPECT_EQ(doc.saveAction(), CTextDoc::SaveAction::Save);
    ASSERT_TRUE(doc.toggleReadOnly());
    EXPECT_EQ(doc.saveAction(), CTextDoc::SaveAction::SaveAs);
    EXPECT_EQ(CTextDoc().saveAction(), CTextDoc::SaveAction::SaveAs);
}

} // namespace

#include "document/FileProperties.h"

namespace {

TEST(TextDocFile, FilePropertiesDescribeAndApply)
{
    ztest::TempDir dir;
    // 1500 lines of "x\n" make 3,000 bytes.
    std::string big;
    for (int i = 0; i < 1500; ++i)
        big += "x\n";
    const std::string path = dir.write("p.txt", big);
    // A time of now makes lastModified show a time of day, with AM or PM.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now());
    CTextDoc doc(4);
    ScriptedPrompts ui;
    ASSERT_TRUE(doc.openDocument(path, ui));
    CFileProperties p = CFileProperties::describe(path, &doc);
    EXPECT_EQ(p.size, "3,000 bytes 1,500 lines");
    EXPECT_EQ(p.language, "(none)");
    EXPECT_EQ(p.format, "UNIX");
    EXPECT_EQ(p.tabSize, "4");
    EXPECT_NE(p.lastModified.find_first_of("AP"), std::string::npos) << p.lastModified;
    // A missing file shows "never", and a path without a document shows the format as "(unknown)".
    EXPECT_EQ(CFileProperties::describe(dir.file("gone"), nullptr).lastModified, "never");
    EXPECT_EQ(CFileProperties::describe(path, nullptr).format, "(unknown)");

    HintCodes view;
    doc.addView(&view);
    // Values equal to the current ones change nothing and send no hint.
    EXPECT_FALSE(CFileProperties::apply(doc, 4, nullptr, "UNIX"));
    EXPECT_TRUE(view.codes.empty());
    // New tab size and format send HintPropsChanged once and mark the document modified.
    ASSERT_TRUE(CFileProperties::apply(doc, 8, nullptr, "DOS"));
    EXPECT_EQ(view.codes, std::vector<int>{HintPropsChanged});
    EXPECT_EQ(doc.tabSize(), 8);
    EXPECT_EQ(doc.format(), TextFormat::Dos);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(CFileProperties::describe(path, &doc).size, "3,000 bytes 1,500 lines (modified to 5,999 chars)");
}

} // namespace
