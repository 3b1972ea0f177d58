// Recovery journals: what the editor writes while a document is edited rebuilds exactly that
// text, and a journal cut short or damaged rebuilds a prefix of the edits, never anything else.
#include "document/ScriptedPrompts.h"
#include "document/TextDoc.h"
#include "document/TextFile.h"
#include "document/TextMove.h"
#include "recovery/DocumentJournal.h"
#include "recovery/JournalWriter.h"
#include "recovery/Recovery.h"
#include "recovery/RecoveryFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <random>

using namespace zephyrum;

namespace {

using namespace std::chrono_literals;

class Journals : public ::testing::Test {
protected:
    std::string folder() const { return m_dir.file("recovery"); }

    // Writes what the journal holds so far and reads it back.
    CJournal readBack(CDocumentJournal &journal)
    {
        m_writer.flush();
        CJournal read;
        std::string reason;
        EXPECT_TRUE(Journal::read(journal.journalPath(), read, reason)) << reason;
        return read;
    }
    static std::string rebuilt(const CJournal &journal)
    {
        std::string bytes, reason, notes;
        EXPECT_TRUE(rebuildBytes(journal, bytes, reason, notes)) << reason;
        return bytes;
    }
    static std::string bytesOf(const CTextDoc &doc) { return TextFile::bytes(doc.lines(), doc.format()); }

