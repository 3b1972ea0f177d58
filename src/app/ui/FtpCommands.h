#pragma once
// The FTP side of the File menu: "FTP Open", "FTP Save as", "FTP Profiles" and Reload, the
// transfer list on the Output window's "FTP" tab, saving a document from a site by uploading it,
// and the question at exit while uploads are on their way.
#include "app/ui/DocumentManager.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zephyrum {

class CCommandRegistry;
class CFtpProfile;
class CFtpTransferList;
class CFtpTransferQueue;
class CMainFrame;
class COutputBar;
class CShellPrompts;
class CTextDoc;
class CWorkspaceContext;
struct CHistoryRecord;

class CFtpCommands : public QObject {
    Q_OBJECT
public:
    // Lives as long as the frame (its child). `filters` gives the browse dialog's file types
    // (description, patterns separated by ";").
    CFtpCommands(CMainFrame &frame, COutputBar &bar, CCommandRegistry &registry, CDocumentManager &docs,
                 CShellPrompts &prompts, CWorkspaceContext &context,
                 std::function<std::vector<std::pair<std::string, std::string>>()> filters);
    ~CFtpCommands() override;

    CFtpTransferQueue &queue() const;
    CFtpTransferList *transferList() const { return m_list; }

    // Downloads the history's FTP records.
    void openFromHistory(const std::vector<CHistoryRecord> &records);
    // Queues the upload of a document from a site (what Save does for it).
    bool upload(CTextDoc &doc);
    // Downloads the document's file again into it.
    void reload(CTextDoc &doc);
    // At exit: true when no upload is left, or the user chose not to wait; waiting keeps the
    // window alive and ends with false when an upload failed.
    bool finishUploads();

private:
    void ftpOpen(const std::string &connectPath = {});
    void ftpSaveAs(CTextDoc &doc);
    void editProfiles();
    void showList();
    void onDownloaded(std::uint64_t id);

    CMainFrame &m_frame;
    COutputBar &m_bar;
    CDocumentManager &m_docs;
    QPointer<CDocumentManager> m_docsAlive;
    CShellPrompts &m_prompts;
    CWorkspaceContext &m_context;
    std::function<std::vector<std::pair<std::string, std::string>>()> m_filters;
    CFtpTransferList *m_list;
};

} // namespace zephyrum
