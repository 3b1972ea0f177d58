/*
 * Moves a document's text between disk and memory, reporting through CUserPrompts. open and reload
 * read the whole file through TextFile and hand the lines and detected format to the document.
 * save and saveAs go through write, which marks the save point only when the target is the
 * document's own path. The file stamp kept in m_stamp is what checkForExternalChange compares
 * against to notice edits by other programs. It is renewed on every successful read and on writes
 * to the document's path.
 */
#include "document/DocumentFile.h"

#include "base/Numbers.h"
#include "document/Hint.h"
#include "document/TextDoc.h"
#include "document/TextFormat.h"
#include "document/UserPrompts.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// Whole milliseconds as seconds: the status line reads "in 0.012 secs", never "in 4.8e-05 secs".
double secondsSince(std::chrono::steady_clock::time_point start)
{
    // Truncating to whole milliseconds means 48 microseconds reads as 0 and 12.7 ms reads as
    // 0.012.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<double>(ms.count()) * 0.001;
}

// Creates an empty file; false (errno set) when it cannot.
bool createEmptyFile(const std::string &path)
{
    // O_EXCL makes this fail rather than truncate if the file appeared after the check. The 0666
    // mode is still reduced by the process umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

std::string formatName(std::int32_t format)
{
    return std::string(TextFormat::name(format));
}

} // namespace

bool CDocumentFile::open(const std::string &path, CUserPrompts &ui)
{
    struct stat st;
    // Only a missing file leads to the offer to create it; any other stat failure falls through to
    // the read, which reports its own reason.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        if (!ui.askYesNo(
                strprintf("The file \"%s\" does not exist.\nShall I create it for you?", path.c_str())))
            return false;
        if (!createEmptyFile(path)) {
            ui.message(strprintf("Could not create \"%s\"", path.c_str()) + "\n" + std::strerror(errno),
                       CUserPrompts::Icon::Exclamation);
            return false;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    CLineArray loaded;
    std::int32_t format = TextFormat::Unix;
    std::string reason;
    // The stamp is taken before reading, so a change made while the file is being read differs
    // from the stored stamp and is noticed later.
    const CFileStamp stamp = CFileStamp::of(path);
    if (!TextFile::read(path, loaded, format, reason)) {
        ui.message(strprintf("Cannot open \"%s\".\n%s", path.c_str(), reason.c_str()),
                   CUserPrompts::Icon::Exclamation);
        return false;
    }
    m_doc.takeLoadedText(std::move(loaded), format);
    m_stamp = stamp;
    // A file opened from disk is local, so any earlier origin is dropped before the path renews
    // the title.
    m_doc.m_origin = {};
    m_doc.setPathName(path);
    if (!m_doc.languageFixed())
        m_doc.chooseLanguage(path);
    ui.status(strprintf("Read \"%s\" as a %s file (%d lines) in %s secs\n", path.c_str(),
                        formatName(m_doc.format()).c_str(), m_doc.lineCount(),
                        formatG(secondsSince(start)).c_str()));
    return true;
}

bool CDocumentFile::save(const std::string &path, CUserPrompts &ui)
{
    return write(path, {}, ui);
}

bool CDocumentFile::write(const std::string &path, const TextFile::SaveOptions &options, CUserPrompts &ui)
{
    const auto start = std::chrono::steady_clock::now();
    std::string reason;
    if (!TextFile::write(path, m_doc.lines(), m_doc.format(), reason, options)) {
        ui.message(strprintf("Could not save \"%s\".\n%s", path.c_str(), reason.c_str()),
                   CUserPrompts::Icon::Exclamation);
        return false;
    }
    // Writing a copy to another path leaves the save point and the stamp as they were, so the
    // document still counts as unsaved against its own file.
    if (path == m_doc.pathName()) {
        m_doc.markSavePoint();
        m_stamp = CFileStamp::of(path);
    }
    if (!m_doc.languageFixed())
        m_doc.chooseLanguage(path);
    ui.status(strprintf("\"%s\" (%s format) saved (%d lines) in %s secs\n", path.c_str(),
                        formatName(m_doc.format()).c_str(), m_doc.lineCount(),
                        formatG(secondsSince(start)).c_str()));
    m_doc.updateAllViews(CHint(HintSaved, 0, 0, 0, path));
    return true;
}

