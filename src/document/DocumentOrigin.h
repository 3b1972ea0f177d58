#pragma once
// Where a document's text comes from: a file on this machine (the document's path names it) or a
// file on an FTP site. The FTP subsystem fills in the site, the host and the remote path when it
// opens a document; saving under a local name makes the document local again.
#include <memory>
#include <string>

namespace zephyrum {

class CFtpProfile;

struct CDocumentOrigin {
    std::shared_ptr<const CFtpProfile> ftpSite; // the site's profile; null for a local file
    std::string ftpHost;                        // the host the document's path shows
    std::string remotePath;                     // the file's path on the site
    std::string remoteStamp;                    // the server's time and size of it as last fetched or stored

    bool isFtp() const { return ftpSite != nullptr; }
};

} // namespace zephyrum
