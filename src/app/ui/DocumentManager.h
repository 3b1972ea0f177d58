#pragma once
// The text documents of the program and their windows: new, open (an open file is activated, not
// read twice), a second window, save, save as, save all, close and close all, and the check for
// files changed by another program. Every question goes through CShellPrompts.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>


namespace zephyrum {

class CFtpProfile;
class CTextDoc;

class CEditorContext;
class CMainFrame;
class CShellPrompts;
class CTextChildFrame;

class CDocumentManager : public QObject {
    Q_OBJECT
public:
    // Documents and views are made with the context; new documents get its TabSize preference.
    CDocumentManager(CMainFrame &frame, CShellPrompts &prompts, CEditorContext &context,
                     QObject *parent = nullptr);
    ~CDocumentManager() override;

    // A new, empty document ("Text1", "Text2" ...) in a new window.
    CTextDoc *newDocument();
    // Opens the file in a window, or activates the window that shows it already. Null when the
    // file cannot be opened; the user was told why.
    CTextDoc *openDocument(const QString &path);
    // A new window with a document made from bytes that came from an FTP site: it carries the
    // site and its "//host/path" name. It is announced like an opened file.
    CTextDoc *openFtpDocument(const CFtpProfile &site, const std::string &remotePath, const std::string &remoteStamp,
                              std::string_view bytes);
    // Names of the form "//host/path" are files on FTP sites: they are never looked for on this
    // machine. An open document with that name is activated; otherwise this fetches it (nothing
    // happens without it).
    std::function<void(const std::string &ftpName)> openFtp;
    // Saving a document from an FTP site queues its upload; the document stays modified until the
    // server has it. Without it such a document goes to Save As.
    std::function<bool(CTextDoc &)> upload;

    // Another window on the document.
    CTextChildFrame *newWindow(CTextDoc &doc);

    std::vector<CTextDoc *> documents() const;
    CTextDoc *findDocument(const QString &path) const;
    CTextDoc *activeDocument() const;
    CTextChildFrame *activeFrame() const;
    std::vector<CTextChildFrame *> framesOf(const CTextDoc &doc) const;
    void activate(CTextDoc &doc);
    void activate(CTextChildFrame &frame);

    // Asks "Save changes to %s?" for a modified document; false when the user cancels or the
    // save fails.
    bool saveModified(CTextDoc &doc);
    // Untitled and read-only files go to Save As; others are saved under their path.
    bool save(CTextDoc &doc);
    bool saveAs(CTextDoc &doc, bool replace = true);
    // Saves every modified document through save(); false when one failed or was cancelled.
    bool saveAll();
    // Asks about every modified document; false as soon as the user cancels.
    bool saveAllModified();
    // Closes every window of the document without asking.
    void closeDocument(CTextDoc &doc);
    // Asks to save, then closes every document; false (nothing more closed) when cancelled.
    bool closeAll();

    // For every document with a path, checks whether its file changed on disk. Not re-entered
    // while a check (with its questions) runs.
    void checkExternalChanges(bool autoReload);

Q_SIGNALS:
    void documentOpened(CTextDoc *doc, const QString &path);
    void documentSaved(CTextDoc *doc, const QString &path);
    void documentClosing(CTextDoc *doc);
    void windowsChanged();
    // A new window: the application connects its view to the status bar and commands.
    void frameCreated(CTextChildFrame *frame);

private:
    struct Entry;
    CTextChildFrame *createFrame(CTextDoc &doc);
    bool canCloseFrame(CTextChildFrame *frame);
    void frameClosed(CTextChildFrame *frame);
    void frameDestroyed(CTextChildFrame *frame);
    void renumberFrames(const CTextDoc &doc);
    Entry *entryOf(const CTextDoc &doc) const;
    void addEntry(std::unique_ptr<Entry> entry);
    void indexPath(Entry &entry);
    void unindex(Entry &entry);
    std::unique_ptr<CTextDoc> makeDocument();

    CMainFrame &m_frame;
    CShellPrompts &m_prompts;
    CEditorContext &m_context;
    std::vector<std::unique_ptr<Entry>> m_entries;
    // Closed documents whose windows are not deleted yet (their views still refer to them).
    std::vector<std::unique_ptr<Entry>> m_closing;
    // The open documents by address and by path, so that opening the n-th file does not compare
    // it with all the others.
    std::unordered_map<const CTextDoc *, Entry *> m_byDoc;
    std::unordered_map<std::string, Entry *> m_byPath;
    int m_pathClashes = 0; // paths that were open twice at some time
    int m_untitledCounter = 0;
    bool m_checking = false;
};

} // namespace zephyrum
