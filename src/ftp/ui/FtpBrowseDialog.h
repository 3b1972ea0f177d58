#pragma once
// "FTP Open" and "FTP Save as": pick files on a site. The dialog owns one client; its messages
// arrive as queued calls, so the dialog never waits on the network. Recent sites, the chosen
// filter and the sites' tree come from and go back to the settings.
#include "ftp/FtpClient.h"
#include "ftp/FtpFileInfo.h"
#include "ftp/FtpProfileTree.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zephyrum {

class CPreferences;
class CUserPrompts;

class CFtpBrowseDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save };
    // Description and pattern, as the Open dialog's filters ("Text files", "*.txt;*.text").
    using Filters = std::vector<std::pair<std::string, std::string>>;

    // `profiles` is the program's tree ("&Profiles..." replaces and saves it). `prompts` asks the
    // questions and tells the failures (message boxes when null); `askPassword` asks for a
    // password not stored with the site (a masked input when empty), false for Cancel.
    CFtpBrowseDialog(Mode mode, CFtpProfileTree &profiles, const CPreferences &preferences, Filters filters,
                     std::string presetName = {}, CUserPrompts *prompts = nullptr, QWidget *parent = nullptr);
    ~CFtpBrowseDialog() override;

    std::function<bool(const std::string &site, std::string &password)> askPassword;

    // After OK: the folder (ending in "/"), the chosen entries, and the site as connected.
    const std::string &directory() const { return m_resultDirectory; }
    const CFtpFileList &chosen() const { return m_chosen; }
    const CFtpProfile &profile() const { return m_profile; }

    // The settings keys of the recent sites and of the filter.
    static std::string recentKeyPath();
    static std::string ftpKeyPath();

    // The buttons' work, for tests too.
    void connectSite();
    // Puts the site's path at the top of the recent sites and connects to it.
    void connectTo(const std::string &path);
    void openProfiles();
    void goUp();
    void makeDirectory();
    void deleteSelected();
    void showProperties();
    void changeDirectory(const std::string &path);
    bool isConnected() const;
    const CFtpFileList &listing() const { return m_listing; }

    QComboBox *profileCombo() const { return m_profileCombo; }
    QComboBox *directoryCombo() const { return m_directoryCombo; }
    QComboBox *filterCombo() const { return m_filterCombo; }
    QTreeWidget *listWidget() const { return m_list; }
    QLineEdit *fileNameEdit() const { return m_fileName; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *hostCaption() const { return m_caption; }

    void accept() override;
    void done(int result) override;

Q_SIGNALS:
    // Each client message after it was handled (tests wait on it).
    void clientMessage(unsigned message, qint64 value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onMessage(std::uint32_t message, std::int64_t value);
    void onState(int state);
    void failed(const std::string &text, bool dropConnection);
    void refill();
    void onSelectionChanged();
    void onItemActivated(QTreeWidgetItem *item);
    void onItemRenamed(QTreeWidgetItem *item, int column);
    void moveProfileToTop(const QString &path);
    void saveState();
    bool ask(const std::string &question);
    void tell(const std::string &text);
    const CFtpFileInfo *entryOf(const QTreeWidgetItem *item) const;
    std::string currentPattern() const;

    Mode m_mode;
    CFtpProfileTree &m_profiles;
    const CPreferences &m_preferences;
    Filters m_filters;
    CUserPrompts *m_prompts;
    std::shared_ptr<CFtpClient> m_client;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    CFtpProfile m_profile;
    std::string m_directory;
    std::string m_askedDirectory;
    CFtpFileList m_listing;
    std::string m_pattern; // a pattern typed into the name field, over the filter's
    std::string m_resultDirectory;
    CFtpFileList m_chosen;
    bool m_refilling = false;

    QComboBox *m_profileCombo;
    QLabel *m_caption;
    QComboBox *m_directoryCombo;
    QTreeWidget *m_list;
    QLineEdit *m_fileName;
    QComboBox *m_filterCombo;
    QLabel *m_status;
    QPushButton *m_ok;
};

} // namespace zephyrum
