#pragma once
// Open Associated File: which extensions to try, in order, for a document's file. First those its
// language claims (in the language's order, the file's own skipped); then, for the C family, the
// sources and headers that pair across languages: the shipped C language claims only `.c`, and
// `.h` opens as C++, yet `foo.c` and `foo.h` belong together.
#include <string>
#include <vector>

namespace zephyrum {

// `own` is the file's extension with its dot ("`.c`"); `languageExtensions` as the language file
// lists them (with or without the dot). Results carry the dot, compare case-insensitively with
// `own`, and never repeat.
std::vector<std::string> associatedExtensions(const std::string &own,
                                              const std::vector<std::string> &languageExtensions);

} // namespace zephyrum
