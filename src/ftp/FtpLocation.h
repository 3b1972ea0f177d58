#pragma once
// A place on an FTP site named by text: an ftp:// URL or a stored profile's path, as a site
// profile and a path on that site.
//   ftp://[user[:password]@]host[:port]/path   the path is relative to the login folder; a first
//                                             step of "%2F" makes it absolute; no user: anonymous
//   profile:Heading/Site/path                 the path goes below the profile's remote directory;
//                                             "profile:Heading/Site//path" is absolute
#include "ftp/FtpProfile.h"

#include <string>
#include <string_view>

namespace zephyrum {

class CFtpProfileTree;

struct FtpLocation {
    CFtpProfile profile; // host carries the port when one was given
    std::string path;    // "" for the login folder
    bool hasPassword = false;
};

// False with a message when the text is neither form, or names no stored site.
bool ParseFtpLocation(std::string_view text, const CFtpProfileTree &profiles, FtpLocation &out, std::string &error);

// The path cut at its last "/": the folder part (without that "/") and the name.
void SplitFtpPath(const std::string &path, std::string &folder, std::string &name);

} // namespace zephyrum
