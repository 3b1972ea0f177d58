#include "app/ui/TextChildFrame.h"
#include "app/ui/PathText.h"

#include "document/Hint.h"
#include "document/TextDoc.h"
#include "document/View.h"
#include "view/TextView.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

namespace zephyrum {

// Hears the document's title changes (modified mark, new path) for the window title.
class CTextChildFrame::TitleWatcher : public CView {
public:
    explicit TitleWatcher(CTextChildFrame &frame) : m_frame(frame) {}
    void onUpdate(const CHint &hint) override
    {
        if (hint.code == HintSaved)
            onTitleChanged();
    }
    void onTitleChanged() override { m_frame.updateTitle(m_frame.m_number); }

private:
    CTextChildFrame &m_frame;
};

CTextChildFrame::CTextChildFrame(CTextDoc &doc, CEditorContext &context, QWidget *parent)
    : QMdiSubWindow(parent), m_doc(doc)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *view = new CTextView(&doc, context, this);
    setWidget(view);
    setFocusProxy(view);
    // The window menu's own keys (Ctrl+W and Ctrl+F4 close, and so on) would make the same keys
    // ambiguous when the user gives them to a command, and Qt then fires neither: the keys belong
    // to the command table alone.
    if (QMenu *menu = systemMenu())
        for (QAction *action : menu->actions())
            action->setShortcuts({});
    m_watcher = std::make_unique<TitleWatcher>(*this);
    doc.addView(m_watcher.get());
    updateTitle(0);
}

CTextView *CTextChildFrame::view() const
{
    return static_cast<CTextView *>(widget());
}

CTextChildFrame::~CTextChildFrame()
{
    m_doc.removeView(m_watcher.get());
}

void CTextChildFrame::updateTitle(int number)
{
    m_number = number;
    QString title = displayPath(m_doc.title());
    if (number > 0) {
        // "name:2 *": the window number goes before the modified mark.
        const bool marked = title.endsWith(QLatin1String(" *"));
        if (marked)
            title.chop(2);
        title += QStringLiteral(":%1").arg(number);
        if (marked)
            title += QStringLiteral(" *");
    }
    if (title != windowTitle()) {
        setWindowTitle(title);
        Q_EMIT titleChanged();
    }
}

void CTextChildFrame::closeWithoutAsking()
{
    m_forceClose = true;
    close();
}

void CTextChildFrame::closeEvent(QCloseEvent *event)
{
    if (!m_forceClose && m_closeCheck && !m_closeCheck(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed(this);
}

} // namespace zephyrum
