#include "preferences/Preferences.h"

#include "base/RegKey.h"

#include <algorithm>

namespace zephyrum {

namespace {

// A stored number is taken only within [low, high]; anything else keeps the default, so a
// hand-edited or damaged store can't give a tab size of 0 or a buffer that never fills.
void readNumber(CRegKey &key, std::string_view name, std::uint32_t &field,
                std::uint32_t low = 0, std::uint32_t high = UINT32_MAX)
{
    std::uint32_t value = 0;
    if (key.GetNumber(name, value) && value >= low && value <= high)
        field = value;
}

void readFlag(CRegKey &key, std::string_view name, bool &field)
{
    key.GetNumber(name, field);
}

bool writeFlag(CRegKey &key, std::string_view name, bool value)
{
    return key.SetNumber(name, value ? 1 : 0);
}

constexpr std::uint32_t kMaxTabSize = 64;
constexpr std::uint32_t kMaxBufferSize = 16u << 20;

} // namespace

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
    read.italic = static_cast<std::uint8_t>(italic);
    read.pitchAndFamily = static_cast<std::uint8_t>(pitch);
    read.underline = 0;
    font = std::move(read);
    return true;
}

bool SaveFontDesc(CRegKey &parent, std::string_view subKey, const FontDesc &font)
{
    CRegKey key;
    return key.Open(parent, subKey, KEY_ALL_ACCESS) && key.SetString("Name", font.name)
        && key.SetNumber("Height", static_cast<std::uint32_t>(font.height))
        && key.SetNumber("Width", static_cast<std::uint32_t>(font.width))
        && key.SetNumber("Weight", static_cast<std::uint32_t>(font.weight))
        && key.SetNumber("Italic", font.italic) && key.SetNumber("Pitch", font.pitchAndFamily);
}

CPreferences::CPreferences(std::string keyPath)
    : m_keyPath(std::move(keyPath))
{
    printerFont = font;
    outputWndFont = font;
}

bool CPreferences::Load()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ))
        return false;

    readFlag(key, "SingleInstance", singleInstance);
    readFlag(key, "AutoReloadFiles", autoReloadFiles);
    readFlag(key, "ReloadLastProject", reloadLastProject);
    readFlag(key, "ProjectAutosort", projectAutosort);
    readNumber(key, "MRUs", mrus, 0, 16);
    readNumber(key, "FileListSize", fileListSize);
    readFlag(key, "SelMargin", selMargin);
    readFlag(key, "LineNrs", lineNrs);
    readNumber(key, "LHS Margin", lhsMargin);
    readNumber(key, "RHS Margin", rhsMargin);
    readFlag(key, "Tabbed MDI", tabbedMdi);
    readFlag(key, "Multiline tabs", multilineTabs);
    readNumber(key, "MTI location", mtiLocation, 0, 3);
    LoadFontDesc(key, "Font", font);
    readFlag(key, "Printer Use View Font", printerUseViewFont);
    if (!LoadFontDesc(key, "Printer Font", printerFont))
        printerFont = font;
    if (!LoadFontDesc(key, "OutputWnd Font", outputWndFont))
        outputWndFont = font;
    readFlag(key, "Control bar caption", controlBarCaption);
    readFlag(key, "Control bar gradient", controlBarGradient);
    readFlag(key, "Control bar flat tabs", controlBarFlatTabs);
    readNumber(key, "TabSize", tabSize, 1, kMaxTabSize);
    readFlag(key, "AutoIndent", autoIndent);
    readFlag(key, "InsertSpaces", insertSpaces);
    readFlag(key, "ShowInvisibles", showInvisibles);
    readFlag(key, "DragnDrop", dragnDrop);
    readNumber(key, "UndoMax", undoMax);
    readFlag(key, "WordWrap", wordWrap);

    CRegKey syntax;
    if (syntax.Open(key, "Syntax", KEY_READ)) {
        readFlag(syntax, "UseSyntax", useSyntax);
        LoadColourItems(syntax, colours);
    }
    CRegKey schemesKey;
    if (schemesKey.Open(key, "Schemes", KEY_READ)) {
        schemesKey.GetString("Current Scheme", currentScheme);
        schemes.ClearUserSchemes(); // the stored list replaces any loaded before
        schemes.LoadUserSchemes(schemesKey);
    }

    readNumber(key, "File open action", fileOpenAction, 0, 2);
    readNumber(key, "Ftp retries", ftpRetries, 1, 1000);
    readNumber(key, "Ftp interval", ftpInterval, 0, 3600);
    readNumber(key, "Ftp Tx buffer size", ftpTxBufferSize, 1, kMaxBufferSize);
    readNumber(key, "Ftp Rx buffer size", ftpRxBufferSize, 1, kMaxBufferSize);
    readNumber(key, "Ftp port no.", ftpPortNo, 1, 65535);
    readNumber(key, "Ftp time-out", ftpTimeout, 1, 3600);
    key.GetString("Ftp anonymous password", ftpAnonymousPassword);
    readFlag(key, "Pretty Print", prettyPrint);
    readFlag(key, "Print Colour", printColour);
    readNumber(key, "Print Line Nr", printLineNr);
    return true;
}

