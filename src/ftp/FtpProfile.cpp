/*
 * Converts one profile between memory and its two stored forms: the legacy object archive through
 * Serialize, and a settings key through Load and Save. Both forms put the heading flag right after
 * the name and leave out the site fields for a heading, so a reader decides from that flag whether
 * more follows. Only the settings form carries host type, passive mode, dot hiding and transfer
 * type, and only it scrambles the password of a non-anonymous site.
 */
#include "ftp/FtpProfile.h"

#include "base/Archive.h"
#include "base/RegKey.h"
#include "ftp/FtpPassword.h"

namespace zephyrum {

IMPLEMENT_SERIAL(CFtpProfile, CObject, 1)

std::string HostTypeName(std::int32_t hostType)
{
    // Any value other than the three constants, negative ones included, takes the default branch.
    switch (hostType) {
    case FTP_HOST_DETECT:
        return "Unknown";
    case FTP_HOST_UNIX:
        return "UNIX";
    case FTP_HOST_NT:
        return "Windows NT";
    default:
        return "*** INVALID ***";
    }
}

void CFtpProfile::Serialize(CArchive &ar)
{
    if (ar.IsStoring()) {
        ar << std::uint32_t(1) << std::string_view(m_name) << std::uint32_t(m_heading ? 1 : 0);
        if (!m_heading) {
            ar << std::string_view(m_host) << std::string_view(m_user) << std::string_view(m_password)
               << std::string_view(m_account) << std::uint32_t(m_anonymous ? 1 : 0)
               << std::string_view(m_remoteDirectory) << std::string_view(m_comment);
        }
        return;
    }
    std::uint32_t version = 0, flag = 0;
    ar >> version >> m_name >> flag;
    m_heading = flag != 0;
    if (!m_heading) {
        // The read order must match the write order above exactly, because the archive holds bare
        // values with no names; `flag` is reused here for the anonymous flag.
        ar >> m_host >> m_user >> m_password >> m_account >> flag >> m_remoteDirectory >> m_comment;
        m_anonymous = flag != 0;
    }
}

void CFtpProfile::Load(CRegKey &key)
{
    // Name and heading flag come as a pair: without either the node keeps its defaults.
    std::string name;
    bool heading = false;
    if (key.GetString("Name", name) && key.GetNumber("Heading", heading)) {
        m_name = std::move(name);
        m_heading = heading;
    }
    key.GetString("Host", m_host);
    key.GetString("User", m_user);
    // Anonymous must be read before the password, because it decides how the password value is
    // decoded.
    key.GetNumber("Anonymous", m_anonymous);
    // An anonymous site's password is stored in clear, so it is never unscrambled.
    if (m_anonymous)
        key.GetString("Password", m_password);
    else
        ReadScrambledPassword(key, "Password", m_password);
    key.GetString("Account", m_account);
    key.GetString("Remote Directory", m_remoteDirectory);
    key.GetString("Comment", m_comment);
    key.GetNumber("Host Type", m_hostType);
    key.GetNumber("PASV", m_pasv);
    key.GetNumber("Hide Dots", m_hideDots);
    key.GetNumber("Transfer Type", m_transferType);
}

bool CFtpProfile::Save(CRegKey &key) const
{
    if (!key.SetString("Name", m_name) || !key.SetNumber("Heading", m_heading ? 1 : 0))
        return false;
    if (m_heading)
        return true;
    // The && chain stops at the first failed write, so every later value stays unwritten and the
    // result is false.
    return key.SetString("Host", m_host) && key.SetString("User", m_user) &&
           (m_anonymous ? key.SetString("Password", m_password)
                        : WriteScrambledPassword(key, "Password", m_password)) &&
           key.SetString("Account", m_account) && key.SetNumber("Anonymous", m_anonymous ? 1 : 0) &&
           key.SetString("Remote Directory", m_remoteDirectory) && key.SetString("Comment", m_comment) &&
           key.SetNumber("Host Type", static_cast<std::uint32_t>(m_hostType)) &&
           key.SetNumber("PASV", m_pasv ? 1 : 0) && key.SetNumber("Hide Dots", m_hideDots ? 1 : 0) &&
           key.SetNumber("Transfer Type", static_cast<std::uint32_t>(m_transferType));
}

} // namespace zephyrum
