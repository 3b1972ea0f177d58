#pragma once
// File names between the system's bytes and the windows' QStrings, without losing a byte that is
// not UTF-8 (QFile::encodeName and decodeName replace such bytes, so "caf\xE9.txt" could not be
// opened). A QString from pathText is for handing on, not for showing: show displayPath's text.
#include "base/FileNames.h"

#include <QString>

#include <filesystem>
#include <string>
#include <system_error>

namespace zephyrum {

inline QString pathText(const std::string &bytes)
{
    return QString::fromStdU16String(fileNameToText(bytes));
}

inline std::string pathBytes(const QString &text)
{
    return fileNameFromText(text.toStdU16String());
}

inline QString displayPath(const std::string &bytes)
{
    return QString::fromStdString(fileNameForDisplay(bytes));
}

// The current folder as the system names it (QDir::currentPath would lose bytes too).
inline std::string currentFolder()
{
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

} // namespace zephyrum
