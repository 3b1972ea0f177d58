#pragma once
// The "Preferences" dialog: a tree of nine pages, the page shown under a header with its title,
// and OK, Cancel, Help and "&Apply". A page is made the first time it is shown; only made pages
// are checked and applied. Applying writes every made page into the preferences, then saves them
// and tells every listener, so open views repaint with the new settings at once.
#include "preferences/ui/PrefBindings.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QLabel;
class QStackedWidget;
class QTreeWidget;

namespace zephyrum {

class CPrefsColoursPage;
class CUserPrompts;

class CPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // Messages and questions go to `prompts` (message boxes when null). The page shown last is
    // kept under `stateKey`.
    CPreferencesDialog(CPreferences &prefs, CUserPrompts *prompts, QWidget *parent = nullptr,
                       std::string stateKey = std::string(RegistryBase) + "\\Prefs Dialog");
    ~CPreferencesDialog() override;

    int currentPage() const { return m_current; }
    void showPage(int index);
    bool hasPage(int index) const;
    QWidget *page(int index) const;
    CPrefsColoursPage *coloursPage() const;
    // The binding of a table key among the pages made so far; null when none.
    CPrefBinding *binding(std::string_view key) const;

    // Checks every made page, then writes them and broadcasts; false (nothing written) when a
    // page refused a value: that page is shown with the field focused.
    bool apply();
    void accept() override;

Q_SIGNALS:
    void helpRequested(int page);

private:
    bool validate();

    CPreferences &m_prefs;
    std::unique_ptr<CUserPrompts> m_ownPrompts;
    CUserPrompts *m_prompts;
    std::string m_stateKey;
    QTreeWidget *m_tree;
    QLabel *m_header;
    QStackedWidget *m_stack;
    std::array<QWidget *, 9> m_pages{};
    std::array<PrefBindings, 9> m_bindings;
    int m_current = -1;
};

} // namespace zephyrum
