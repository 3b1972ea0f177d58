#pragma once
// The document windows as the workspace sees them: each text window registered with a number
// while it is open, its context (file, placement, scroll position, caret) made on request, and
// windows opened again from saved contexts.
#include "workspace/WorkspaceMgr.h"

#include <QHash>
#include <QObject>
#include <QPointer>


namespace zephyrum {

class CDocumentManager;
class CMainFrame;
class CShellPrompts;
class CTextChildFrame;

class CWorkspaceWindows : public QObject, public CWorkspaceHost {
    Q_OBJECT
public:
    CWorkspaceWindows(CWorkspaceMgr &mgr, CDocumentManager &docs, CMainFrame &frame, CShellPrompts &prompts,
                      QObject *parent = nullptr);
    ~CWorkspaceWindows() override;

    // A new window: it gets its number (shown by the Windows dialog) until it closes.
    void addFrame(CTextChildFrame *frame);
    WindowId idOf(CTextChildFrame *frame) const { return m_ids.value(frame, 0); }
    CTextChildFrame *frameOf(WindowId id) const;
    // True while saved windows are being opened again.
    bool restoring() const { return m_restoring; }

    // The context of one window as it stands now.
    static CViewContext contextOf(CTextChildFrame *frame);

    std::vector<Window> windows(bool stackingOrder) override;
    WindowId activeWindow() override;
    bool activeMaximised() override;
    WindowId restoreWindow(CViewContext &context) override;
    void activate(WindowId window) override;
    void message(const std::string &text) override;
    void progress(int done, int count) override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void removeFrame(CTextChildFrame *frame);

    CWorkspaceMgr &m_mgr;
    CDocumentManager &m_docs;
    CMainFrame &m_frame;
    CShellPrompts &m_prompts;
    QHash<CTextChildFrame *, WindowId> m_ids;
    WindowId m_nextId = 1;
    bool m_restoring = false;
};

} // namespace zephyrum
