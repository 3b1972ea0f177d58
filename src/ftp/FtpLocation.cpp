#include "ftp/FtpLocation.h"

#include "base/Numbers.h"
#include "ftp/FtpProfileTree.h"

#include <cctype>

namespace zephyrum {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// %XX escapes undone; false on a broken escape.
bool percentDecode(std::string_view text, std::string &out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two hex digits must follow each '%': "%4" at the end fails, "%4g" fails, "%2F" gives
        // '/'. On failure `out` holds what was decoded so far.
        if (i + 2 >= text.size())
            return false;
        const int high = hexDigitValue(text[i + 1]), low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool parseUrl(std::string_view url, FtpLocation &out, std::string &error)
{
    std::string_view rest = url.substr(6); // after "ftp://"
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const std::string_view rawPath = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    CFtpProfile &p = out.profile;
    // The last '@' ends the user info and the first ':' in it ends the user, so "a@b:c:d@host"
    // gives user "a@b" and password "c:d".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const std::size_t colon = userInfo.find(':');
        if (!percentDecode(userInfo.substr(0, colon), p.m_user))
            return error = "bad escape in the user name", false;
        if (colon != std::string_view::npos) {
            if (!percentDecode(userInfo.substr(colon + 1), p.m_password))
                return error = "bad escape in the password", false;
            // Set even for an empty password, as in "user:@host".
            out.hasPassword = true;
        }
        authority.remove_prefix(at + 1);
    }
    if (authority.empty())
        return error = "no host in \"" + std::string(url) + "\"", false;
    // A port stays part of the host text, as in "host:2121".
    p.m_host = std::string(authority);
    p.m_name = p.m_host;
    if (p.m_user.empty()) {
        p.m_user = "anonymous";
        p.m_anonymous = true;
    }
    std::string decoded;
    if (startsWithNoCase(rawPath, "%2f")) {
        if (!percentDecode(rawPath.substr(3), decoded))
            return error = "bad escape in the path", false;
        out.path = "/" + decoded;
    } else {
        if (!percentDecode(rawPath, decoded))
            return error = "bad escape in the path", false;
        out.path = decoded;
    }
    return true;
}

bool parseProfilePath(std::string_view text, const CFtpProfileTree &profiles, FtpLocation &out, std::string &error)
{
    // The site is the shortest leading run of steps that names a site; the rest is the path.
    for (std::size_t end = text.find('/');; end = text.find('/', end + 1)) {
        const std::string_view head = text.substr(0, end);
        const CFtpProfile *found = profiles.FindByPath(head);
        if (!found)
            break;
        if (!found->m_heading) {
            out.profile = *found;
            // A site with no stored password still counts as having one when it logs in
            // anonymously.
            out.hasPassword = !found->m_password.empty() || found->m_anonymous;
            const std::string rest(end == std::string_view::npos ? std::string_view() : text.substr(end + 1));
            const std::string &base = found->m_remoteDirectory;
            // "Site//x" leaves rest "/x", taken as absolute; otherwise rest is joined to the
            // remote directory with one '/': base "/home/u" and rest "docs" give "/home/u/docs",
            // base "/" gives "/docs".
            if (!rest.empty() && rest[0] == '/')
                out.path = rest;
            else if (base.empty() || rest.empty())
                out.path = base.empty() ? rest : base;
            else
                out.path = base + (base.back() == '/' ? "" : "/") + rest;
            return true;
        }
        // Stepping on from npos would wrap end + 1 to 0 and restart the search, so the whole text
        // is the last head tried.
        if (end == std::string_view::npos)
            break;
    }
    error = strprintf("Cannot find the profile '%s'", std::string(text).c_str());
    return false;
}

} // namespace

bool ParseFtpLocation(std::string_view text, const CFtpProfileTree &profiles, FtpLocation &out, std::string &error)
{
    // Reset first, so no field of an earlier result survives into this one.
    out = FtpLocation();
    if (startsWithNoCase(text, "ftp://"))
        return parseUrl(text, out, error);
    if (startsWithNoCase(text, "profile:"))
        return parseProfilePath(text.substr(8), profiles, out, error);
    error = "\"" + std::string(text) + "\" is neither an ftp:// URL nor a profile: path";
    return false;
}

void SplitFtpPath(const std::string &path, std::string &folder, std::string &name)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
        return;
    }
    // A slash at index 0 keeps the root: "/pub" gives folder "/" and name "pub"; "a/b/" gives
    // folder "a/b" and an empty name.
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

} // namespace zephyrum
