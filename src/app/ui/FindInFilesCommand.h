#pragma once
// "&Find in Files": asks what to search for, runs the search on its worker and shows the results
// in the Output window's "Find In Files" tab; run again during a search, it stops the search.
// Also puts the Output window's tabs into the main frame's output pane.
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephyrum {

class CCommandRegistry;
class CDocumentManager;
class CFindInFilesJob;
class CFindSettings;
class CMainFrame;
class COutputBar;
class CTextView;
struct FindInFilesRequest;

class CFindInFilesCommand : public QObject {
    Q_OBJECT
public:
    // Lives as long as the frame (its child). `fileTypes` gives the file-type entries one per
    // language; `help` is what the dialog's "&Help" does.
    CFindInFilesCommand(CMainFrame &frame, CCommandRegistry &registry, CDocumentManager &docs,
                        CFindSettings &settings, std::function<CTextView *()> activeView,
                        std::function<std::vector<std::string>()> fileTypes, std::function<void()> help);
    ~CFindInFilesCommand() override;

    COutputBar *outputBar() const { return m_bar; }
    CFindInFilesJob &job() const { return *m_job; }

    // Starts a search with these settings (the dialog's "&Find" ends here).
    void startSearch(const FindInFilesRequest &request);
    // The open project's folder, where a name from an output line is looked for when it is not
    // found beside the current folder (empty: no project).
    std::function<std::string()> projectFolder;
    // Opens the file an output line names at its line; false when it names no file.
    bool openAt(const QString &file, int line);

private:
    void run();

    CMainFrame &m_frame;
    CDocumentManager &m_docs;
    CFindSettings &m_settings;
    std::function<CTextView *()> m_activeView;
    std::function<std::vector<std::string>()> m_fileTypes;
    std::function<void()> m_help;
    COutputBar *m_bar;
    std::unique_ptr<CFindInFilesJob> m_job;
};

} // namespace zephyrum
