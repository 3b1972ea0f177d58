#pragma once
// One FTP site, or a heading that groups sites in the profile tree. The password is held in clear
// in memory; only its stored form is scrambled (see FtpPassword.h).
#include "base/Object.h"

#include <cstdint>
#include <string>

namespace zephyrum {

class CRegKey;

// Listing layouts a site can be fixed to.
inline constexpr std::int32_t FTP_HOST_DETECT = 0;
inline constexpr std::int32_t FTP_HOST_UNIX = 1;
inline constexpr std::int32_t FTP_HOST_NT = 2;

// "Unknown", "UNIX", "Windows NT", or "*** INVALID ***" for any other value.
std::string HostTypeName(std::int32_t hostType);

class CFtpProfile : public CObject {
    DECLARE_SERIAL(CFtpProfile)
public:
    CFtpProfile() = default;
    CFtpProfile(const CFtpProfile &) = default;
    CFtpProfile &operator=(const CFtpProfile &) = default;

    // The legacy file's layout: a version word, the name and the heading flag, and for a site
    // host, user, password (in clear), account, anonymous flag, remote directory and comment.
    void Serialize(CArchive &ar) override;

    // The settings layout of one node key; a site writes its fields, a heading only its name and
    // flag. Loading leaves each missing value at its default. Writing stops at the first failure.
    void Load(CRegKey &key);
    bool Save(CRegKey &key) const;

    // "I" for image transfers, "A" for ASCII (any nonzero transfer type).
    const char *TypeLetter() const { return m_transferType != 0 ? "A" : "I"; }

    std::string m_name;
    bool m_heading = false;
    std::string m_host;
    std::string m_user;
    std::string m_password;
    std::string m_account;
    bool m_anonymous = false;
    std::string m_remoteDirectory;
    std::string m_comment;
    std::int32_t m_transferType = 0; // 0 image, 1 ASCII
    std::int32_t m_hostType = FTP_HOST_DETECT;
    bool m_pasv = false;
    bool m_hideDots = true;

    friend bool operator==(const CFtpProfile &a, const CFtpProfile &b)
    {
        return a.m_name == b.m_name && a.m_heading == b.m_heading && a.m_host == b.m_host && a.m_user == b.m_user &&
               a.m_password == b.m_password && a.m_account == b.m_account && a.m_anonymous == b.m_anonymous &&
               a.m_remoteDirectory == b.m_remoteDirectory && a.m_comment == b.m_comment &&
               a.m_transferType == b.m_transferType && a.m_hostType == b.m_hostType && a.m_pasv == b.m_pasv &&
               a.m_hideDots == b.m_hideDots;
    }
};

} // namespace zephyrum
