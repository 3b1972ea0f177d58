/*
 * Defaults, loads and saves every preference by walking one static table whose rows each name a
 * store key, a kind and the member they fill. The constructor writes each row's default. Load
 * reads each row with range checks, and Save rewrites the rows in table order after deleting the
 * Syntax and Schemes subkeys. BroadcastChange saves and then calls the registered listeners. The
 * font helpers derive bold, italic and underline variants from the stored fonts.
 */
#include "preferences/Preferences.h"

#include "base/RegKey.h"

#include <algorithm>
#include <cstdlib>

namespace zephyrum {

namespace {

constexpr std::uint32_t kMaxTabSize = 64;
// 16u << 20 is 16,777,216, the largest FTP buffer size taken from the store.
constexpr std::uint32_t kMaxBufferSize = 16u << 20;

using P = CPreferences;

// The bool default is kept as 1 or 0 in defaultValue; the constructor turns it back with != 0.
constexpr CPreferenceRow flag(std::string_view key, bool P::*member, bool byDefault)
{
    CPreferenceRow row{key, PrefKind::Flag};
    row.flag = member;
    row.defaultValue = byDefault ? 1 : 0;
    return row;
}

// A stored number is taken only within [low, high]; anything else keeps the default, so a
// hand-edited or damaged store can't give a tab size of 0 or a buffer that never fills.
constexpr CPreferenceRow number(std::string_view key, std::uint32_t P::*member, std::uint32_t byDefault,
                                std::uint32_t low = 0, std::uint32_t high = UINT32_MAX)
{
    CPreferenceRow row{key, PrefKind::Number};
    row.number = member;
    row.defaultValue = byDefault;
    row.low = low;
    row.high = high;
    return row;
}

constexpr CPreferenceRow text(std::string_view key, std::string P::*member, std::string_view byDefault)
{
    CPreferenceRow row{key, PrefKind::Text};
    row.text = member;
    row.defaultText = byDefault;
    return row;
}

// Font rows carry no default of their own: the constructor uses the view font's description when
// followsViewFont is set, otherwise FontDesc{}.
constexpr CPreferenceRow font(std::string_view key, FontDesc P::*member, bool followsViewFont = false)
{
    CPreferenceRow row{key, PrefKind::Font};
    row.font = member;
    row.followsViewFont = followsViewFont;
    return row;
}

// The order is the store's: Save writes the values in it, and the settings file keeps that order.
constexpr CPreferenceRow kTable[] = {
    flag("SingleInstance", &P::singleInstance, false),
    flag("AutoReloadFiles", &P::autoReloadFiles, false),
    flag("ReloadLastProject", &P::reloadLastProject, true),
    flag("ProjectAutosort", &P::projectAutosort, true),
    number("MRUs", &P::mrus, 4, 0, 16),
    number("FileListSize", &P::fileListSize, 100, 0, 100000),
    flag("SaveWorkspace", &P::saveWorkspace, true),
    flag("RestoreCaret", &P::restoreCaret, true),
    flag("SelMargin", &P::selMargin, true),
    flag("LineNrs", &P::lineNrs, false),
    number("LHS Margin", &P::lhsMargin, 0),
    number("RHS Margin", &P::rhsMargin, 80),
    flag("Tabbed MDI", &P::tabbedMdi, true),
    flag("Multiline tabs", &P::multilineTabs, true),
    number("MTI location", &P::mtiLocation, 0, 0, 3),
    font("Font", &P::font),
    flag("Printer Use View Font", &P::printerUseViewFont, true),
    font("Printer Font", &P::printerFont, true),
    font("OutputWnd Font", &P::outputWndFont, true),
    flag("Control bar caption", &P::controlBarCaption, true),
    flag("Control bar gradient", &P::controlBarGradient, true),
    flag("Control bar flat tabs", &P::controlBarFlatTabs, true),
    number("TabSize", &P::tabSize, 5, 1, kMaxTabSize),
    flag("AutoIndent", &P::autoIndent, true),
    flag("InsertSpaces", &P::insertSpaces, false),
    flag("ShowInvisibles", &P::showInvisibles, false),
    flag("DragnDrop", &P::dragnDrop, true),
    number("UndoMax", &P::undoMax, 300, 0, 1000000),
    flag("WordWrap", &P::wordWrap, false),
    CPreferenceRow{"Syntax", PrefKind::Colours},
    CPreferenceRow{"Schemes", PrefKind::Schemes},
    number("File open action", &P::fileOpenAction, 0, 0, 2),
    number("Ftp retries", &P::ftpRetries, 3, 1, 1000),
    number("Ftp interval", &P::ftpInterval, 5, 0, 3600),
    number("Ftp Tx buffer size", &P::ftpTxBufferSize, 4096, 1, kMaxBufferSize),
    number("Ftp Rx buffer size", &P::ftpRxBufferSize, 4096, 1, kMaxBufferSize),
    number("Ftp port no.", &P::ftpPortNo, 21, 1, 65535),
    number("Ftp time-out", &P::ftpTimeout, 30, 1, 3600),
    text("Ftp anonymous password", &P::ftpAnonymousPassword, "zephyrum@localhost"),
    flag("Pretty Print", &P::prettyPrint, true),
    flag("Print Colour", &P::printColour, false),
    number("Print Line Nr", &P::printLineNr, 1),
    flag("Recovery journals", &P::recoveryJournals, true),
    number("Recovery interval", &P::recoveryInterval, 2, 1, 3600),
};

bool writeFlag(CRegKey &key, std::string_view name, bool value)
{
    return key.SetNumber(name, value ? 1 : 0);
}

} // namespace

// Everything is read into a local copy and assigned only at the end, so a subkey missing any of
// the six values, or with a bad height, leaves the caller's font untouched.
bool LoadFontDesc(CRegKey &parent, std::string_view subKey, FontDesc &font)
{
    CRegKey key;
    if (!key.Open(parent, subKey, KEY_READ))
        return false;
    FontDesc read;
    std::uint32_t italic = 0, pitch = 0;
    if (!key.GetString("Name", read.name) || !key.GetNumber("Height", read.height)
        || !key.GetNumber("Width", read.width) || !key.GetNumber("Weight", read.weight)
        || !key.GetNumber("Italic", italic) || !key.GetNumber("Pitch", pitch))
        return false;
    // 0 asks for the face's own size; otherwise the height in pixels (negative: without the
    // leading) must make readable text: one value showed nothing, another overflowed std::abs.
    if (read.height != 0 && (read.height < -kMaxFontHeight || read.height > kMaxFontHeight ||
                             std::abs(read.height) < kMinFontHeight))
        return false;
    // A height of -12 passes (|-12| lies in 4..400) while 2 or 500 fail. Italic and pitch are
    // narrowed to a byte, and underline is not stored, so a loaded font always has it 0.
    read.italic = static_cast<std::uint8_t>(italic);
    read.pitchAndFamily = static_cast<std::uint8_t>(pitch);
    read.underline = 0;
    font = std::move(read);
    return true;
}

bool SaveFontDesc(CRegKey &parent, std::string_view subKey, const FontDesc &font)
{
    CRegKey key;
    // The writes stop at the first failure, leaving earlier values written. A negative height is
    // stored as its unsigned bit pattern, e.g. -12 as 4294967284.
    return key.Open(parent, subKey, KEY_ALL_ACCESS) && key.SetString("Name", font.name)
        && key.SetNumber("Height", static_cast<std::uint32_t>(font.height))
        && key.SetNumber("Width", static_cast<std::uint32_t>(font.width))
        && key.SetNumber("Weight", static_cast<std::uint32_t>(font.weight))
        && key.SetNumber("Italic", font.italic) && key.SetNumber("Pitch", font.pitchAndFamily);
}

std::span<const CPreferenceRow> CPreferences::Table()
{
    return kTable;
}

// Rows are handled in table order, which matters for fonts: "Font" comes before "Printer Font" and
// "OutputWnd Font", so those copy an already-set view font.
CPreferences::CPreferences(std::string keyPath)
    : m_keyPath(std::move(keyPath))
{
    for (const CPreferenceRow &row : kTable) {
        switch (row.kind) {
        case PrefKind::Flag:
            this->*row.flag = row.defaultValue != 0;
            break;
        case PrefKind::Number:
            this->*row.number = row.defaultValue;
            break;
        case PrefKind::Text:
            this->*row.text = std::string(row.defaultText);
            break;
        case PrefKind::Font:
            this->*row.font = row.followsViewFont ? font : FontDesc{};
            break;
        case PrefKind::Colours:
        case PrefKind::Schemes:
            break; // their members start as the built-in colours and schemes
        }
    }
}

void CPreferences::loadRow(CRegKey &key, const CPreferenceRow &row)
{
    switch (row.kind) {
    case PrefKind::Flag:
        key.GetNumber(row.key, this->*row.flag);
        break;
    case PrefKind::Number: {
        std::uint32_t value = 0;
        // Out-of-range values are dropped: TabSize stored as 0 (range 1..64) keeps the current 5,
        // and 80 is rejected too.
        if (key.GetNumber(row.key, value) && value >= row.low && value <= row.high)
            this->*row.number = value;
        break;
    }
    case PrefKind::Text:
        key.GetString(row.key, this->*row.text);
        break;
    case PrefKind::Font:
        // The fallback copies the "Font" row's value loaded earlier in this same pass; a font
        // without followsViewFont keeps what it already held.
        if (!LoadFontDesc(key, row.key, this->*row.font) && row.followsViewFont)
            this->*row.font = font;
        break;
    case PrefKind::Colours: {
        CRegKey syntax;
        // A missing "Syntax" subkey leaves useSyntax and the colours as they were.
        if (syntax.Open(key, row.key, KEY_READ)) {
            syntax.GetNumber("UseSyntax", useSyntax);
            LoadColourItems(syntax, colours);
        }
        break;
    }
    case PrefKind::Schemes: {
        CRegKey schemesKey;
        if (schemesKey.Open(key, row.key, KEY_READ)) {
            schemesKey.GetString("Current Scheme", currentScheme);
            schemes.ClearUserSchemes(); // the stored list replaces any loaded before
            schemes.LoadUserSchemes(schemesKey);
        }
        break;
    }
    }
}

bool CPreferences::saveRow(CRegKey &key, const CPreferenceRow &row) const
{
    switch (row.kind) {
    case PrefKind::Flag:
        return writeFlag(key, row.key, this->*row.flag);
    case PrefKind::Number:
        return key.SetNumber(row.key, this->*row.number);
    case PrefKind::Text:
        return key.SetString(row.key, this->*row.text);
    case PrefKind::Font:
        return SaveFontDesc(key, row.key, this->*row.font);
    case PrefKind::Colours: {
        CRegKey syntax;
        return syntax.Open(key, row.key, KEY_ALL_ACCESS) && writeFlag(syntax, "UseSyntax", useSyntax) &&
               SaveColourItems(syntax, colours);
    }
    case PrefKind::Schemes: {
        CRegKey schemesKey;
        return schemesKey.Open(key, row.key, KEY_ALL_ACCESS) &&
               (currentScheme.empty() || schemesKey.SetString("Current Scheme", currentScheme)) &&
               schemes.SaveUserSchemes(schemesKey);
    }
    }
    // Reached only for a kind outside the listed enumerators.
    return false;
}

// False only when the key can't be opened, with every value untouched; a row that fails to read is
// not reported.
bool CPreferences::Load()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ))
        return false;
    for (const CPreferenceRow &row : kTable)
        loadRow(key, row);
    return true;
}

