#pragma once
// Named sets of the 22 colour items. The list always starts with the two built-in schemes,
// "Zephyrum Standard" and "(none)"; user schemes follow. Names are compared without case (they
// become key names in the settings store, which ignores case).
#include "syntax/ColourItems.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

struct ColourScheme {
    std::string name;
    bool builtIn = false;
    ColourItems items{};
};

inline constexpr std::string_view kStandardSchemeName = "Zephyrum Standard";
inline constexpr std::string_view kNoneSchemeName = "(none)";

class CColourSchemes {
public:
    // The two built-in schemes only.
    CColourSchemes();

    const std::vector<ColourScheme> &List() const { return m_schemes; }
    const ColourScheme *Find(std::string_view name) const;

    // Why `name` can't name a user scheme ("" when it can): empty, a built-in name, or a "\"
    // (which would nest keys in the store).
    static std::string RefusalFor(std::string_view name);

    // Adds a user scheme, first removing one of the same name. Refused names change nothing and
    // return false with the reason in `error`.
    bool Save(std::string_view name, const ColourItems &items, std::string *error = nullptr);
    // Removes a user scheme; built-in schemes stay.
    bool Delete(std::string_view name);
    // Drops every user scheme.
    void ClearUserSchemes();

    // Appends the user schemes stored as subkeys of `schemesKey` in the store's order, each
    // starting from the built-in defaults. Subkeys whose names are refused are skipped.
    void LoadUserSchemes(CRegKey &schemesKey);
    // Writes each user scheme as a subkey of `schemesKey`; built-in schemes are never stored.
    bool SaveUserSchemes(CRegKey &schemesKey) const;

private:
    std::vector<ColourScheme> m_schemes;
};

} // namespace zephyrum
