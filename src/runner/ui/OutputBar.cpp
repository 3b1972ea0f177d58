/*
 * Builds the Output window's tabs and routes job output into them. pane maps a kind number to the
 * Project or Find In Files pane or, past kOutputTool, to a tool pane kept in m_tools by tool
 * number. makeQueue gives each job a queue whose notifier, run on the worker's thread, only posts
 * a call to drain onto the window thread. drain appends at most kSliceBytes per turn and schedules
 * itself again until the queue is empty. Both the queue and the bar are reached through weak
 * handles, so a dropped queue or a destroyed bar ends the chain quietly.
 */
#include "runner/ui/OutputBar.h"

#include "runner/OutputJob.h"
#include "runner/ui/OutputPane.h"

#include <QTimer>

namespace zephyrum {

COutputBar::COutputBar(QWidget *parent) : QTabWidget(parent)
{
    setTabPosition(QTabWidget::South);
    m_project = new COutputPane(this);
    m_find = new COutputPane(this);
    addTab(m_project, QStringLiteral("Project"));
    addTab(m_find, QStringLiteral("Find In Files"));
    m_ftp = new QWidget(this);
    addTab(m_ftp, QStringLiteral("FTP"));
    // The fixed panes forward reference requests through the bar's own signal, as tool panes do
    // when makeToolPane creates them.
    for (COutputPane *p : {m_project, m_find})
        connect(p, &COutputPane::openReference, this, &COutputBar::openReference);
}

void COutputBar::setFtpWidget(QWidget *widget)
{
    // The new widget goes in at the old tab's index, so the tab order stays as built.
    const int index = indexOf(m_ftp);
    removeTab(index);
    delete m_ftp;
    m_ftp = widget;
    insertTab(index, m_ftp, QStringLiteral("FTP"));
}

COutputPane *COutputBar::pane(int kind) const
{
    if (kind == kOutputProject)
        return m_project;
    if (kind == kOutputFindInFiles)
        return m_find;
    // Tool kinds are offset by kOutputTool: kind kOutputTool + 2 looks up tool 2, and a tool with
    // no pane gives null.
    auto it = m_tools.find(kind - kOutputTool);
    return it == m_tools.end() ? nullptr : it->second;
}

COutputPane *COutputBar::makeToolPane(int tool, const QString &title, std::string filePattern, std::string linePattern)
{
    // A reference into the map: a first call inserts a null entry that is then filled, while later
    // calls keep the pane and only reset it, which also empties it.
    COutputPane *&p = m_tools[tool];
    if (!p) {
        p = new COutputPane(this);
        addTab(p, title);
        connect(p, &COutputPane::openReference, this, &COutputBar::openReference);
    }
    p->setPatterns(std::move(filePattern), std::move(linePattern));
    return p;
}

void COutputBar::setToolTitle(int tool, const QString &title)
{
    if (auto it = m_tools.find(tool); it != m_tools.end())
        setTabText(indexOf(it->second), title);
}

void COutputBar::removeToolPane(int tool)
{
    auto it = m_tools.find(tool);
    if (it == m_tools.end())
        return;
    COutputPane *p = it->second;
    // Erased before the tab goes, so a drain already queued for this kind finds no pane and drops
    // its text.
    m_tools.erase(it);
    removeTab(indexOf(p));
    p->deleteLater();
}

void COutputBar::showKind(int kind)
{
    if (kind == kOutputFtp)
        setCurrentWidget(m_ftp);
    else if (COutputPane *p = pane(kind))
        setCurrentWidget(p);
}

std::shared_ptr<COutputQueue> COutputBar::makeQueue(int kind)
{
    // The notifier must name its own queue, which exists only after construction; a weak handle
    // filled in afterwards avoids the queue owning itself.
    auto holder = std::make_shared<std::weak_ptr<COutputQueue>>();
    QPointer<COutputBar> self(this);
    auto queue = std::make_shared<COutputQueue>([self, holder, kind] {
        // On the worker's thread: only ask the window thread to take the text.
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, holder, kind] {
                // Either may be gone by the time this runs: the job may have dropped its queue, or
                // the bar may have been destroyed.
                if (auto q = holder->lock(); q && self)
                    self->drain(q, kind);
            },
            Qt::QueuedConnection);
    });
    *holder = queue;
    return queue;
}

void COutputBar::drain(const std::shared_ptr<COutputQueue> &queue, int kind)
{
    const std::string text = queue->take(kSliceBytes);
    if (COutputPane *p = pane(kind))
        p->appendOutput(text);
    // A timer with zero delay lets the event loop run between slices instead of appending
    // everything at once.
    if (!queue->empty()) {
        // The rest in the next turn, after the window has painted and handled the user's input.
        std::weak_ptr<COutputQueue> weak = queue;
        QTimer::singleShot(0, this, [this, weak, kind] {
            if (auto q = weak.lock())
                drain(q, kind);
        });
    }
}

} // namespace zephyrum
