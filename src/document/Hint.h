#pragma once
// The view-update hint a document sends to every one of its views after a change, saying exactly
// what changed so a view repaints no more than it must.
#include <cstdint>
#include <string>

namespace zephyrum {

class CHint {
public:
    enum Code : std::int32_t {
        SettingsChanged = 1,   // document settings or preferences changed
        LineChanged = 2,       // a line changed from a column on
        CharDeleted = 3,       // one character deleted; extra = the line's new length
        LinesChanged = 4,      // lines changed from a line on
        MultiLineDeleted = 5,  // lines were removed after the line
        DeletedInLine = 6,     // text within one line removed; extra = the line's new length
        Reloaded = 7,          // the text was read again from disk
        Saved = 8,             // the document was saved; text = the new path
        PropsChanged = 9,      // tab size or language changed
        SyntaxReloaded = 11,   // the language files were read again
    };

    CHint() = default;
    CHint(Code code, std::int32_t line = 0, std::int32_t col = 0, std::int32_t extra = 0,
          std::string text = {})
        : code(code), line(line), col(col), extra(extra), text(std::move(text)) {}
    virtual ~CHint() = default;

    Code code = SettingsChanged;
    std::int32_t line = 0;
    std::int32_t col = 0;
    std::int32_t extra = 0;
    std::string text;
};

// Hint 9 carries the document's new tab size.
class CPropsHint : public CHint {
public:
    explicit CPropsHint(std::int32_t tabSize) : CHint(PropsChanged), tabSize(tabSize) {}
    std::int32_t tabSize;
};

} // namespace zephyrum