bool CPreferences::Save()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS))
        return false;
    bool ok = writeFlag(key, "SingleInstance", singleInstance);
    ok = writeFlag(key, "AutoReloadFiles", autoReloadFiles) && ok;
    ok = writeFlag(key, "ReloadLastProject", reloadLastProject) && ok;
    ok = writeFlag(key, "ProjectAutosort", projectAutosort) && ok;
    ok = key.SetNumber("MRUs", mrus) && ok;
    ok = key.SetNumber("FileListSize", fileListSize) && ok;
    ok = writeFlag(key, "SelMargin", selMargin) && ok;
    ok = writeFlag(key, "LineNrs", lineNrs) && ok;
    ok = key.SetNumber("LHS Margin", lhsMargin) && ok;
    ok = key.SetNumber("RHS Margin", rhsMargin) && ok;
    ok = writeFlag(key, "Tabbed MDI", tabbedMdi) && ok;
    ok = writeFlag(key, "Multiline tabs", multilineTabs) && ok;
    ok = key.SetNumber("MTI location", mtiLocation) && ok;
    ok = SaveFontDesc(key, "Font", font) && ok;
    ok = writeFlag(key, "Printer Use View Font", printerUseViewFont) && ok;
    ok = SaveFontDesc(key, "Printer Font", printerFont) && ok;
    ok = SaveFontDesc(key, "OutputWnd Font", outputWndFont) && ok;
    ok = writeFlag(key, "Control bar caption", controlBarCaption) && ok;
    ok = writeFlag(key, "Control bar gradient", controlBarGradient) && ok;
    ok = writeFlag(key, "Control bar flat tabs", controlBarFlatTabs) && ok;
    ok = key.SetNumber("TabSize", tabSize) && ok;
    ok = writeFlag(key, "AutoIndent", autoIndent) && ok;
    ok = writeFlag(key, "InsertSpaces", insertSpaces) && ok;
    ok = writeFlag(key, "ShowInvisibles", showInvisibles) && ok;
    ok = writeFlag(key, "DragnDrop", dragnDrop) && ok;
    ok = key.SetNumber("UndoMax", undoMax) && ok;
    ok = writeFlag(key, "WordWrap", wordWrap) && ok;

    // Both are rewritten whole, so that deleted schemes disappear from the store.
    key.DeleteSubKey("Syntax");
    key.DeleteSubKey("Schemes");
    {
        CRegKey syntax;
        ok = syntax.Open(key, "Syntax", KEY_ALL_ACCESS) && writeFlag(syntax, "UseSyntax", useSyntax)
            && SaveColourItems(syntax, colours) && ok;
    }
    {
        CRegKey schemesKey;
        ok = schemesKey.Open(key, "Schemes", KEY_ALL_ACCESS)
            && (currentScheme.empty() || schemesKey.SetString("Current Scheme", currentScheme))
            && schemes.SaveUserSchemes(schemesKey) && ok;
    }

    ok = key.SetNumber("File open action", fileOpenAction) && ok;
    ok = key.SetNumber("Ftp retries", ftpRetries) && ok;
    ok = key.SetNumber("Ftp interval", ftpInterval) && ok;
    ok = key.SetNumber("Ftp Tx buffer size", ftpTxBufferSize) && ok;
    ok = key.SetNumber("Ftp Rx buffer size", ftpRxBufferSize) && ok;
    ok = key.SetNumber("Ftp port no.", ftpPortNo) && ok;
    ok = key.SetNumber("Ftp time-out", ftpTimeout) && ok;
    ok = key.SetString("Ftp anonymous password", ftpAnonymousPassword) && ok;
    ok = writeFlag(key, "Pretty Print", prettyPrint) && ok;
    ok = writeFlag(key, "Print Colour", printColour) && ok;
    ok = key.SetNumber("Print Line Nr", printLineNr) && ok;
    key.Close();
    return ok && key.GetLastError() == ERROR_SUCCESS;
}

int CPreferences::AddChangeListener(ChangeListener listener)
{
    const int id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void CPreferences::RemoveChangeListener(int id)
{
    std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
}

void CPreferences::BroadcastChange(int hint)
{
    Save();
    // A listener may remove itself (a closing document): walk a copy.
    const auto listeners = m_listeners;
    for (const auto &entry : listeners)
        if (entry.second)
            entry.second(hint);
}

FontDesc CPreferences::ScreenFont(int variant) const
{
    FontDesc f = font;
    if (variant & 1)
        f.weight = 1000;
    f.italic = (variant & 2) ? 1 : 0;
    f.underline = (variant & 4) ? 1 : 0;
    return f;
}

FontDesc CPreferences::PrinterFont(int variant) const
{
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
    if (!scheme)
        return false;
    colours = scheme->items;
    currentScheme = scheme->name;
    return true;
}

void CPreferences::ApplyColours(bool useSyntaxColouring, const ColourItems &items, const CColourSchemes &schemeList,
                                std::string_view selectedScheme, bool modifiedSinceChosen)
{
    useSyntax = useSyntaxColouring;
    colours = items;
    schemes = schemeList;
    currentScheme = modifiedSinceChosen ? std::string() : std::string(selectedScheme);
    BroadcastChange(1);
}

CPreferences &AppPreferences()
{
    static CPreferences prefs;
    return prefs;
}

} // namespace zephyrum
