// The application's commands: the File menu, New Window, Windows..., Help and About.
#include "app/ui/ZephyrumApp.h"
#include "app/ui/PathText.h"

#include "base/Numbers.h"
#include "preferences/EditorContext.h"
#include "preferences/ui/PreferencesDialog.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/CustomiseDialog.h"
#include "app/ui/FilePropertiesDialog.h"
#include "app/ui/KeyboardMapDialog.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/TextChildFrame.h"
#include "app/ui/WindowsDialog.h"
#include "document/TextDoc.h"
#include "search/FindSettings.h"
#include "printing/ui/PrintCommands.h"
#include "search/ui/SearchCommands.h"
#include "app/ui/FindInFilesCommand.h"
#include "app/ui/FtpCommands.h"
#include "app/ui/ProjectSession.h"
#include "app/ui/ToolsCommand.h"
#include "view/TextView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace zephyrum {

// Binds every application command to its handler and, where given, to an update handler that sets
// enable, check, text or visibility. Most lambdas dereference m_docs, m_frame and m_context
// without a check, so these must exist whenever a command or its update runs. The find-in-files,
// FTP, project session and tools helpers made here share the find-in-files output bar.
void CZephyrumApp::registerCommands()
{
    CCommandRegistry &r = *m_commands;
    // Asked anew on each call, so every handler acts on the document that is active when it runs,
    // not the one active at registration.
    const auto activeDoc = [this] { return m_docs->activeDocument(); };
    // Shared update handler: enabled only while some document is active.
    const auto needDoc = [activeDoc](CCmdUI &ui) { ui.enable(activeDoc() != nullptr); };

    r.setHandler(cmd::FileNew, [this] { m_docs->newDocument(); });
    r.setHandler(cmd::FileOpen, [this] { onOpen(); });
    r.setHandler(
        cmd::FileClose,
        [this, activeDoc] {
            // The document closes only when saveModified returns true for it.
            if (CTextDoc *doc = activeDoc(); doc && m_docs->saveModified(*doc))
                m_docs->closeDocument(*doc);
        },
        needDoc);
    r.setHandler(cmd::FileCloseAll, [this] { m_docs->closeAll(); },
                 [this](CCmdUI &ui) { ui.enable(!m_docs->documents().empty()); });
    r.setHandler(
        cmd::FileSave,
        [this, activeDoc] {
            if (CTextDoc *doc = activeDoc())
                m_docs->save(*doc);
        },
        [activeDoc](CCmdUI &ui) { ui.enable(activeDoc() && activeDoc()->isModified()); });
    r.setHandler(
        cmd::FileSaveAs,
        [this, activeDoc] {
            if (CTextDoc *doc = activeDoc())
                m_docs->saveAs(*doc, true);
        },
        needDoc);
    // Save All is enabled when any document is modified; once one is found, the || skips further
    // isModified calls.
    r.setHandler(cmd::FileSaveAll, [this] { m_docs->saveAll(); }, [this](CCmdUI &ui) {
        bool any = false;
        for (CTextDoc *doc : m_docs->documents())
            any = any || doc->isModified();
        ui.enable(any);
    });
    r.setHandler(
        cmd::FileReadOnly,
        [this, activeDoc] {
            CTextDoc *doc = activeDoc();
            // Nothing happens for an untitled document or one that came from FTP.
            if (!doc || doc->pathName().empty() || doc->hasFtpOrigin())
                return;
            if (!doc->toggleReadOnly())
                m_prompts->ask(QStringLiteral("Could not change the read-only attribute of \"%1\".")
                                   .arg(displayPath(doc->pathName())),
                               CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
            // The indicator is set from the document afterwards, so it shows the real attribute
            // whether or not the toggle worked.
            m_frame->setReadOnlyIndicator(doc->isReadOnly());
        },
        [this, activeDoc](CCmdUI &ui) {
            CTextDoc *doc = activeDoc();
            ui.enable(doc != nullptr);
            // An untitled document always shows unchecked. Setting the frame's indicator here
            // keeps it in step with whichever document is active at each update.
            const bool readOnly = doc && !doc->pathName().empty() && doc->isReadOnly();
            ui.setCheck(readOnly);
            m_frame->setReadOnlyIndicator(readOnly);
        });
    r.setHandler(
        cmd::FileProperties,
        [this, activeDoc] {
            if (CTextDoc *doc = activeDoc())
                CFilePropertiesDialog::showFor(*doc, languageChoices(), m_frame.get());
        },
        needDoc);
    r.setHandler(
        cmd::FileOpenAssociated,
        [this, activeDoc] {
            if (CTextDoc *doc = activeDoc())
                openAssociatedFile(*doc);
        },
        needDoc);

    r.setHandler(cmd::FileReloadSyntax, [this] { reloadSyntaxFiles(); });

    for (int id = cmd::FileMruFirst; id <= cmd::FileMruLast; ++id) {
        // Each command of the range maps to one list position; FileMruFirst is index 0.
        const size_t index = static_cast<size_t>(id - cmd::FileMruFirst);
        r.setHandler(
            id,
            [this, index] {
                if (!m_recent || index >= m_recent->entries().size())
                    return;
                // A copy, not a reference: remove erases the entry from the list, which would
                // leave a reference to it dangling.
                const std::string path = m_recent->entries()[index];
                if (!openDocumentFile(pathText(path)))
                    m_recent->remove(path); // the file is gone or cannot be read: forget it
            },
            [this, index](CCmdUI &ui) {
                const size_t count = m_recent ? m_recent->entries().size() : 0;
                // Only the first nine entries get a digit mnemonic, &1 to &9. A literal & in the
                // path is doubled so it is shown rather than taken as a mnemonic. Example: the
                // third entry a&b.c reads "&3 a&&b.c".
                if (index < count) {
                    const QString name = displayPath(m_recent->displayName(index, currentFolder()));
                    QString label = name;
                    label.replace(QLatin1Char('&'), QLatin1String("&&"));
                    ui.setText(index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(label)
                                         : QStringLiteral("%1 %2").arg(index + 1).arg(label));
                    ui.setVisible(true);
                    ui.enable(true);
                } else if (index == 0) {
                    ui.setText(QStringLiteral("Recent File"));
                    ui.setVisible(m_recent != nullptr);
                    ui.enable(false);
                } else {
                    ui.setVisible(false);
                    ui.enable(false);
                }
            });
    }
    // Keys can be given only to the entries the File menu can show.
    const std::uint32_t mrus = m_context->preferences().mrus;
    // Example: with mrus at 4, the first four ids are listed for key assignment and the rest are
    // not. The preference is read once, at registration.
    for (int id = cmd::FileMruFirst; id <= cmd::FileMruLast; ++id)
        r.setListed(id, static_cast<std::uint32_t>(id - cmd::FileMruFirst) < mrus);
    r.setHandler(cmd::AppExit, [this] { m_frame->close(); });

    r.setHandler(
        cmd::WindowNew,
        [this, activeDoc] {
            if (CTextDoc *doc = activeDoc())
                m_docs->newWindow(*doc);
        },
        needDoc);
    // The tab preferences as commands: they are saved and applied like a preferences page does.
    r.setHandler(
        cmd::WindowTabbed,
        [this] {
            CPreferences &p = m_context->preferences();
            p.tabbedMdi = !p.tabbedMdi;
            p.BroadcastChange(HintSettingsChanged);
        },
        [this](CCmdUI &ui) { ui.setCheck(m_context->preferences().tabbedMdi); });
    // The four tab locations are consecutive ids from WindowTabsTop, and the offset is stored as
    // mtiLocation. Picking one also turns tabs on. Its check shows only while tabs are on and it
    // is the stored location.
    for (int location = 0; location < 4; ++location) {
        r.setHandler(
            cmd::WindowTabsTop + location,
            [this, location] {
                CPreferences &p = m_context->preferences();
                p.mtiLocation = static_cast<std::uint32_t>(location);
                p.tabbedMdi = true;
                p.BroadcastChange(HintSettingsChanged);
            },
            [this, location](CCmdUI &ui) {
                const CPreferences &p = m_context->preferences();
                ui.setCheck(p.tabbedMdi && p.mtiLocation == static_cast<std::uint32_t>(location));
            });
    }
    r.setHandler(cmd::WindowWindows, [this] { CWindowsDialog::run(*m_docs, m_frame.get()); },
                 [this](CCmdUI &ui) { ui.enable(!m_docs->documents().empty()); });
    // Shared by View and Tools Customise, which differ only in the page shown first. m_tools is
    // assigned further down in this method, but the lambda reads it only when run. The frame state
    // is saved after the dialog however it closes.
    const auto customise = [this](bool toolsPage) {
        CCustomiseDialog dialog(*m_frame, m_frame.get());
        if (m_tools)
            dialog.addToolsPage(*m_tools);
        if (toolsPage)
            dialog.showToolsPage();
        dialog.exec();
        saveFrameState();
    };
    r.setHandler(cmd::ViewCustomise, [customise] { customise(false); });
    r.setHandler(cmd::ToolsCustomise, [customise] { customise(true); });
    r.setHandler(cmd::ViewKeyboardMap, [this] {
        CKeyboardMapDialog dialog(*m_commands, *m_prompts, m_frame.get());
        dialog.exec();
        // The keyboard map is saved whenever the dialog closes, whether or not anything changed.
        saveKeyboardMap();
    });
    r.setHandler(cmd::FilePreferences, [this] {
        CPreferencesDialog dialog(m_context->preferences(), m_prompts.get(), m_frame.get());
        connect(&dialog, &CPreferencesDialog::helpRequested, this, [this] { onHelpContents(); });
        dialog.exec();
    });
    r.setHandler(cmd::HelpContents, [this] { onHelpContents(); });
    // The view with the focus, else the active document window's (as the command targets go).
    const auto activeView = [this]() -> CTextView * {
        // Walks from the focus widget up its parents. A view is taken only when it sits in the
        // main frame's window, so focus in another top-level window falls through to the active
        // frame's view.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (auto *view = qobject_cast<CTextView *>(w); view && view->window() == m_frame.get())
                return view;
        }
        CTextChildFrame *frame = m_docs ? m_docs->activeFrame() : nullptr;
        return frame ? frame->view() : nullptr;
    };
    registerSearchCommands(r, *m_findSettings, m_context->lastSubMatches(), activeView, [this] { onHelpContents(); });
    registerPrintCommands(r, *m_pageSetup, activeView);
    // Example: a language with extensions cpp and h gives "*.cpp,*.h"; a language without
    // extensions adds nothing.
    const auto fileTypes = [this] {
        std::vector<std::string> types; // "*.cpp,*.h", one entry per language
        for (const auto &[name, extensions] : languageFilterEntries()) {
            QStringList patterns;
            for (const QString &ext : extensions)
                patterns.append(QStringLiteral("*.") + ext);
            if (!patterns.isEmpty())
                types.push_back(patterns.join(QLatin1Char(',')).toStdString());
        }
        return types;
    };
    // Its output bar is also handed to the FTP and Tools commands, so all three write to the same
    // bar.
    auto *findInFiles =
        new CFindInFilesCommand(*m_frame, r, *m_docs, *m_findSettings, activeView, fileTypes, [this] { onHelpContents(); });
    const auto ftpFilters = [this] {
        // The browse dialog's file types: text files, one entry per language, then everything.
        std::vector<std::pair<std::string, std::string>> filters = {{"Text files (*.txt)", "*.txt"}};
        // Each language gives a label and a pattern list, such as "C++ files (*.cpp *.h)" and
        // "*.cpp;*.h". Languages without extensions are left out, and All Files comes last.
        for (const auto &[name, extensions] : languageFilterEntries()) {
            QStringList patterns;
            for (const QString &ext : extensions)
                patterns.append(QStringLiteral("*.") + ext);
            if (!patterns.isEmpty())
                filters.emplace_back(QStringLiteral("%1 files (%2)").arg(name, patterns.join(QLatin1Char(' '))).toStdString(),
                                     patterns.join(QLatin1Char(';')).toStdString());
        }
        filters.emplace_back("All Files (*)", "*");
        return filters;
    };
    m_ftp = new CFtpCommands(*m_frame, *findInFiles->outputBar(), r, *m_docs, *m_prompts, *m_context, ftpFilters);
    m_projectSession = new CProjectSession(*this, *findInFiles);
    m_tools = new CToolsCommand(*m_frame, r, *m_docs, *findInFiles->outputBar(), activeView, [this] {
        // openProjectPath is a callable that may be unset; then the tools get an empty project
        // path.
        return openProjectPath ? pathBytes(openProjectPath()) : std::string();
    });
    r.setHandler(cmd::AppAbout, [this] { onAbout(); });
}

