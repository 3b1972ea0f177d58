#pragma once
// The Find in Files engine: walks folders, searches the files whose names match the file
// specifications and reports every matching line. It runs on whatever thread calls it (the
// editor's worker, or zephyrum-tool in a terminal) and reports only through the sink.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

struct FindInFilesRequest {
    std::string findText;
    bool matchCase = false;
    bool wholeWord = false;
    bool regex = false;
    bool subfolders = false;
    std::vector<std::string> fileSpecs; // wild-card name patterns, "*.cpp"
    std::vector<std::string> folders;   // the main folder first, then the additional ones
};

// What one piece of output is, so that a front end can keep some and drop others.
enum class FindOutput {
    Progress, // "Searching '%s'...", "Couldn't find folder '%s', so skipping...", elapsed time
    Problem,  // a folder or file that could not be read, a pattern that does not compile
    Result,   // "folder/name (line): text"
    Count,    // the count line, or "Stopped"
};

struct FindInFilesResult {
    std::int64_t count = 0;  // matching lines
    bool stopped = false;
    bool badPattern = false; // nothing was searched
    int problems = 0;        // folders and files that could not be read
};

// Receives the output, each text ending in a line end; result lines come in batches.
using FindSink = std::function<void(FindOutput kind, std::string_view text)>;

// The "In files" text as file specifications: split at every ";" and ",", empty pieces dropped,
// nothing else trimmed.
std::vector<std::string> splitFileSpecs(std::string_view text);

// The pattern a search uses, and its option word.
std::string findInFilesPattern(const FindInFilesRequest &request);

// Runs the whole search; `stop` is polled between blocks and files. `startFolder` is what relative
// folders are taken relative to (the current folder when empty).
FindInFilesResult runFindInFiles(const FindInFilesRequest &request, const FindSink &sink,
                                 const std::atomic<bool> &stop, const std::string &startFolder = {});

} // namespace zephyrum
