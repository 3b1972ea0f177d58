/*
 * Serves the workspace manager as its host over the MDI text frames. addFrame() gives each frame
 * an id, registers it and tags it with the manager's number, and closing or destroying the frame
 * unregisters it. An event filter keeps each frame's normal rectangle in a property, so
 * contextOf() can report that rectangle even while the frame is maximised or minimised. windows()
 * turns the frames into saved contexts, and restoreWindow() opens a file again, places its frame
 * and caret, and returns the new id. The manager reaches this object through setHost(), which the
 * constructor sets and the destructor clears.
 */
#include "app/ui/WorkspaceWindows.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PathText.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/TextChildFrame.h"
#include "document/TextDoc.h"
#include "view/TextView.h"

#include <QApplication>
#include <QEvent>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zephyrum {

namespace {

// The frame's rectangle when it is neither maximised nor minimised, kept as it moves.
const char *const kNormalGeometry = "zephyrumNormalGeometry";
// The window's workspace number, read by the Windows dialog.
const char *const kWindowNumber = "zephyrumWindowNumber";

// With document tabs the window shown fills the area without a frame: it counts as maximised.
bool fillsArea(const CTextChildFrame *frame)
{
    return frame->isMaximized() || (frame->windowFlags() & Qt::FramelessWindowHint);
}

QRect normalGeometry(const CTextChildFrame *frame)
{
    // A frame that has never moved or resized while normal has no stored rectangle, so its current
    // geometry is used.
    const QVariant kept = frame->property(kNormalGeometry);
    return kept.isValid() ? kept.toRect() : frame->geometry();
}

} // namespace

CWorkspaceWindows::CWorkspaceWindows(CWorkspaceMgr &mgr, CDocumentManager &docs, CMainFrame &frame,
                                     CShellPrompts &prompts, QObject *parent)
    : QObject(parent), m_mgr(mgr), m_docs(docs), m_frame(frame), m_prompts(prompts)
{
    m_mgr.setHost(this);
}

CWorkspaceWindows::~CWorkspaceWindows()
{
    m_mgr.setHost(nullptr);
}

void CWorkspaceWindows::addFrame(CTextChildFrame *frame)
{
    // Ids start at 1, because 0 stands for "no window": idOf() returns 0 for an unknown frame and
    // removeFrame() ignores it.
    const WindowId id = m_nextId++;
    m_ids.insert(frame, id);
    m_mgr.registerWindow(id);
    frame->setProperty(kWindowNumber, m_mgr.numberOf(id));
    frame->installEventFilter(this);
    // Both signals can fire for one frame; take() returns 0 the second time, so the window is
    // unregistered only once.
    connect(frame, &CTextChildFrame::closed, this, [this, frame] { removeFrame(frame); });
    connect(frame, &QObject::destroyed, this, [this, frame] { removeFrame(frame); });
}

void CWorkspaceWindows::removeFrame(CTextChildFrame *frame)
{
    const WindowId id = m_ids.take(frame);
    if (id)
        m_mgr.unregisterWindow(id);
}

CTextChildFrame *CWorkspaceWindows::frameOf(WindowId id) const
{
    return m_ids.key(id, nullptr);
}

bool CWorkspaceWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Only a visible frame that is neither maximised, frameless nor minimised updates the
    // rectangle, so the one from before maximising survives; returning false lets the frame still
    // handle the event.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        auto *frame = static_cast<CTextChildFrame *>(watched);
        if (!fillsArea(frame) && !frame->isMinimized() && frame->isVisible())
            frame->setProperty(kNormalGeometry, frame->geometry());
    }
    return false;
}

CViewContext CWorkspaceWindows::contextOf(CTextChildFrame *frame)
{
    CViewContext c;
    c.m_filename = frame->document().pathName();
    const QRect r = normalGeometry(frame);
    // Edges are stored exclusive: a rectangle at (10,20) sized 100x50 has right() 109 and bottom()
    // 69, which are saved as 110 and 70; restoreWindow() subtracts 1 again.
    c.m_placement.normalPosition = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    c.m_placement.showCmd = fillsArea(frame)       ? WindowPlacement::SW_SHOWMAXIMIZED
                            : frame->isMinimized() ? WindowPlacement::SW_SHOWMINIMIZED
                                                   : WindowPlacement::SW_SHOWNORMAL;
    if (CTextView *view = frame->view()) {
        c.m_scrollX = view->scrollPosition().x;
        c.m_scrollY = view->scrollPosition().y;
        c.m_line = view->caret().line;
        c.m_col = view->caret().col;
    }
    return c;
}

std::vector<CWorkspaceHost::Window> CWorkspaceWindows::windows(bool stackingOrder)
{
    QList<QMdiSubWindow *> list =
        m_frame.childWindows(stackingOrder ? QMdiArea::StackingOrder : QMdiArea::CreationOrder);
    // QMdiArea lists stacking order from the bottom window upward.
    if (stackingOrder)
        std::reverse(list.begin(), list.end()); // from the top down
    std::vector<Window> out;
    for (QMdiSubWindow *sub : list) {
        auto *frame = qobject_cast<CTextChildFrame *>(sub);
        // Subwindows that are not text frames, or that were never registered, are left out.
        if (!frame || !m_ids.contains(frame))
            continue;
        out.push_back({m_ids.value(frame), frame->view() != nullptr, contextOf(frame)});
    }
    return out;
}