CToolsCommand *CZephyrumApp::tools() const
{
    return m_tools.data();
}

// Returns the Open dialog's filters and, through selected, the one to preselect: the first whose
// parenthesised patterns hold "*." plus the last opened extension. Example: a last extension of
// xyz matches nothing, so "Custom (*.xyz)" is added just before All Files and selected. The match
// is exact and case-sensitive.
QStringList CZephyrumApp::openFilters(QString &selected) const
{
    QStringList filters = {QStringLiteral("Text files (*.txt)"), QStringLiteral("Project files (*.prj)")};
    for (const auto &[name, extensions] : languageFilterEntries()) {
        QStringList patterns;
        for (const QString &ext : extensions)
            patterns.append(QStringLiteral("*.") + ext);
        filters.append(QStringLiteral("%1 files (%2)").arg(name, patterns.join(QLatin1Char(' '))));
    }
    filters.append(QStringLiteral("All Files (*)"));
    selected.clear();
    const QString wanted = QStringLiteral("*.") + m_lastExtension;
    for (const QString &f : filters) {
        // The text inside the last parentheses: "C++ files (*.cpp *.h)" gives "*.cpp *.h", which
        // is then split on spaces.
        const QString inside = f.section(QLatin1Char('('), -1).chopped(1);
        if (inside.split(QLatin1Char(' ')).contains(wanted)) {
            selected = f;
            break;
        }
    }
    if (selected.isEmpty()) {
        selected = QStringLiteral("Custom (%1)").arg(wanted);
        filters.insert(filters.size() - 1, selected);
    }
    return filters;
}

