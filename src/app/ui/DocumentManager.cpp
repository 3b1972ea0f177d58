/*
 * Owns the open text documents, each in an Entry holding the document and its child windows, and
 * finds them by document pointer (m_byDoc) and by path (m_byPath). Opening, creating or opening
 * another window adds an Entry and a frame; a PathWatcher view on each document re-indexes its
 * path whenever its title changes. When the last window of a document closes, its Entry moves from
 * m_entries to m_closing and is freed only once every one of its frame objects has been destroyed.
 * Saving, prompting and the signals documentOpened, frameCreated, windowsChanged, documentClosing
 * and documentSaved go through this class.
 */
#include "app/ui/DocumentManager.h"
#include "app/ui/PathText.h"

#include "app/ui/MainFrame.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/TextChildFrame.h"
#include "document/TextDoc.h"
#include "document/View.h"
#include "ftp/FtpProfile.h"
#include "preferences/EditorContext.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace zephyrum {

namespace {

// "//host/path": a file on an FTP site ("///..." is only a local path written oddly).
bool isFtpName(const QString &path)
{
    // E.g. "//host/a.txt" is an FTP name, while "///a.txt" and "//" are not.
    return path.startsWith(QStringLiteral("//")) && path.size() > 2 && path[2] != QLatin1Char('/');
}
// Hears a document's path change (it comes with a title change) wherever it is made.
class PathWatcher : public CView {
public:
    explicit PathWatcher(std::function<void()> changed) : m_changed(std::move(changed)) {}
    void onUpdate(const CHint &) override {}
    void onTitleChanged() override { m_changed(); }

private:
    std::function<void()> m_changed;
};

} // namespace

// frames is the list used for numbering and closing; a frame leaves it on close but stays in alive
// until the object is destroyed.
struct CDocumentManager::Entry {
    std::unique_ptr<CTextDoc> doc;
    std::vector<CTextChildFrame *> frames; // open windows
    std::vector<CTextChildFrame *> alive;  // windows not deleted yet, closed ones included
    std::string indexedPath;               // the key in m_byPath; empty when not there
    std::unique_ptr<PathWatcher> watcher;  // goes before the document
};

CDocumentManager::CDocumentManager(CMainFrame &frame, CShellPrompts &prompts, CEditorContext &context,
                                   QObject *parent)
    : QObject(parent), m_frame(frame), m_prompts(prompts), m_context(context)
{
}

CDocumentManager::~CDocumentManager()
{
    // Windows go first: their views still refer to the documents.
    for (auto *list : {&m_entries, &m_closing})
        for (auto &e : *list)
            for (CTextChildFrame *f : std::vector<CTextChildFrame *>(e->alive)) {
                // Disconnecting first keeps frameDestroyed from editing the lists being walked
                // here; alive is walked as a copy.
                disconnect(f, nullptr, this, nullptr);
                delete f;
            }
}

CDocumentManager::Entry *CDocumentManager::entryOf(const CTextDoc &doc) const
{
    // Null for documents never added and for those already moved to m_closing, since unindex
    // erases them from m_byDoc.
    const auto it = m_byDoc.find(&doc);
    return it == m_byDoc.end() ? nullptr : it->second;
}

// Runs on add and on every title change; an unchanged path returns at once.
void CDocumentManager::indexPath(Entry &entry)
{
    const std::string &path = entry.doc->pathName();
    if (path == entry.indexedPath)
        return;
    if (!entry.indexedPath.empty()) {
        // The old key is removed only if it points to this entry, since another document may own
        // it.
        if (auto it = m_byPath.find(entry.indexedPath); it != m_byPath.end() && it->second == &entry)
            m_byPath.erase(it);
    }
    entry.indexedPath = path;
    // A path that another entry already owns stays with that entry, and the clash is counted. E.g.
    // A is open as /x and B is saved as /x: the key /x still maps to A and m_pathClashes becomes
    // 1.
    if (!path.empty() && !m_byPath.try_emplace(path, &entry).second)
        ++m_pathClashes;
}

void CDocumentManager::unindex(Entry &entry)
{
    m_byDoc.erase(entry.doc.get());
    if (auto it = m_byPath.find(entry.indexedPath); it != m_byPath.end() && it->second == &entry) {
        m_byPath.erase(it);
        // Two documents on one path (a Save As onto an open file's name): the other takes over.
        if (m_pathClashes > 0)
            for (const auto &e : m_entries)
                if (e.get() != &entry && e->doc->pathName() == entry.indexedPath && m_byPath.try_emplace(e->indexedPath, e.get()).second)
                    break;
    }
    entry.indexedPath.clear();
    // Destroying the watcher stops later title changes from reaching indexPath for this entry.
    entry.watcher.reset();
}