bool CPreferences::Save()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS))
        return false;
    // The subkeys are rewritten whole, so that deleted schemes disappear from the store.
    for (const CPreferenceRow &row : kTable)
        if (row.kind == PrefKind::Colours || row.kind == PrefKind::Schemes)
            key.DeleteSubKey(row.key);
    bool ok = true;
    for (const CPreferenceRow &row : kTable)
        ok = saveRow(key, row) && ok;
    key.Close();
    // Success also requires the key's last error after closing to be ERROR_SUCCESS.
    return ok && key.GetLastError() == ERROR_SUCCESS;
}

int CPreferences::AddChangeListener(ChangeListener listener)
{
    // Ids start at 1 and only grow within one object, so RemoveChangeListener never hits a later
    // listener by accident.
    const int id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void CPreferences::RemoveChangeListener(int id)
{
    // Removes every entry with that id; an unknown id changes nothing.
    std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
}

void CPreferences::BroadcastChange(HintCode hint)
{
    // The store is written before any listener runs; a failed save is not reported.
    Save();
    // A listener may remove itself (a closing document): walk a copy.
    const auto listeners = m_listeners;
    // Listeners added during the walk are not called this time, and empty functions are skipped.
    for (const auto &entry : listeners)
        if (entry.second)
            entry.second(hint);
}

FontDesc CPreferences::ScreenFont(int variant) const
{
    FontDesc f = font;
    // Variant 5 (bold + underline) gives weight 1000, italic 0 and underline 1; without the bold
    // bit the view font's own weight stays.
    if (variant & 1)
        f.weight = 1000;
    f.italic = (variant & 2) ? 1 : 0;
    f.underline = (variant & 4) ? 1 : 0;
    return f;
}

FontDesc CPreferences::PrinterFont(int variant) const
{
    // The same variant rule as ScreenFont, but bold is 700 and the base is the view font while
    // printerUseViewFont is on.
    FontDesc f = printerUseViewFont ? font : printerFont;
    if (variant & 1)
        f.weight = 700;
    f.italic = (variant & 2) ? 1 : 0;
    f.underline = (variant & 4) ? 1 : 0;
    return f;
}

bool CPreferences::ApplyScheme(std::string_view name)
{
    const ColourScheme *scheme = schemes.Find(name);
    // An unknown name changes nothing.
    if (!scheme)
        return false;
    colours = scheme->items;
    // The stored name is the scheme's own, not the argument.
    currentScheme = scheme->name;
    return true;
}

void CPreferences::ApplyColours(bool useSyntaxColouring, const ColourItems &items, const CColourSchemes &schemeList,
                                std::string_view selectedScheme, bool modifiedSinceChosen)
{
    useSyntax = useSyntaxColouring;
    colours = items;
    schemes = schemeList;
    // A cleared current scheme is skipped by saveRow, so the stored "Current Scheme" disappears
    // when BroadcastChange saves.
    currentScheme = modifiedSinceChosen ? std::string() : std::string(selectedScheme);
    BroadcastChange(HintSettingsChanged);
}

} // namespace zephyrum
