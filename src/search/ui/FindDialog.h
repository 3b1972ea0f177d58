#pragma once
// The Find dialog ("Find text..."): the text to find with the find history, the options and the
// direction. "&Find" puts the text at the head of the history, the options into the search
// settings, and runs Find next or Find previous; it closes once something was found.
#include "search/ui/FindDialogBase.h"

namespace zephyrum {

class CFindDlg : public CFindDialogBase {
    Q_OBJECT
public:
    // help: what "&Help" does.
    CFindDlg(CTextView &view, CFindSettings &settings, SubMatchList &lastSubMatches, std::function<void()> help = {},
             QWidget *parent = nullptr);

    QPushButton *findButton() const { return m_find; }

private:
    void onFind();

    QPushButton *m_find;
};

} // namespace zephyrum