WindowId CWorkspaceWindows::activeWindow()
{
    return idOf(m_docs.activeFrame());
}

bool CWorkspaceWindows::activeMaximised()
{
    const CTextChildFrame *frame = m_docs.activeFrame();
    return frame && fillsArea(frame);
}

WindowId CWorkspaceWindows::restoreWindow(CViewContext &context)
{
    m_restoring = true;
    CTextChildFrame *frame = nullptr;
    // A context without a file name restores as a new untitled document, shown in that document's
    // last frame.
    if (context.m_filename.empty()) {
        if (CTextDoc *doc = m_docs.newDocument(); doc && !m_docs.framesOf(*doc).empty())
            frame = m_docs.framesOf(*doc).back();
    } else {
        const QString path = pathText(context.m_filename);
        std::error_code ec;
        // A file deleted, moved or made unreadable is left out without a question; a file on an
        // FTP site ("//host/path") is never looked for here.
        const bool ftpName = context.m_filename.rfind("//", 0) == 0 && context.m_filename.rfind("///", 0) != 0;
        // The error_code overload means that a filesystem error counts as "not a regular file"
        // instead of throwing.
        if (!ftpName && std::filesystem::is_regular_file(context.m_filename, ec) &&
            ::access(context.m_filename.c_str(), R_OK) == 0) {
            if (CTextDoc *open = m_docs.findDocument(path))
                frame = m_docs.newWindow(*open); // a second window on the same file
            else if (CTextDoc *doc = m_docs.openDocument(path); doc && !m_docs.framesOf(*doc).empty())
                frame = m_docs.framesOf(*doc).back();
        }
    }
    m_restoring = false;
    // 0 tells the manager that nothing was restored.
    if (!frame)
        return 0;

    const ArchiveRect &r = context.m_placement.normalPosition;
    // A rectangle that is tiny, huge or far away is replaced by a sensible one (the area is not
    // laid out yet at start-up, so only the rectangle itself is judged).
    QRect normal(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    // For example, a saved 50x400 rectangle fails the 80-pixel minimum width and becomes 640x480
    // at the area's origin.
    if (normal.width() < 80 || normal.height() < 60 || normal.width() > 20000 || normal.height() > 20000 ||
        std::abs(normal.left()) > 20000 || std::abs(normal.top()) > 20000)
        normal = QRect(0, 0, 640, 480);
    switch (context.m_placement.showCmd) {
    case WindowPlacement::SW_SHOWMAXIMIZED:
        // The normal rectangle is stored directly, because the event filter does not record
        // geometry while the frame is maximised.
        frame->setProperty(kNormalGeometry, normal);
        frame->showMaximized();
        break;
    case WindowPlacement::SW_SHOWMINIMIZED:
        // The rectangle is set while the frame is normal and visible, so the event filter records
        // it before the frame is minimised.
        frame->showNormal();
        frame->setGeometry(normal);
        frame->showMinimized();
        break;
    default:
        frame->showNormal();
        frame->setGeometry(normal);
        break;
    }

    if (CTextView *view = frame->view()) {
        const CTextDoc &doc = frame->document();
        // clampCaret() is given the document's current line count and line lengths before the
        // saved caret is placed.
        context.clampCaret(doc.lineCount(), [&doc](std::int32_t line) { return doc.lineLength(line); });
        view->placeCaret({context.m_line, context.m_col}, true);
        // Scrolling comes after the caret is placed, so the saved scroll position is the one that
        // remains.
        view->scrollTo(context.m_scrollX, context.m_scrollY);
    }
    return idOf(frame);
}

void CWorkspaceWindows::activate(WindowId window)
{
    // An id with no frame, such as one already closed, does nothing.
    if (CTextChildFrame *frame = frameOf(window)) {
        m_frame.activateChild(frame);
    }
}

void CWorkspaceWindows::message(const std::string &text)
{
    m_prompts.message(text, CShellPrompts::Icon::Exclamation);
}

void CWorkspaceWindows::progress(int done, int count)
{
    // A negative count of done windows marks the end of a restore: every frame is renumbered and
    // the status text is cleared.
    if (done < 0) {
        // The restore may have given windows their old numbers.
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
            it.key()->setProperty(kWindowNumber, m_mgr.numberOf(it.value()));
        m_prompts.status(std::string());
        return;
    }
    // For example, done 3 and count 10 show "Loading workspace (3 of 10)", while a count of 1
    // shows only "Loading workspace".
    m_prompts.status(count > 1
                         ? "Loading workspace (" + std::to_string(done) + " of " + std::to_string(count) + ")"
                         : std::string("Loading workspace"));
}

} // namespace zephyrum
