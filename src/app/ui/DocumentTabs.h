#pragma once
// The document tabs of the main frame: one tab per document window, in the order the windows
// opened, labelled with the window's whole title (its " *" included). With several rows on, the
// tabs wrap onto further rows (columns at the left or right) up to a share of the window, and
// those scroll; off, they stay in one row that scrolls. The current tab is scrolled into view
// whenever it changes. Adding a tab measures only that tab: the others are placed again at most
// once per paint, so opening many windows costs no pass over all the tabs per window.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <vector>

class QMdiSubWindow;
class QToolButton;

namespace zephyrum {

class CDocumentTabs : public QWidget {
    Q_OBJECT
public:
    explicit CDocumentTabs(QWidget *parent = nullptr);

    void setMultiRow(bool on);
    bool multiRow() const { return m_multiRow; }
    void setPosition(QTabWidget::TabPosition position);
    QTabWidget::TabPosition position() const { return m_position; }

    void addTab(QMdiSubWindow *window);
    void removeTab(QMdiSubWindow *window);
    int count() const { return static_cast<int>(m_tabs.size()); }
    QMdiSubWindow *window(int index) const;
    int indexOf(const QObject *window) const; // -1 when it has no tab
    QString tabText(int index) const;

    void setCurrent(QMdiSubWindow *window);
    QMdiSubWindow *current() const { return m_current; }

    // How deep the strip wants to be (its height at the top or bottom, its width at the sides)
    // when it is `along` pixels long and may be at most `limit` deep.
    int depthFor(int along, int limit);
    // Rows (columns at the sides) the tabs take, and how many of them show at once.
    int lineCount();
    int visibleLineCount();
    // Where the tab is drawn; empty while it is scrolled out of view.
    QRect tabRect(int index);
    int tabAt(const QPoint &pos);

Q_SIGNALS:
    void tabClicked(QMdiSubWindow *window);
    void closeRequested(QMdiSubWindow *window);
    // The strip wants another depth (tabs added, removed, renamed or wrapped differently).
    void depthChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Tab {
        QMdiSubWindow *window = nullptr;
        QString text;
        int textWidth = 0;
        int line = 0; // row (column at the sides)
        int pos = 0;  // along the line, in pixels
    };

    bool vertical() const;
    int lineDepth() const; // a row's height, or a column's width
    int tabLength(const Tab &tab) const;
    void invalidate();
    void measure(Tab &tab);
    void layoutTabs();
    int place(int along); // places the tabs on lines `along` long; returns the line count
    void scrollBy(int steps);
    void clampScroll();
    void followCurrent();
    void placeButtons();
    void rebuildIndex() const;

    std::vector<Tab> m_tabs;
    mutable QHash<const QObject *, int> m_index;
    mutable bool m_indexDirty = false;
    QPointer<QMdiSubWindow> m_current;
    bool m_multiRow = true;
    QTabWidget::TabPosition m_position = QTabWidget::North;
    QToolButton *m_back;
    QToolButton *m_forward;

    // Layout, worked out again when m_dirty is set.
    bool m_dirty = true;
    bool m_depthPending = false;
    bool m_follow = true; // bring the current tab into view at the next layout
    int m_along = 0;      // usable length of a line (without the scroll buttons)
    int m_lines = 0;
    int m_visibleLines = 1;
    int m_lineLimit = 1;    // lines that may show at once
    int m_columnWidth = 0;  // at the sides
    int m_lineLength = 0;   // the one line's length when there is a single row
    bool m_overflow = false;
    int m_firstLine = 0;    // several rows: the first one shown
    int m_offset = 0;       // one row: pixels scrolled
};

} // namespace zephyrum
