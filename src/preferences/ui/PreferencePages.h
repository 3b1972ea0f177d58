#pragma once
// The nine pages of the preferences dialog, made on demand: each page's controls and the
// bindings that tie them to the preference table.
#include "preferences/ui/PrefBindings.h"

#include <QStringList>

class QWidget;

namespace zephyrum {

class CPrefsColoursPage;
class CUserPrompts;

enum PrefsPage : int {
    kGeneralPage, kFilesPage, kViewPage, kStylePage, kTabbedMdiPage, kEditorPage, kColoursPage, kFtpPage,
    kPrintPage, kPrefsPageCount
};

// The pages' titles in tree order.
QStringList PrefsPageTitles();

// Makes page `index`, appending its bindings to `bindings`. The colours page is a
// CPrefsColoursPage, bound to the "Syntax" and "Schemes" rows.
QWidget *MakePrefsPage(int index, PrefBindings &bindings, CUserPrompts &prompts);

} // namespace zephyrum
