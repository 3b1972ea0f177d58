/*
 * Answers the document layer's questions from the preferences and languages, and forwards history
 * notices to an installed hook.
 */
#include "preferences/EditorContext.h"

namespace zephyrum {

CEditorContext::CEditorContext(std::string preferencesKey) : m_preferences(std::move(preferencesKey))
{
}

const CLanguage *CEditorContext::languageFor(std::string_view path) const
{
    if (!m_preferences.useSyntax)
        return nullptr;
    // Only the name after the last '/' is matched, so "src/a.cpp" gives "a.cpp"; a path with no
    // slash is used whole.
    const std::size_t slash = path.rfind('/');
    return m_languages.FindForFile(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void CEditorContext::tellHistory(CTextDoc &doc)
{
    if (m_historyHook)
        m_historyHook(doc);
}

} // namespace zephyrum
