#pragma once
// Every user preference in one application-wide record: built-in defaults at construction,
// overwritten by what the settings store holds under RegistryBase + "\Preferences" (Load), and
// written back whenever a preferences page or a preference command applies a change (Save).
// Values read from the store are checked: one out of its sensible range keeps its default.
//
// The preference table (CPreferences::Table) holds each preference's key, kind, member, default
// and valid range in the order they are stored; construction, Load and Save walk it, and the
// preferences dialog binds its controls to the same rows.
#include "document/Hint.h"
#include "syntax/ColourItems.h"
#include "syntax/ColourSchemes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephyrum {

class CRegKey;

// The program's settings root below HKEY_CURRENT_USER.
inline constexpr std::string_view RegistryBase = "Software\\Quintelle\\Zephyrum";

// A font as stored: face name and the figures of its description. Making a real font from it
// is the user interface's business ("Fixedsys" there stands for the system monospace font).
// The font heights a stored font may have, in pixels either way of zero.
constexpr std::int32_t kMinFontHeight = 4;
constexpr std::int32_t kMaxFontHeight = 400;

struct FontDesc {
    std::string name = "Fixedsys";
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t pitchAndFamily = 0x31;

    friend bool operator==(const FontDesc &, const FontDesc &) = default;
};

// Index of a font variant: bold + 2 × italic + 4 × underline.
constexpr int FontVariantIndex(bool bold, bool italic, bool underline)
{
    return (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0);
}

// How a preference is stored, and so what a dialog edits it with.
enum class PrefKind {
    Flag,    // yes or no, stored as the number 1 or 0 (a check box)
    Number,  // an unsigned number, taken from the store only within [low, high] (a spin box)
    Text,    // a string (an edit field)
    Font,    // a font subkey, read only when complete (a font button)
    Colours, // the "Syntax" subkey: UseSyntax and the colour items (the colours page)
    Schemes, // the "Schemes" subkey: the current scheme and the user schemes (the colours page)
};

class CPreferences;

// One row of the preference table. Exactly the member pointer of the row's kind is set (none for
// Colours and Schemes, whose fields the colours page edits through ApplyColours).
struct CPreferenceRow {
    std::string_view key; // the value's or subkey's name below the preferences key
    PrefKind kind;
    bool CPreferences::*flag = nullptr;
    std::uint32_t CPreferences::*number = nullptr;
    std::string CPreferences::*text = nullptr;
    FontDesc CPreferences::*font = nullptr;
    std::uint32_t defaultValue = 0; // Flag (0 or 1) and Number
    std::string_view defaultText{}; // Text
    std::uint32_t low = 0;          // Number: the valid range
    std::uint32_t high = UINT32_MAX;
    // Font: without a complete subkey the font is the view font's description (printer and
    // Output window fonts); otherwise it keeps its default.
    bool followsViewFont = false;
};

class CPreferences {
public:
    explicit CPreferences(std::string keyPath = std::string(RegistryBase) + "\\Preferences");
    CPreferences(const CPreferences &) = default;
    CPreferences &operator=(const CPreferences &) = default;

    // False, with every default in place, when the store has no such key.
    bool Load();
    // Writes every preference; "Syntax" and "Schemes" are rewritten from scratch. False when a
    // write failed (nothing is shown to the user).
    bool Save();

    // Saves, then tells every listener (documents, main window) with the update hint the
    // documents pass on to their views: HintSettingsChanged for a changed preference.
    using ChangeListener = std::function<void(HintCode hint)>;
    int AddChangeListener(ChangeListener listener);
    void RemoveChangeListener(int id);
    void BroadcastChange(HintCode hint = HintSettingsChanged);

    const std::string &KeyPath() const { return m_keyPath; }

    // The eight screen fonts (bold = weight 1000) and printer fonts (bold = weight 700), by
    // FontVariantIndex. The printer fonts come from the view font while printerUseViewFont is on.
    FontDesc ScreenFont(int variant) const;
    FontDesc PrinterFont(int variant) const;

    // Chooses a scheme: its items become the current colours and its name the current scheme.
    bool ApplyScheme(std::string_view name);
    // Takes what the colours page edited: the colours, the scheme list, and as current scheme
    // the selected one's name, or none when the colours were changed after choosing it; then
    // saves and tells every listener that the settings changed.
    void ApplyColours(bool useSyntaxColouring, const ColourItems &items, const CColourSchemes &schemeList,
                      std::string_view selectedScheme, bool modifiedSinceChosen);

    // The fields of the table, in its order; their defaults are in the table.
    bool singleInstance{};
    bool autoReloadFiles{};
    bool reloadLastProject{};
    bool projectAutosort{};
    std::uint32_t mrus{};
    std::uint32_t fileListSize{};
    // The open windows are saved at exit without asking; off: the user is asked.
    bool saveWorkspace{};
    // A file opened again shows the line its caret was on when it was closed.
    bool restoreCaret{};
    bool selMargin{};
    bool lineNrs{};
    std::uint32_t lhsMargin{};
    std::uint32_t rhsMargin{};
    bool tabbedMdi{};
    bool multilineTabs{};
    std::uint32_t mtiLocation{};
    FontDesc font;
    bool printerUseViewFont{};
    FontDesc printerFont;
    FontDesc outputWndFont;
    bool controlBarCaption{};
    bool controlBarGradient{};
    bool controlBarFlatTabs{};
    std::uint32_t tabSize{};
    bool autoIndent{};
    bool insertSpaces{};
    bool showInvisibles{};
    bool dragnDrop{};
    std::uint32_t undoMax{};
    bool wordWrap{};
    // The "Syntax" and "Schemes" subkeys (one row each), edited together by the colours page.
    bool useSyntax = true;
    ColourItems colours = DefaultColourItems();
    CColourSchemes schemes;
    std::string currentScheme;
    std::uint32_t fileOpenAction{};
    std::uint32_t ftpRetries{};
    std::uint32_t ftpInterval{};
    std::uint32_t ftpTxBufferSize{};
    std::uint32_t ftpRxBufferSize{};
    std::uint32_t ftpPortNo{};
    std::uint32_t ftpTimeout{}; // seconds any network wait of the FTP client may last
    std::string ftpAnonymousPassword;
    bool prettyPrint{};
    bool printColour{};
    std::uint32_t printLineNr{};
    // Unsaved changes are kept in recovery journals, written this many seconds after an edit.
    bool recoveryJournals{};
    std::uint32_t recoveryInterval{};

    // Every stored preference, in the order Load reads and Save writes them.
    static std::span<const CPreferenceRow> Table();

private:
    void loadRow(CRegKey &key, const CPreferenceRow &row);
    bool saveRow(CRegKey &key, const CPreferenceRow &row) const;

    std::string m_keyPath;
    std::vector<std::pair<int, ChangeListener>> m_listeners;
    int m_nextListener = 1;
};

// Font subkeys: read only when all six values are present.
bool LoadFontDesc(CRegKey &parent, std::string_view subKey, FontDesc &font);
bool SaveFontDesc(CRegKey &parent, std::string_view subKey, const FontDesc &font);

} // namespace zephyrum
