#pragma once
// The Find in Files dialog ("Find text in files..."): the text, the file types and the folder with
// their histories, the options, and the additional folders behind "&More >>".
#include "search/FindInFiles.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace zephyrum {

class CFindSettings;

class CFindInFilesDlg : public QDialog {
    Q_OBJECT
public:
    // `fileTypes`: the entries the file-type history starts with when it is empty (one per
    // language, "*.cpp,*.h"); `defaultFolder`: the folder offered when the folder history is empty.
    CFindInFilesDlg(CFindSettings &settings, const std::string &initialText,
                    const std::vector<std::string> &fileTypes, const std::string &defaultFolder,
                    std::function<void()> help = {}, QWidget *parent = nullptr);

    // What to search for, as the dialog was left by "&Find".
    FindInFilesRequest request() const { return m_request; }

    QComboBox *findBox() const { return m_find; }
    QComboBox *typesBox() const { return m_types; }
    QComboBox *folderBox() const { return m_folder; }
    QListWidget *extraFolders() const { return m_extra; }
    QPushButton *moreButton() const { return m_more; }

    void accept() override;

private:
    void showExtra(bool show);
    void browseFolder();
    void addExtraFolder();
    void browseExtraFolder();

    CFindSettings &m_settings;
    FindInFilesRequest m_request;
    QComboBox *m_find;
    QComboBox *m_types;
    QComboBox *m_folder;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_regex;
    QCheckBox *m_subfolders;
    QWidget *m_extraBox;
    QListWidget *m_extra;
    QPushButton *m_more;
    bool m_extraShown = false;
};

} // namespace zephyrum