void CDocumentManager::addEntry(std::unique_ptr<Entry> entry)
{
    Entry *e = entry.get();
    // The raw entry pointer stays valid because the Entry itself never moves, only the unique_ptr
    // holding it.
    e->watcher = std::make_unique<PathWatcher>([this, e] { indexPath(*e); });
    e->doc->addView(e->watcher.get());
    m_byDoc.emplace(e->doc.get(), e);
    indexPath(*e);
    m_entries.push_back(std::move(entry));
}

std::unique_ptr<CTextDoc> CDocumentManager::makeDocument()
{
    // Each document starts with the tab size from the preferences.
    return std::make_unique<CTextDoc>(static_cast<std::int32_t>(m_context.preferences().tabSize), &m_context);
}

CTextDoc *CDocumentManager::newDocument()
{
    auto entry = std::make_unique<Entry>();
    entry->doc = makeDocument();
    // The counter only rises, so the third new document is titled "Text3". Unlike the open
    // methods, this emits no documentOpened.
    entry->doc->setTitle("Text" + std::to_string(++m_untitledCounter));
    CTextDoc *doc = entry->doc.get();
    addEntry(std::move(entry));
    createFrame(*doc);
    return doc;
}

CTextDoc *CDocumentManager::openFtpDocument(const CFtpProfile &site, const std::string &remotePath,
                                            const std::string &remoteStamp, std::string_view bytes)
{
    // The origin gets its own shared copy of the site profile. This method does not look for an
    // open copy; openDocument does that for FTP names before calling openFtp.
    CDocumentOrigin origin;
    origin.ftpSite = std::make_shared<const CFtpProfile>(site);
    origin.ftpHost = site.m_host;
    origin.remotePath = remotePath;
    origin.remoteStamp = remoteStamp;
    auto entry = std::make_unique<Entry>();
    entry->doc = makeDocument();
    entry->doc->setText(remotePath, std::move(origin), bytes);
    entry->doc->setFtpName(remotePath);
    CTextDoc *doc = entry->doc.get();
    addEntry(std::move(entry));
    createFrame(*doc);
    Q_EMIT documentOpened(doc, QString::fromStdString(doc->pathName()));
    return doc;
}

CTextDoc *CDocumentManager::openDocument(const QString &rawPath)
{
    // An FTP name already open is activated; otherwise it is handed to openFtp when that is set,
    // and null is returned either way.
    if (isFtpName(rawPath)) {
        if (CTextDoc *open = findDocument(rawPath)) {
            activate(*open);
            return open;
        }
        if (openFtp)
            openFtp(pathBytes(rawPath));
        return nullptr;
    }
    // Relative and dotted paths are made absolute and cleaned, e.g. "a/../b.txt" under /home/u
    // becomes "/home/u/b.txt", so two spellings of one file find one document.
    const QString path = QDir::cleanPath(QFileInfo(rawPath).absoluteFilePath());
    if (CTextDoc *open = findDocument(path)) {
        activate(*open);
        return open;
    }
    // Folders and devices are refused before anything reads them (a pipe would block for ever).
    struct stat st {};
    const std::string native = pathBytes(path);
    // If stat fails, e.g. for a missing file, the document's own open decides what happens.
    if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const QString text = S_ISDIR(st.st_mode)
                                 ? QStringLiteral("\"%1\" is a folder, not a file.").arg(displayPath(native))
                                 : QStringLiteral("\"%1\" is not a regular file (a device, pipe or socket).")
                                       .arg(displayPath(native));
        m_prompts.ask(text, CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
        return nullptr;
    }
    auto entry = std::make_unique<Entry>();
    entry->doc = makeDocument();
    // On failure the new Entry is discarded before it is indexed.
    if (!entry->doc->openDocument(native, m_prompts))
        return nullptr;
    CTextDoc *doc = entry->doc.get();
    addEntry(std::move(entry));
    createFrame(*doc);
    Q_EMIT documentOpened(doc, path);
    return doc;
}

CTextChildFrame *CDocumentManager::newWindow(CTextDoc &doc)
{
    // Null for documents not managed here, including those already closing.
    return entryOf(doc) ? createFrame(doc) : nullptr;
}

