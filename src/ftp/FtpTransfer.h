#pragma once
// One file to move between this machine and a site. The window that queues it owns it; the
// client that carries it out shares it for as long as the transfer runs.
#include "ftp/FtpProfile.h"
#include "ftp/FtpSocket.h"

#include <cstdint>
#include <string>

namespace zephyrum {

inline constexpr std::int32_t FTP_UPLOAD = 0;
inline constexpr std::int32_t FTP_DOWNLOAD = 1;

struct CFtpTransfer {
    std::int32_t m_direction = FTP_DOWNLOAD;
    CFtpProfile m_profile;
    std::string m_remotePath;     // "/" between steps; without one the file is in the login folder
    std::int64_t m_expectedSize = 0; // 0: not known
    std::string m_data;           // the bytes to upload, or the bytes downloaded
    std::string m_errorText;
    // A document's transfer. Its upload may never leave a cut-short file behind: it is stored under
    // a temporary name in the same folder, its size checked against what the server holds, then
    // renamed over the target; where the server refuses the rename it is stored directly, and
    // m_note says so. Both directions note the server's stamp of the file (below).
    bool m_forDocument = false;
    std::string m_note;
    // What the server said of the file (modification time and size) after a download or upload.
    // An upload that carries one is refused when the file on the server no longer matches it:
    // someone changed it since this copy was fetched.
    std::string m_remoteStamp;
    // Optional streaming: with a sink a download's bytes go there as they arrive instead of into
    // m_data, and with a source an upload's bytes come from it instead of from m_data, so that a
    // large file never has to sit in memory whole.
    CFtpSocket::DataSink m_sink;
    CFtpSocket::DataSource m_source;
};

} // namespace zephyrum