bool CDocumentFile::saveAs(const std::string &path, std::int32_t format, bool replace, CUserPrompts &ui)
{
    // Replacing a file the user may not write takes their word for it; a plain save never does.
    TextFile::SaveOptions options;
    if (TextFile::isWriteProtected(path)) {
        if (!ui.askYesNo(strprintf("\"%s\" is read-only.\nDo you want to replace it?", path.c_str()), true))
            return false;
        options.replaceReadOnly = true;
    }
    const std::int32_t oldFormat = m_doc.format();
    const std::string oldPath = m_doc.pathName();
    // Both changes come before the write so that it uses the new format and, with replace, its
    // path check sees the new path and marks the save point.
    m_doc.setFormat(format);
    if (replace && path != oldPath)
        m_doc.setPathName(path);
    if (!write(path, options, ui)) {
        // Nothing was written: the document stays what it was.
        m_doc.setFormat(oldFormat);
        if (m_doc.pathName() != oldPath)
            m_doc.setPathName(oldPath);
        return false;
    }
    // After a successful save as, with or without replace, the document no longer has an FTP
    // origin.
    m_doc.m_origin = {};
    // The history hears of the document only when it took the new path.
    if (replace)
        m_doc.tellHistory();
    return true;
}

bool CDocumentFile::reload(CUserPrompts &ui)
{
    const std::string path = m_doc.pathName();
    CLineArray loaded;
    std::int32_t format = TextFormat::Unix;
    std::string reason;
    // Taken before the read for the same reason as in open.
    const CFileStamp stamp = CFileStamp::of(path);
    // An untitled or FTP document, or a failed read, is reported alike; the reason is empty in the
    // first two cases, so no second line is added.
    if (path.empty() || m_doc.hasFtpOrigin() || !TextFile::read(path, loaded, format, reason)) {
        ui.message(strprintf("Could not reload \"%s\"!", path.c_str()) +
                       (reason.empty() ? "" : "\n" + reason),
                   CUserPrompts::Icon::Exclamation);
        return false;
    }
    m_doc.takeLoadedText(std::move(loaded), format);
    m_stamp = stamp;
    if (!m_doc.languageFixed())
        m_doc.chooseLanguage(path);
    // Views learn of the new text here; an edit history clears both of its stacks on this hint.
    m_doc.updateAllViews(CHint(HintReloaded));
    return true;
}

void CDocumentFile::checkForExternalChange(bool autoReload, CUserPrompts &ui)
{
    // A question box runs its own event loop, in which the program may become active again.
    static bool running = false;
    const std::string path = m_doc.pathName();
    if (running || path.empty() || m_doc.hasFtpOrigin())
        return;
    const CFileStamp now = CFileStamp::of(path);
    // When the stamp cannot be known, or matches what was last read or written, there is nothing
    // to report.
    if (!now.known || now == m_stamp)
        return;
    running = true;
    m_stamp = now; // one change is reported once, whatever the answer
    // Automatic reload happens only without unsaved changes; with them the user is always asked.
    if (autoReload && !m_doc.isModified()) {
        reload(ui);
    } else {
        std::string question = strprintf(
            "\"%s\"\n\nThis file was changed by another program.\nDo you want to reload it?", path.c_str());
        if (m_doc.isModified())
            question += "\n(If you do, you will lose the unsaved changes)";
        if (ui.askYesNo(question, m_doc.isModified()))
            reload(ui);
    }
    running = false;
}

bool CDocumentFile::isReadOnly() const
{
    struct stat st;
    // FTP, untitled or unreadable-stat documents count as writable.
    if (m_doc.hasFtpOrigin() || m_doc.pathName().empty() || ::stat(m_doc.pathName().c_str(), &st) != 0)
        return false;
    // Only the owner-write bit decides; group and other write bits are ignored.
    return (st.st_mode & S_IWUSR) == 0;
}

bool CDocumentFile::toggleReadOnly()
{
    struct stat st;
    if (m_doc.hasFtpOrigin() || m_doc.pathName().empty() || ::stat(m_doc.pathName().c_str(), &st) != 0)
        return false;
    // Flips only the owner-write bit: 0644 becomes 0444 and 0444 becomes 0644. The 07777 mask
    // drops the file-type bits before chmod.
    const mode_t mode = (st.st_mode & S_IWUSR) ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
    return ::chmod(m_doc.pathName().c_str(), mode & 07777) == 0;
}

} // namespace zephyrum
