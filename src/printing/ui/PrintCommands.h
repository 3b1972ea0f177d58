#pragma once
// The printing commands of the File menu: "Page Set&up...", "&Print..." (Ctrl+P) and "Print
// Pre&view", run on the active text view (Page Setup also without one).
#include <functional>

class QWidget;

namespace zephyrum {

class CCommandRegistry;
class CPageSetup;
class CTextView;

// Declares the commands in the registry (once; later calls do nothing). The shell calls it after
// its own File commands and before the recent files, which places them there in the File menu.
void addPrintCommands(CCommandRegistry &registry);

// Declares the commands when that has not happened yet, and installs their handlers. The page
// setup must outlive the registry's use of it; activeView gives the view to print (null: none).
void registerPrintCommands(CCommandRegistry &registry, CPageSetup &setup, std::function<CTextView *()> activeView);

// The jobs themselves, for the handlers and the tests.
void printView(CTextView &view, const CPageSetup &setup);
void previewView(CTextView &view, const CPageSetup &setup);
// Shows the Page Setup dialog; after OK the setup is changed and saved.
bool editPageSetup(CPageSetup &setup, QWidget *parent);

} // namespace zephyrum
