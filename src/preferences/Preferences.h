#pragma once
// Every user preference in one application-wide record: built-in defaults at construction,
// overwritten by what the settings store holds under RegistryBase + "\Preferences" (Load), and
// written back whenever a preferences page or a preference command applies a change (Save).
// Values read from the store are checked: one out of its sensible range keeps its default.
#include "syntax/ColourItems.h"
#include "syntax/ColourSchemes.h"

#include <cstdint>
#include <functional>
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

    // Saves, then tells every listener (documents, main window) with the update hint.
    using ChangeListener = std::function<void(int hint)>;
    int AddChangeListener(ChangeListener listener);
    void RemoveChangeListener(int id);
    void BroadcastChange(int hint = 1);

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

    bool singleInstance = false;
    bool autoReloadFiles = false;
    bool reloadLastProject = true;
    bool projectAutosort = true;
    std::uint32_t mrus = 4;
    std::uint32_t fileListSize = 100;
    bool selMargin = true;
    bool lineNrs = false;
    std::uint32_t lhsMargin = 0;
    std::uint32_t rhsMargin = 80;
    bool tabbedMdi = true;
    bool multilineTabs = true;
    std::uint32_t mtiLocation = 0;
    FontDesc font;
    bool printerUseViewFont = true;
    FontDesc printerFont;
    FontDesc outputWndFont;
    bool controlBarCaption = true;
    bool controlBarGradient = true;
    bool controlBarFlatTabs = true;
    std::uint32_t tabSize = 5;
    bool autoIndent = true;
    bool insertSpaces = false;
    bool showInvisibles = false;
    bool dragnDrop = true;
    std::uint32_t undoMax = 300;
    bool wordWrap = false;
    bool useSyntax = true;
    ColourItems colours = DefaultColourItems();
    CColourSchemes schemes;
    std::string currentScheme;
    std::uint32_t fileOpenAction = 0;
    std::uint32_t ftpRetries = 3;
    std::uint32_t ftpInterval = 5;
    std::uint32_t ftpTxBufferSize = 4096;
    std::uint32_t ftpRxBufferSize = 4096;
    std::uint32_t ftpPortNo = 21;
    std::uint32_t ftpTimeout = 30; // seconds any network wait of the FTP client may last
    std::string ftpAnonymousPassword = "zephyrum@localhost";
    bool prettyPrint = true;
    bool printColour = false;
    std::uint32_t printLineNr = 1;

private:
    std::string m_keyPath;
    std::vector<std::pair<int, ChangeListener>> m_listeners;
    int m_nextListener = 1;
};

// The application's one preferences object (constructed with its defaults on first use; start-up
// loads it).
CPreferences &AppPreferences();

// Font subkeys: read only when all six values are present.
bool LoadFontDesc(CRegKey &parent, std::string_view subKey, FontDesc &font);
bool SaveFontDesc(CRegKey &parent, std::string_view subKey, const FontDesc &font);

} // namespace zephyrum