CTextChildFrame *CDocumentManager::createFrame(CTextDoc &doc)
{
    // The frame is recorded in its Entry before any signal, so frameCreated listeners see it in
    // framesOf.
    auto *frame = new CTextChildFrame(doc, m_context);
    Entry *entry = entryOf(doc);
    entry->frames.push_back(frame);
    entry->alive.push_back(frame);
    frame->setCloseCheck([this](CTextChildFrame *f) { return canCloseFrame(f); });
    connect(frame, &CTextChildFrame::closed, this, &CDocumentManager::frameClosed);
    // The pointer is captured because destroyed passes only a QObject, whose CTextChildFrame part
    // is already gone by then.
    connect(frame, &QObject::destroyed, this, [this, frame] { frameDestroyed(frame); });
    connect(frame, &CTextChildFrame::titleChanged, this, &CDocumentManager::windowsChanged);
    m_frame.addChild(frame);
    Q_EMIT frameCreated(frame);
    renumberFrames(doc);
    m_frame.showChild(frame);
    Q_EMIT windowsChanged();
    return frame;
}

// A single window gets 0 (no number), and several are numbered 1, 2, 3 in opening order; closing
// the second of three leaves windows numbered 1 and 2.
void CDocumentManager::renumberFrames(const CTextDoc &doc)
{
    Entry *entry = entryOf(doc);
    if (!entry)
        return;
    const bool several = entry->frames.size() > 1;
    for (size_t i = 0; i < entry->frames.size(); ++i)
        entry->frames[i]->updateTitle(several ? static_cast<int>(i) + 1 : 0);
}

// Only the last window of a document asks to save; closing one of several never does.
bool CDocumentManager::canCloseFrame(CTextChildFrame *frame)
{
    Entry *entry = entryOf(frame->document());
    if (!entry || entry->frames.size() > 1)
        return true;
    return saveModified(frame->document());
}

void CDocumentManager::frameClosed(CTextChildFrame *frame)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        auto &frames = (*it)->frames;
        auto f = std::find(frames.begin(), frames.end(), frame);
        if (f == frames.end())
            continue;
        frames.erase(f);
        if (frames.empty()) {
            // The last window went: the document closes now and is freed with its last view.
            unindex(**it);
            // The Entry is moved out before erasing, since the iterator is invalid afterwards;
            // documents() no longer lists the document when documentClosing fires.
            m_closing.push_back(std::move(*it));
            m_entries.erase(it);
            CTextDoc *doc = m_closing.back()->doc.get();
            Q_EMIT documentClosing(doc);
            doc->onCloseDocument();
        } else {
            renumberFrames(*(*it)->doc);
        }
        Q_EMIT windowsChanged();
        // A frame not found in any list does nothing and emits nothing, which makes the call from
        // frameDestroyed harmless after an earlier close.
        return;
    }
}

void CDocumentManager::frameDestroyed(CTextChildFrame *frame)
{
    frameClosed(frame); // deleted without a close (the frame went with the main window)
    for (auto &e : m_entries)
        e->alive.erase(std::remove(e->alive.begin(), e->alive.end(), frame), e->alive.end());
    for (auto it = m_closing.begin(); it != m_closing.end(); ++it) {
        auto &alive = (*it)->alive;
        alive.erase(std::remove(alive.begin(), alive.end(), frame), alive.end());
        // When a closing Entry's last frame object goes, erasing the Entry frees the document; the
        // loop returns because the iterator is now invalid.
        if (alive.empty()) {
            m_closing.erase(it);
            return;
        }
    }
}

std::vector<CTextDoc *> CDocumentManager::documents() const
{
    // A copy, so callers that close documents while walking it do not walk m_entries.
    std::vector<CTextDoc *> docs;
    for (const auto &e : m_entries)
        docs.push_back(e->doc.get());
    return docs;
}

CTextDoc *CDocumentManager::findDocument(const QString &path) const
{
    const std::string wanted = pathBytes(path);
    // Untitled documents have an empty path and are never in m_byPath.
    if (wanted.empty())
        return nullptr;
    const auto it = m_byPath.find(wanted);
    // The entry's current path must still equal the key, or null is returned.
    return it != m_byPath.end() && it->second->doc->pathName() == wanted ? it->second->doc.get() : nullptr;
}

CTextChildFrame *CDocumentManager::activeFrame() const
{
    return qobject_cast<CTextChildFrame *>(m_frame.activeChild());
}

