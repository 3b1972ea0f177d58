#pragma once
// The texts of the FTP browse dialog that follow rules of their own: the file names typed into
// its name field, the name of a new directory, the question before deleting, the name filters
// and the permission bits.
#include "ftp/FtpFileInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// The names in the file-name field. Quoted names ("a b.txt") keep their blanks; between quoted
// names, blanks separate names. A text without any quote is one name (trimmed), so a bare name
// with blanks survives.
std::vector<std::string> SplitFtpFileNames(std::string_view text);
// What the field shows for a selection: one name bare, several each in double quotes, separated
// by blanks.
std::string JoinFtpFileNames(const std::vector<std::string> &names);

// "NewDirectory", or "NewDirectory%d" with the smallest number from 1 that no directory in the
// listing has.
std::string NewFtpDirectoryName(const CFtpFileList &listing);

// The question asked before deleting these directories and files (at most 10 names of each).
std::string FtpDeleteQuestion(const std::vector<std::string> &directories, const std::vector<std::string> &files);

// Whether the name fits a filter: patterns separated by ";" ("*.txt;*.c"), with "*" and "?".
// An empty filter lets everything through.
bool MatchesFtpFilter(std::string_view name, std::string_view filter);

// The nine permission bits of a UNIX permission field ("-rwxr-x---" gives 0750).
int FtpPermissionMode(std::string_view permissions);

} // namespace zephyrum
