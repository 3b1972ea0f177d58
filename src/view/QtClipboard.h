#pragma once
// The system clipboard as plain text for the copy, cut and paste commands. The editor's own bytes
// travel unchanged (a byte that is not valid UTF-8 stays that byte when pasted back into the
// editor); other programs see the text as UTF-8.
#include "document/Clipboard.h"

#include <string>

namespace zephyrum {

class CQtClipboard : public CClipboard {
public:
    bool open() override;
    bool empty() override;
    bool setText(std::string_view text) override;
    bool hasText() override;
    bool getText(std::string &text) override;
    void close() override {}
};

} // namespace zephyrum
