#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.
#include <filesystem>
#include <string>
#include <string_view>

namespace ztest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // Path of a file inside the folder, as a string.
    std::string file(std::string_view name) const;
    // Writes bytes exactly as given (no line-end translation) and returns the file's path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

// Whole contents of a file as bytes; empty when it cannot be read.
std::string readFile(const std::string &path);

} // namespace ztest
