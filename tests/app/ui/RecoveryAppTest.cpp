// Unsaved work across a crash: an editor killed after typing, and the next start offering what it
// left behind (Recover, Discard, Later), with the file-changed-on-disk and untitled cases.
#include "ScriptedPrompts.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/TextChildFrame.h"
#include "app/ui/ZephyrumApp.h"
#include "document/TextDoc.h"
#include "document/TextFile.h"
#include "recovery/DocumentJournal.h"
#include "recovery/JournalWriter.h"
#include "recovery/Recovery.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/ui/RecoveryKeeper.h"
#include "support/TempDir.h"
#include "view/TextView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>

using namespace zephyrum;

namespace {

// Serialises the document's lines in its own line-ending format, so tests compare exactly the
// bytes a save would write, final newline included.
std::string bytesOf(const CTextDoc &doc)
{
    return TextFile::bytes(doc.lines(), doc.format());
}

// A session of its own: home, state, settings and runtime folders in a fresh temporary folder.
class RecoveryStart : public ::testing::Test {
protected:
    // Saves each variable's current value before changing anything so TearDown can restore it; the
    // child returns before redirecting, so it keeps the temporary session that the parent's
    // environment handed it through QProcess.
    void SetUp() override
    {
        for (const char *name : {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "ZEPHYRUM_CONFIG_DIR"})
            if (const char *value = std::getenv(name))
                m_saved[name] = value;
        if (std::getenv("ZEPHYRUM_RECOVERY_CHILD"))
            return; // the child works in the session its parent made
        const std::filesystem::path home = m_home.path();
        // The runtime folder is restricted to its owner because XDG runtime directories are
        // expected to be private to the user.
        std::filesystem::create_directories(home / "run");
        ::chmod((home / "run").c_str(), 0700);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
        ::unsetenv("ZEPHYRUM_CONFIG_DIR");
    }
    void TearDown() override
    {
        // The application is destroyed while the temporary session is still in the environment, so
        // anything it writes on shutdown lands there too.
        m_app.reset();
        // A variable that had no value before the test is unset again rather than left set.
        for (const char *name : {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "ZEPHYRUM_CONFIG_DIR"}) {
            if (auto it = m_saved.find(name); it != m_saved.end())
                ::setenv(name, it->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    // The app owns the prompts, and m_prompts is only a view that is valid while m_app lives.
    // m_answers is moved in, so answers must be set before each start, and each start consumes
    // them.
    void start(const std::vector<std::string> &args = {})
    {
        auto prompts = std::make_unique<ztest::ScriptedPrompts>();
        m_prompts = prompts.get();
        m_prompts->recoveryAnswers = std::move(m_answers);
        m_app = std::make_unique<CZephyrumApp>(std::move(prompts));
        ASSERT_TRUE(m_app->startup(args));
    }
    std::string folder() const { return RecoveryFolder::path(); }
    // Exact path match, nullptr if none; untitled documents have an empty path, so callers find
    // them by other means.
    CTextDoc *documentAt(const std::string &path) const
    {
        for (CTextDoc *doc : m_app->documents().documents())
            if (doc->pathName() == path)
                return doc;
        return nullptr;
    }

    ztest::TempDir m_home;
    ztest::TempDir m_work;
    std::map<std::string, std::string> m_saved;
    // Each queued vector answers one recovery prompt, with one choice per offered row in offer
    // order.
    std::deque<std::vector<RecoveryChoice>> m_answers;
    ztest::ScriptedPrompts *m_prompts = nullptr;
    std::unique_ptr<CZephyrumApp> m_app;
};

// A fixture of its own lets the parent select only this test in the child with a gtest filter, so
// the child never runs the parent test and starts children of its own.
class RecoveryChild : public RecoveryStart {};

// Run only as the child of the test below: an editor that types into a file and an untitled
// document, tells its parent what the texts are, and waits to be killed.
TEST_F(RecoveryChild, TypesAndWaitsToBeKilled)
{
    const char *file = std::getenv("ZEPHYRUM_RECOVERY_FILE");
    // In a normal run neither variable is set and this test skips.
    if (!std::getenv("ZEPHYRUM_RECOVERY_CHILD") || !file)
        GTEST_SKIP() << "started by RecoveryStart.AnEditorKilledAfterTypingComesBackOnTheNextStart";
    start({file});
    CTextDoc *doc = documentAt(file);
    ASSERT_NE(doc, nullptr);
    // Typing through the view makes the edits go the same way a user's do, so they reach the
    // journals.
    CTextView *view = m_app->documents().framesOf(*doc).front()->view();
    view->setFocus();
    QTest::keyClicks(view, "one ");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "two");
    CTextDoc *untitled = m_app->documents().newDocument();
    CTextView *second = m_app->documents().framesOf(*untitled).front()->view();
    second->setFocus();
    QTest::keyClicks(second, "untitled work");
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClicks(second, "line two");
    // Hex keeps the texts' newlines out of the line-based output the parent parses; the file comes
    // first and the untitled document second, matching typed[0] and typed[1].
    for (const CTextDoc *d : {doc, untitled})
        std::printf("DOC %s\n", QByteArray::fromStdString(bytesOf(*d)).toHex().constData());
    std::printf("TYPED\n");
    // stdout into a pipe is block-buffered, so without the flush the parent would not see TYPED
    // until the child ended.
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    // Keeps the event loop running for up to two minutes so the journal writer can work; the
    // parent kills the child long before.
    while (clock.elapsed() < 120000)
        QTest::qWait(50);
}

// The texts every journal in the folder rebuilds to.
std::vector<std::string> rebuiltTexts(const std::string &folder)
{
    // Journals that fail to read or rebuild are skipped, so a half-written one just shortens the
    // result; sorting makes the comparison independent of folder order.
    std::vector<std::string> texts;
    for (const std::string &path : RecoveryFolder::journals(folder)) {
        CJournal journal;
        std::string reason, bytes, notes;
        if (Journal::read(path, journal, reason) && rebuildBytes(journal, bytes, reason, notes))
            texts.push_back(bytes);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST_F(RecoveryStart, AnEditorKilledAfterTypingComesBackOnTheNextStart)
{
    const std::string file = m_work.write("a.txt", "alpha\nbeta\n");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEPHYRUM_RECOVERY_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZEPHYRUM_RECOVERY_FILE"), QString::fromStdString(file));
    child.setProcessEnvironment(env);
    // The child is this same test binary run again.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=RecoveryChild.*")});
    child.start();
    ASSERT_TRUE(child.waitForStarted(10000));

    // What the child typed, as it reports it.
    std::vector<std::string> typed;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Reads output until the marker appears, 60 seconds pass, or the child exits.
    while (!out.contains("TYPED\n") && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("TYPED\n")) << out.toStdString();
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("DOC "))
            typed.push_back(QByteArray::fromHex(line.mid(4)).toStdString());
    ASSERT_EQ(typed.size(), 2u);
    // Sorted like rebuiltTexts, so both lists compare without regard to which journal holds which
    // text.
    std::vector<std::string> expected = typed;
    std::sort(expected.begin(), expected.end());

    // Once the journals hold everything (within the interval), the editor dies without a word.
    while (rebuiltTexts(folder()) != expected && clock.elapsed() < 60000)
        QTest::qWait(100);
    // Repeated after the polling loop so a timeout fails with both lists shown.
    ASSERT_EQ(rebuiltTexts(folder()), expected);
    // QProcess::kill sends SIGKILL on Unix, so no shutdown code runs in the child and its journals
    // stay behind; the exit then counts as a crash.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(ztest::readFile(file), "alpha\nbeta\n") << "the original is untouched";

    // One prompt with two rows, both recovered.
    m_answers = {{RecoveryChoice::Recover, RecoveryChoice::Recover}};
    start();
    ASSERT_EQ(m_prompts->recoveryOffers.size(), 1u);
    ASSERT_EQ(m_prompts->recoveryOffers[0].size(), 2u);
    CTextDoc *recovered = documentAt(file);
    ASSERT_NE(recovered, nullptr) << "the file opens with its changes";
    EXPECT_EQ(bytesOf(*recovered), typed[0]);
    EXPECT_TRUE(recovered->isModified());
    const auto docs = m_app->documents().documents();
    // The recovered untitled document is the one with an empty path.
    auto untitled = std::find_if(docs.begin(), docs.end(), [](CTextDoc *d) { return d->pathName().empty(); });
    ASSERT_NE(untitled, docs.end());
    EXPECT_EQ(bytesOf(**untitled), typed[1]);
    EXPECT_TRUE((*untitled)->isModified());
    EXPECT_EQ(ztest::readFile(file), "alpha\nbeta\n") << "recovering does not save";

    // The dead editor's journals went once their work was in this editor's own.
    m_app->recovery()->flush();
    // After the flush, each journal left must carry this process's prefix: the child's journals
    // have gone and only the copies this editor keeps remain.
    const std::string mine = CProcessIdentity::self().prefix();
    for (const std::string &path : RecoveryFolder::journals(folder()))
        EXPECT_NE(path.find("/" + mine + "-"), std::string::npos) << path;
    // The journals this editor keeps still rebuild to the texts the child typed.
    EXPECT_EQ(rebuiltTexts(folder()), expected);
}

// Journals as an editor that died leaves them: written here, then named after a process that ended.
class RecoveryChoices : public RecoveryStart {
protected:
    // Journals the edits through a writer with a 10 ms interval, flushes it, then renames the file
    // so its prefix comes from this process's identity with start moved by one, which marks it as
    // left by an ended process. m_left keeps the names distinct, and the new path is returned.
    std::string leaveJournal(CTextDoc &doc, const std::function<void()> &edit)
    {
        std::string reason;
        EXPECT_TRUE(RecoveryFolder::prepare(folder(), reason)) << reason;
        CJournalWriter writer(folder(), std::chrono::milliseconds(10));
        CDocumentJournal journal(doc, writer);
        edit();
        writer.flush();
        const std::string path = journal.journalPath();
        CProcessIdentity gone = CProcessIdentity::self();
        gone.start += 1;
        const std::string dead = folder() + "/" + gone.prefix() + "-" + std::to_string(++m_left) +
                                 std::string(Journal::kExtension);
        // The rename comes after the flush, so the file already holds every edit made in edit().
        EXPECT_EQ(std::rename(path.c_str(), dead.c_str()), 0);
        return dead;
    }
    int m_left = 0;
};

TEST_F(RecoveryChoices, RecoverDiscardAndLaterEachDoWhatTheySay)
{
    ztest::ScriptedPrompts ui;
    CTextDoc changed, untitled, later;
    const std::string changedFile = m_work.write("changed.txt", "one\ntwo\n");
    const std::string laterFile = m_work.write("later.txt", "keep\n");
    ASSERT_TRUE(changed.openDocument(changedFile, ui));
    ASSERT_TRUE(later.openDocument(laterFile, ui));
    leaveJournal(changed, [&] { changed.insertChar('!', 1, 3); });
    const std::string discarded = leaveJournal(untitled, [&] {
        CTextPos p{0, 0};
        untitled.insertText(p, "scratch\nnotes");
    });
    // '?' at the start of "keep\n" gives "?keep\n", the text checked at the end.
    const std::string kept = leaveJournal(later, [&] { later.insertChar('?', 0, 0); });
    // The file changes on disk after its journal was written, so its work can no longer be applied
    // to the file and is offered as an untitled copy.
    m_work.write("changed.txt", "rewritten by another program\n");

    // One choice per row, in the order the offers are shown: the changed file, the untitled work,
    // the later one.
    m_answers = {{RecoveryChoice::Recover, RecoveryChoice::Discard, RecoveryChoice::Later}};
    start();
    ASSERT_EQ(m_prompts->recoveryOffers.size(), 1u);
    const auto &offers = m_prompts->recoveryOffers[0];
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].name.toStdString(), changedFile);
    EXPECT_TRUE(offers[0].note.contains(QStringLiteral("untitled copy"))) << offers[0].note.toStdString();
    EXPECT_EQ(offers[1].name.toStdString(), "");
    // The untitled work was a single insertText of two lines, and it counts as one edit.
    EXPECT_TRUE(offers[1].amount.contains(QStringLiteral("1 edit"))) << offers[1].amount.toStdString();

    // The changed file's work opens as an untitled copy, and the user is told why.
    const auto docs = m_app->documents().documents();
    // Only the recovered copy opens: the discarded work is dropped, and Later opens nothing.
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->pathName(), "");
    EXPECT_EQ(bytesOf(*docs[0]), "one\ntwo!\n");
    EXPECT_TRUE(docs[0]->isModified());
    EXPECT_TRUE(m_prompts->lastText().contains(QStringLiteral("changed on disk"))) << m_prompts->lastText().toStdString();
    EXPECT_EQ(ztest::readFile(changedFile), "rewritten by another program\n");

    const std::vector<std::string> left = RecoveryFolder::journals(folder());
    EXPECT_EQ(std::count(left.begin(), left.end(), discarded), 0) << "discarded";
    EXPECT_EQ(ztest::readFile(laterFile), "keep\n");

    // A normal end, the user saying No to saving: only the journal kept for later is left.
    m_prompts->answers = {CShellPrompts::No};
    ASSERT_TRUE(m_app->closeRequest());
    m_app->recovery()->flush();
    const std::vector<std::string> remaining = RecoveryFolder::journals(folder());
    // Only the journal kept for later remains, and it still rebuilds to its text.
    ASSERT_EQ(remaining.size(), 1u);
    CJournal journal;
    std::string reason, bytes, notes;
    ASSERT_TRUE(Journal::read(remaining[0], journal, reason)) << reason;
    ASSERT_TRUE(rebuildBytes(journal, bytes, reason, notes)) << reason;
    EXPECT_EQ(bytes, "?keep\n");
    (void)kept;
}

} // namespace