CTextDoc *CDocumentManager::activeDocument() const
{
    CTextChildFrame *frame = activeFrame();
    return frame ? &frame->document() : nullptr;
}

std::vector<CTextChildFrame *> CDocumentManager::framesOf(const CTextDoc &doc) const
{
    const Entry *entry = entryOf(doc);
    return entry ? entry->frames : std::vector<CTextChildFrame *>{};
}

void CDocumentManager::activate(CTextDoc &doc)
{
    const auto frames = framesOf(doc);
    if (frames.empty())
        return;
    activate(*frames.front());
}

void CDocumentManager::activate(CTextChildFrame &frame)
{
    m_frame.activateChild(&frame);
}

bool CDocumentManager::saveModified(CTextDoc &doc)
{
    // Unmodified or "No" gives true, Cancel gives false, and "Yes" gives the result of save.
    if (!doc.isModified())
        return true;
    const QString name =
        doc.pathName().empty() ? QString::fromStdString(doc.name()) : displayPath(doc.pathName());
    const int answer = m_prompts.ask(QStringLiteral("Save changes to %1?").arg(name), CShellPrompts::Icon::Exclamation,
                                     CShellPrompts::Yes | CShellPrompts::No | CShellPrompts::Cancel);
    if (answer == CShellPrompts::Cancel)
        return false;
    if (answer == CShellPrompts::No)
        return true;
    return save(doc);
}

bool CDocumentManager::save(CTextDoc &doc)
{
    // FTP documents go to the upload callback when one is set; without it they are saved through
    // Save As.
    if (doc.hasFtpOrigin() && upload)
        return upload(doc);
    // Untitled and read-only documents are saved through Save As with replace set.
    if (doc.pathName().empty() || doc.isReadOnly() || doc.hasFtpOrigin())
        return saveAs(doc, true);
    const std::string path = doc.pathName();
    if (!doc.saveDocument(path, m_prompts))
        return false;
    Q_EMIT documentSaved(&doc, pathText(path));
    return true;
}

bool CDocumentManager::saveAs(CTextDoc &doc, bool replace)
{
    // The proposed name is based on the current directory; the dialog may also change the format.
    QString path = pathText(doc.proposedSaveAsName(replace, pathBytes(QDir::currentPath())));
    int format = doc.format();
    if (!m_prompts.saveAs(path, format))
        return false;
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(path).isDir()) {
        m_prompts.ask(QStringLiteral("\"%1\" is a folder, not a file.").arg(path), CShellPrompts::Icon::Exclamation,
                      CShellPrompts::Ok);
        return false;
    }
    if (!doc.saveAs(pathBytes(path), format, replace, m_prompts))
        return false;
    // Frame titles change with the new name, so the windows are renumbered and windowsChanged is
    // emitted.
    renumberFrames(doc);
    Q_EMIT documentSaved(&doc, path);
    Q_EMIT windowsChanged();
    return true;
}

bool CDocumentManager::saveAll()
{
    // Every modified document is tried even after one fails; the result is false if any failed.
    bool all = true;
    for (CTextDoc *doc : documents())
        if (doc->isModified() && !save(*doc))
            all = false;
    return all;
}

bool CDocumentManager::saveAllModified()
{
    // Stops at the first Cancel or failed save; documents saved before then stay saved.
    for (CTextDoc *doc : documents())
        if (!saveModified(*doc))
            return false;
    return true;
}

void CDocumentManager::closeDocument(CTextDoc &doc)
{
    // framesOf returns a copy, so frameClosed can edit the Entry's list while this loop runs.
    for (CTextChildFrame *frame : framesOf(doc))
        frame->closeWithoutAsking();
}

bool CDocumentManager::closeAll()
{
    // Nothing closes when any answer is Cancel or any save fails.
    if (!saveAllModified())
        return false;
    for (CTextDoc *doc : documents())
        closeDocument(*doc);
    return true;
}

void CDocumentManager::checkExternalChanges(bool autoReload)
{
    // A call that comes in while a check is running is dropped.
    if (m_checking)
        return;
    m_checking = true;
    // The list may change while a question is open (a hand-over can close nothing, but be safe).
    for (CTextDoc *doc : documents())
        if (entryOf(*doc) && !doc->pathName().empty() && !doc->hasFtpOrigin())
            doc->checkForExternalChange(autoReload, m_prompts);
    m_checking = false;
}

} // namespace zephyrum
