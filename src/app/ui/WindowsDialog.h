#pragma once
// The "Windows" dialog: every document window with its name, path, type and number; activate one,
// save or touch the selected documents, or close them. Its rectangle is remembered.
#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace zephyrum {

class CDocumentManager;

class CWindowsDialog : public QDialog {
    Q_OBJECT
public:
    CWindowsDialog(CDocumentManager &docs, QWidget *parent = nullptr);
    ~CWindowsDialog() override;

    // Shows the dialog modally.
    static void run(CDocumentManager &docs, QWidget *parent);

    QTreeWidget *list() const { return m_list; }
    void activateSelected();
    void saveSelected(); // also "Touch": saved whether modified or not
    void closeSelected();

private:
    void fill();
    void updateButtons();

    CDocumentManager &m_docs;
    QTreeWidget *m_list;
    QPushButton *m_activate;
    QPushButton *m_touch;
    QPushButton *m_save;
    QPushButton *m_close;
};

} // namespace zephyrum
