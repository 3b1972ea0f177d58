#pragma once
// The system clipboard as the copy, cut and paste commands use it; every step may fail. The Qt
// view supplies the real one; tests script one.
#include <string>
#include <string_view>

namespace zephyrum {

class CClipboard {
public:
    virtual ~CClipboard() = default;
    virtual bool open() = 0;
    virtual bool empty() = 0;
    virtual bool setText(std::string_view text) = 0;
    // Whether the clipboard holds text at all.
    virtual bool hasText() = 0;
    // The text; false when it cannot be read (no memory for it, the data cannot be had).
    virtual bool getText(std::string &text) = 0;
    virtual void close() = 0;
};

} // namespace zephyrum