    ztest::TempDir m_dir;
    bool m_ready = [this] {
        std::string reason;
        return RecoveryFolder::prepare(folder(), reason);
    }();
    CJournalWriter m_writer{folder(), 10ms};
    ScriptedPrompts m_ui;
};

// Random edits of every kind the document offers, some of them made without telling the views (as
// replace-all does) and followed by one that does: the journal always rebuilds the same bytes.
TEST_F(Journals, EveryEditOperationRoundTrips)
{
    const std::string original = "first line\r\n  second\r\n\tthird\r\nfourth\r\n" + std::string(120, 'L') + "\r\n";
    for (const bool untitled : {false, true}) {
        std::mt19937 rng(untitled ? 20261213 : 20261214);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        CTextDoc doc;
        if (!untitled) {
            ASSERT_TRUE(doc.openDocument(m_dir.write("file.txt", original), m_ui));
        }
        CDocumentJournal journal(doc, m_writer);
        auto randomPos = [&]() {
            if (doc.lineCount() == 0)
                return CTextPos{};
            CTextPos p;
            p.line = pick(doc.lineCount());
            p.col = pick(doc.lineLength(p.line) + 1);
            return p;
        };
        const std::string pieces[] = {"x", "\n", "ab\ncd", "\r\n", "  ", std::string(1, '\0'), "zz\rq", "é"};
        for (int step = 0; step < 400; ++step) {
            const CTextPos at = randomPos();
            switch (doc.lineCount() == 0 ? 0 : pick(9)) {
            case 0: {
                CTextPos end = at;
                doc.insertText(end, pieces[pick(8)]);
                break;
            }
            case 1:
                doc.deleteRange(CTextRange{at, randomPos()}.normalised());
                break;
            case 2:
                doc.insertChar(char('a' + pick(26)), at.line, at.col);
                break;
            case 3:
                doc.overwriteChar('O', at.line, at.col);
                break;
            case 4:
                if (at.col < doc.lineLength(at.line))
                    doc.deleteChar(at.line, at.col);
                break;
            case 5:
                doc.splitLine(at.line, at.col);
                break;
            case 6:
                if (at.line + 1 < doc.lineCount())
                    doc.joinLines(at.line);
                break;
            case 7: {
                const CTextRange r = CTextRange{at, randomPos()}.normalised();
                const CTextPos dest = randomPos();
                if (!r.empty() && !(r.start <= dest && dest <= r.end))
                    moveText(doc, r, dest);
                break;
            }
            case 8: {
                // Several changes the views hear of only at the end.
                CTextPos p = at;
                doc.insertText(p, "hidden\nedit", false);
                doc.deleteRange(CTextRange{randomPos(), randomPos()}.normalised(), false);
                CTextPos q = randomPos();
                doc.insertText(q, "seen");
                break;
            }
            }
            doc.closeEdit();
            if (step % 50 == 49) {
                ASSERT_EQ(rebuilt(readBack(journal)), bytesOf(doc)) << "untitled " << untitled << ", step " << step;
            }
        }
        // A paste larger than the journal allows before a snapshot, then more typing.
        CTextPos end = doc.lines().endPos();
        doc.insertText(end, std::string(CDocumentJournal::kMinLogBeforeSnapshot, 'p') + "\nafter");
        doc.insertChar('!', 0, 0);
        const CJournal after = readBack(journal);
        EXPECT_TRUE(after.snapshot.has_value());
        EXPECT_EQ(rebuilt(after), bytesOf(doc));
        journal.discard();
    }
}

// Recorded edits with the texts they lead to, for the cut and damage tests.
struct Session {
    std::string bytes;               // the journal file
    std::vector<std::string> states; // the text after 0, 1, 2 ... edits
};

Session smallSession(Journals &, CJournalWriter &writer, ztest::TempDir &dir)
{
    Session s;
    CTextDoc doc;
    ScriptedPrompts ui;
    EXPECT_TRUE(doc.openDocument(dir.write("small.txt", "one\ntwo\n"), ui));
    s.states.push_back(TextFile::bytes(doc.lines(), doc.format()));
    CDocumentJournal journal(doc, writer);
    CTextPos p{1, 3};
    doc.insertText(p, " three\nfour");
    s.states.push_back(TextFile::bytes(doc.lines(), doc.format()));
    doc.deleteRange({{0, 1}, {1, 2}});
    s.states.push_back(TextFile::bytes(doc.lines(), doc.format()));
    doc.insertChar('Z', 0, 0);
    s.states.push_back(TextFile::bytes(doc.lines(), doc.format()));
    writer.flush();
    s.bytes = ztest::readFile(journal.journalPath());
    journal.discard();
    writer.flush();
    return s;
}

// A power cut may end the journal at any byte: what is read back is the start of the work.
TEST_F(Journals, AJournalCutAnywhereRebuildsAPrefixOfTheEdits)
{
    const Session s = smallSession(*this, m_writer, m_dir);
    std::size_t firstWhole = 0;
    for (std::size_t cut = 0; cut < s.bytes.size(); ++cut) {
        CJournal journal;
        std::string reason;
        if (!Journal::parse(std::string_view(s.bytes).substr(0, cut), journal, reason)) {
            EXPECT_EQ(firstWhole, 0u) << "cut " << cut << " lost a header it had read before";
            continue;
        }
        if (!firstWhole)
            firstWhole = cut;
        ASSERT_LT(journal.edits.size(), s.states.size());
        EXPECT_EQ(rebuilt(journal), s.states[journal.edits.size()]) << "cut at byte " << cut;
    }
    EXPECT_GT(firstWhole, 0u);
}

// Any flipped bit is caught: never a different text, only a shorter history.
TEST_F(Journals, AFlippedBitYieldsAPrefixOrNothing)
{
    const Session s = smallSession(*this, m_writer, m_dir);
    for (std::size_t at = 0; at < s.bytes.size(); ++at) {
        for (int bit = 0; bit < 8; bit += 3) {
            std::string damaged = s.bytes;
            damaged[at] = char(damaged[at] ^ (1 << bit));
            CJournal journal;
            std::string reason;
            if (!Journal::parse(damaged, journal, reason))
                continue;
            ASSERT_LT(journal.edits.size(), s.states.size());
            std::string bytes, notes;
            if (rebuildBytes(journal, bytes, reason, notes)) {
                EXPECT_EQ(bytes, s.states[journal.edits.size()]) << "bit " << bit << " of byte " << at;
            }
        }
    }
}

TEST_F(Journals, ForeignBytesAreRefusedWithAReason)
{
    const struct {
        std::string bytes;
        const char *says;
    } cases[] = {
        {"", "not a recovery journal"},
        {"hello world, this is text", "not a recovery journal"},
        {std::string(Journal::kMagic) + std::string("\x07\0\0\0", 4), "another version (7)"},
        {Journal::fileStart() + Journal::editRecord({}), "no intact header"},
    };
    for (const auto &c : cases) {
        CJournal journal;
        std::string reason;
        EXPECT_FALSE(Journal::parse(c.bytes, journal, reason));
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
}

// The original changed after the journal began: a small file was copied into the journal, so the
// work comes back whole, as a copy; a journal without that copy says it cannot be rebuilt.
TEST_F(Journals, AChangedOriginalFallsBackToTheCopyOrSaysWhy)
{
    CTextDoc doc;
    const std::string path = m_dir.write("changing.txt", "alpha\nbeta\n");
    ASSERT_TRUE(doc.openDocument(path, m_ui));
    CDocumentJournal journal(doc, m_writer);
    CTextPos p{1, 4};
    doc.insertText(p, " gamma");
    const CJournal read = readBack(journal);
    EXPECT_EQ(recoverySource(read).kind, CRecoverySource::Original);

    m_dir.write("changing.txt", "someone else's text\n");
    const CRecoverySource changed = recoverySource(read);
    EXPECT_TRUE(changed.fileChanged);
    EXPECT_EQ(changed.kind, CRecoverySource::Text);
    EXPECT_EQ(rebuilt(read), "alpha\nbeta gamma\n");
    EXPECT_EQ(ztest::readFile(path), "someone else's text\n") << "recovery never writes the original";

    CJournal noCopy = read;
    noCopy.baseCopy.reset();
    std::string bytes, reason, notes;
    EXPECT_FALSE(rebuildBytes(noCopy, bytes, reason, notes));
    EXPECT_NE(reason.find("changed on disk"), std::string::npos) << reason;
    journal.discard();
}

// A journal goes with the work it protects: saved, undone to the saved text, or discarded.
TEST_F(Journals, AJournalLastsWhileTheDocumentIsModified)
{
    CTextDoc doc;
    const std::string path = m_dir.write("kept.txt", "text\n");
    ASSERT_TRUE(doc.openDocument(path, m_ui));
    auto count = [&] {
        m_writer.flush();
        return RecoveryFolder::journals(folder()).size();
    };
    {
        CDocumentJournal journal(doc, m_writer);
        EXPECT_EQ(count(), 0u) << "an unmodified document has nothing to protect";
        doc.insertChar('x', 0, 0);
        doc.closeEdit();
        EXPECT_EQ(count(), 1u);
        ASSERT_TRUE(doc.saveDocument(path, m_ui));
        EXPECT_EQ(count(), 0u) << "saved";
        doc.insertChar('y', 0, 0);
        doc.closeEdit();
        EXPECT_EQ(count(), 1u);
    }
    EXPECT_EQ(count(), 1u) << "a document that went away unsaved keeps its journal";
    CDocumentJournal again(doc, m_writer);
    EXPECT_EQ(count(), 2u) << "a modified document is journalled from a snapshot at once";
    again.discard();
    EXPECT_EQ(count(), 1u);
}

TEST_F(Journals, AFolderThatCannotBeWrittenIsSaidOnce)
{
    const std::string file = m_dir.write("not-a-folder", "x");
    std::string reason;
    EXPECT_FALSE(RecoveryFolder::prepare(file + "/recovery", reason));
    EXPECT_FALSE(reason.empty());

    CJournalWriter writer(file + "/recovery", 10ms);
    CTextDoc doc;
    CDocumentJournal journal(doc, writer);
    doc.insertChar('a', 0, 0);
    doc.insertChar('b', 0, 1);
    writer.flush();
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.takeFailure().empty());
    EXPECT_TRUE(writer.takeFailure().empty()) << "said once";
    doc.insertChar('c', 0, 2); // the editor keeps working
    EXPECT_EQ(doc.lineText(0), "abc");
}

// An editor killed a moment ago may still be a zombie its parent has not reaped: it is gone.
TEST_F(Journals, AZombieEditorCountsAsGone)
{
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(hold[1]); // so that the parent closing its end is an end of file here
        char c;
        (void)!read(hold[0], &c, 1);
        _exit(0);
    }
    close(hold[0]);
    // The child's start time, from the same field the editor reads, while it still runs.
    std::ifstream in("/proc/" + std::to_string(child) + "/stat");
    std::string stat;
    std::getline(in, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    CProcessIdentity zombie = CProcessIdentity::self();
    zombie.pid = child;
    zombie.start = std::strtoull(field.c_str(), nullptr, 10);
    EXPECT_TRUE(zombie.isRunning());
    close(hold[1]);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0); // exited, not reaped
    EXPECT_FALSE(zombie.isRunning());
    waitpid(child, nullptr, 0);
}

// Journals of a running editor are never touched; those of an editor that is gone are adopted.
TEST_F(Journals, OnlyJournalsOfEditorsThatAreGoneAreAdopted)
{
    const CProcessIdentity &self = CProcessIdentity::self();
    CProcessIdentity gone = self;
    gone.start += 1; // same pid, another start: a process that ended
    const std::string mine = folder() + "/" + self.prefix() + "-7" + std::string(Journal::kExtension);
    const std::string left = folder() + "/" + gone.prefix() + "-3" + std::string(Journal::kExtension);
    m_dir.write("recovery/" + mine.substr(mine.rfind('/') + 1), "x");
    m_dir.write("recovery/" + left.substr(left.rfind('/') + 1), "y");
    EXPECT_TRUE(self.isRunning());
    EXPECT_FALSE(gone.isRunning());

    const std::vector<std::string> adopted = RecoveryFolder::adoptOrphans(folder());
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(ztest::readFile(adopted[0]), "y");
    EXPECT_EQ(ztest::readFile(mine), "x");
    EXPECT_TRUE(RecoveryFolder::adoptOrphans(folder()).empty()) << "adopted ones belong to a running editor";
}

} // namespace
