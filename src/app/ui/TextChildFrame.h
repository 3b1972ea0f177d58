#pragma once
// An MDI document window showing one CTextDoc through a text view. Several windows may show one
// document ("New Window"); the window's title follows the document's (with ":2" and so on when
// there are several).
#include <QMdiSubWindow>

#include <functional>
#include <memory>


namespace zephyrum {

class CEditorContext;
class CTextDoc;
class CTextView;

class CTextChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CTextChildFrame(CTextDoc &doc, CEditorContext &context, QWidget *parent = nullptr);
    ~CTextChildFrame() override;

    CTextDoc &document() const { return m_doc; }
    CTextView *view() const;

    // Asked before the window closes (save the changes of its document?); false keeps it open.
    void setCloseCheck(std::function<bool(CTextChildFrame *)> check) { m_closeCheck = std::move(check); }
    // Closes without asking.
    void closeWithoutAsking();

    // Renews the title from the document; `number` is this window's place among the document's
    // windows (0 when it is the only one).
    void updateTitle(int number);

Q_SIGNALS:
    void titleChanged();
    // The window accepted to close; it is deleted a moment later.
    void closed(CTextChildFrame *frame);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class TitleWatcher;
    CTextDoc &m_doc;
    std::unique_ptr<TitleWatcher> m_watcher;
    std::function<bool(CTextChildFrame *)> m_closeCheck;
    bool m_forceClose = false;
    int m_number = 0;
};

} // namespace zephyrum
