#pragma once
// The view-update hint a document sends to every one of its views after a change, saying exactly
// what changed so a view repaints no more than it must.
#include <cstdint>
#include <string>

namespace zephyrum {

// What a hint says changed; the numbers are the codes views have always been sent.
enum HintCode : int {
    HintSettingsChanged = 1,  // document settings or preferences changed
    HintLineChanged = 2,      // a line changed from a column on
    HintCharDeleted = 3,      // one character deleted; extra = the line's new length
    HintLinesChanged = 4,     // lines changed from a line on
    HintMultiLineDeleted = 5, // lines were removed after the line
    HintDeletedInLine = 6,    // text within one line removed; extra = the line's new length
    HintReloaded = 7,         // the text was read again from disk
    HintSaved = 8,            // the document was saved; text = the new path
    HintPropsChanged = 9,     // tab size or language changed
    HintSyntaxReloaded = 11,  // the language files were read again
};

class CHint {
public:
    CHint() = default;
    CHint(HintCode code, std::int32_t line = 0, std::int32_t col = 0, std::int32_t extra = 0,
          std::string text = {})
        : code(code), line(line), col(col), extra(extra), text(std::move(text)) {}
    virtual ~CHint() = default;

    HintCode code = HintSettingsChanged;
    std::int32_t line = 0;
    std::int32_t col = 0;
    std::int32_t extra = 0;
    std::string text;
};

// HintPropsChanged carries the document's new tab size.
class CPropsHint : public CHint {
public:
    explicit CPropsHint(std::int32_t tabSize) : CHint(HintPropsChanged), tabSize(tabSize) {}
    std::int32_t tabSize;
};

} // namespace zephyrum
