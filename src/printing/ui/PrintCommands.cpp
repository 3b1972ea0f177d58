/*
 * Wires the File menu's printing commands to the active text view. The command table is registered
 * once, and the handlers fetch the view through the activeView callback each time they run. Print
 * and preview each build a high-resolution QPrinter and lay the document out with CPagePainter,
 * using the shared page setup and a style taken from preferences. Page Setup edits that same
 * CPageSetup in place and saves it, so later jobs use the new values.
 */
#include "printing/ui/PrintCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "printing/PageSetup.h"
#include "printing/ui/PageSetupDialog.h"
#include "view/PagePainter.h"
#include "view/TextView.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <utility>

namespace zephyrum {

namespace {

const CommandDef kPrintCommands[] = {
    {cmd::FilePageSetup, "FilePageSetup", "Page Set&up...", "", "Change the header, footer and margins of printed pages", "File", "&File", true, "document-page-setup"},
    {cmd::FilePrint, "FilePrint", "&Print...", "Ctrl+P", "Print the active document", "File", "&File", false, "document-print"},
    {cmd::FilePrintPreview, "FilePrintPreview", "Print Pre&view", "", "Show the pages as they will be printed", "File", "&File", false, "document-print-preview"},
};

// The paper as a whole: the page setup's margins place everything on it.
void preparePrinter(QPrinter &printer, const CTextView &view)
{
    printer.setFullPage(true);
    // The document's name becomes the print job's name.
    printer.setDocName(QString::fromStdString(view.textDoc()->name()));
}

void reportFailure(CTextView &view)
{
    view.prompts().message("The document could not be printed: the printer could not be opened.");
}

} // namespace

void addPrintCommands(CCommandRegistry &registry)
{
    if (!registry.contains(cmd::FilePrint))
        registry.add(kPrintCommands);
}

void printView(CTextView &view, const CPageSetup &setup)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, view);
    const PrintStyle style = PrintStyle::fromPreferences(view.preferences());
    QPrintDialog dialog(&printer, view.window());
    // A throwaway layout supplies the page count for the dialog's range limits. std::max keeps the
    // upper bound at least 1, so an empty document gives the range 1 to 1.
    dialog.setMinMax(1, std::max(CPagePainter(printer, setup, style, view.printSource()).pageCount(), 1));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The paper may have changed in the dialog: lay the pages out again.
    CPagePainter job(printer, setup, style, view.printSource());
    // Everything is printed unless the user picked a page range with a real start. A fromPage of 0
    // means no start was given. A range of 3 to 5 prints pages 3 to 5, while "All" passes 1 and
    // INT_MAX as an open-ended range.
    const bool all = printer.printRange() != QPrinter::PageRange || printer.fromPage() == 0;
    if (!job.print(printer, all ? 1 : printer.fromPage(), all ? INT_MAX : printer.toPage()))
        reportFailure(view);
}

void previewView(CTextView &view, const CPageSetup &setup)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, view);
    const PrintStyle style = PrintStyle::fromPreferences(view.preferences());
    QPrintPreviewDialog dialog(&printer, view.window());
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    const int caretLine = view.caret().line;
    int caretPage = 1;
    // This runs on every repaint of the preview, so a paper change made there is laid out afresh
    // and caretPage follows it. The reference captures hold because both connections belong to the
    // dialog, which lives only in this scope.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        CPagePainter job(*target, setup, style, view.printSource());
        caretPage = job.layout().pageOfLine(caretLine);
        job.print(*target);
    });
    // The preview opens on the caret's page, once; later repaints keep the page the user chose.
    if (auto *preview = dialog.findChild<QPrintPreviewWidget *>()) {
        bool opened = false;
        QObject::connect(preview, &QPrintPreviewWidget::previewChanged, &dialog, [&, preview] {
            // This waits until the preview has at least caretPage pages, so a caret on page 4 does
            // nothing until four pages exist. After that the flag stops further jumps.
            if (!opened && preview->pageCount() >= caretPage) {
                opened = true;
                preview->setCurrentPage(caretPage);
            }
        });
    }
    dialog.exec();
}

bool editPageSetup(CPageSetup &setup, QWidget *parent)
{
    CPageSetupDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply(setup);
    // A failed save still returns true, because the in-memory setup has changed and later prints
    // use it; only the warning tells the user.
    if (!setup.Save())
        QMessageBox::warning(parent, QStringLiteral("Page Setup"),
                             QStringLiteral("The page setup could not be saved."));
    return true;
}

void registerPrintCommands(CCommandRegistry &registry, CPageSetup &setup, std::function<CTextView *()> activeView)
{
    addPrintCommands(registry);
    // The enable check asks for the view on every UI update, so Print and Preview grey out while
    // no view is active.
    const auto haveView = [activeView](CCmdUI &ui) { ui.enable(activeView() != nullptr); };
    using Job = void (*)(CTextView &, const CPageSetup &);
    // Print and Preview share one handler shape and differ only in the job function they call.
    for (const auto &[id, job] : {std::pair<int, Job>{cmd::FilePrint, printView}, {cmd::FilePrintPreview, previewView}}) {
        registry.setHandler(
            id,
            [activeView, &setup, job] {
                if (CTextView *view = activeView())
                    job(*view, setup);
            },
            haveView);
    }
    // There is no update handler here, so Page Setup stays usable without a view, and its dialog
    // then has no parent.
    registry.setHandler(cmd::FilePageSetup, [activeView, &setup] {
        CTextView *view = activeView();
        editPageSetup(setup, view ? view->window() : nullptr);
    });
}

} // namespace zephyrum