void CZephyrumApp::onOpen()
{
    QString selected;
    const QStringList filters = openFilters(selected);
    const QStringList files = m_prompts->openFiles(QDir::currentPath(), filters, selected);
    for (const QString &file : files) {
        const QFileInfo info(file);
        // The last chosen file with a suffix sets the extension preselected next time. The current
        // folder moves to the folder of each file that opened.
        if (!info.suffix().isEmpty())
            m_lastExtension = info.suffix();
        if (openDocumentFile(info.absoluteFilePath()))
            QDir::setCurrent(info.absolutePath());
    }
}

void CZephyrumApp::onHelpContents()
{
    const QString manual = manualPath();
    // One message covers a manual that was not found, another a manual the browser could not open.
    if (manual.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        m_prompts->ask(manual.isEmpty() ? QStringLiteral("The user manual was not found.\nIt is installed with the "
                                                         "program in share/doc/zephyrum/manual.")
                                        : QStringLiteral("Could not open \"%1\" in the web browser.").arg(manual),
                       CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
}

void CZephyrumApp::onAbout()
{
    // The version comes from the build's ZEPHYRUM_VERSION macro, and the Qt version from the
    // library at run time.
    QMessageBox::about(m_frame.get(), QStringLiteral("About Zephyrum"),
                       QStringLiteral("<h3>Zephyrum %1</h3><p>A programmer's text editor.</p>"
                                      "<p>Built with Qt %2.</p>")
                           .arg(QStringLiteral(ZEPHYRUM_VERSION), QString::fromLatin1(qVersion())));
}

} // namespace zephyrum
