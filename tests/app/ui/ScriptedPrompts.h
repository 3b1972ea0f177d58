#pragma once
// Answers the shell's questions from a script and records what was asked.
#include "app/ui/ShellPrompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace zephyrum;

namespace ztest {

class ScriptedPrompts : public zephyrum::CShellPrompts {
public:
    struct Asked {
        QString text;
        Icon icon;
        int buttons;
        int defaultButton;
    };

    // Answers for ask(), in order; when none is left, the box is "closed" (Cancel, else No, else Ok).
    std::deque<int> answers;
    std::vector<Asked> asked;
    // What the Open dialog returns and the filter it saw preselected.
    QStringList openResult;
    QStringList lastFilters;
    QString lastSelectedFilter;
    // What Save As returns: a path (empty = Cancel) and a format (-1 = keep the proposed one).
    std::deque<std::pair<QString, int>> saveAsResults;
    QString lastProposedName;
    int lastProposedFormat = -1;
    std::vector<QString> statusTexts;
    // Runs while a question is on screen.
    std::function<void()> whileAsking;

    int ask(const QString &text, Icon icon, int buttons, int defaultButton) override
    {
        asked.push_back({text, icon, buttons, defaultButton});
        if (whileAsking)
            whileAsking();
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    }
    QStringList openFiles(const QString &, const QStringList &filters, QString &selectedFilter) override
    {
        lastFilters = filters;
        lastSelectedFilter = selectedFilter;
        return openResult;
    }
    bool saveAs(QString &path, int &format) override
    {
        lastProposedName = path;
        lastProposedFormat = format;
        if (saveAsResults.empty())
            return false;
        auto [p, f] = saveAsResults.front();
        saveAsResults.pop_front();
        if (p.isEmpty())
            return false;
        path = p;
        if (f >= 0)
            format = f;
        return true;
    }
    void status(const std::string &text) override
    {
        statusTexts.push_back(QString::fromStdString(text));
        CShellPrompts::status(text);
    }
    void refuse() override {}
    // "Recover unsaved changes": the offers seen, and the choices to give (Later for every row
    // when none are scripted).
    std::vector<std::vector<CRecoveryOffer>> recoveryOffers;
    std::deque<std::vector<RecoveryChoice>> recoveryAnswers;
    std::vector<RecoveryChoice> askRecovery(const std::vector<CRecoveryOffer> &offers) override
    {
        recoveryOffers.push_back(offers);
        if (recoveryAnswers.empty())
            return std::vector<RecoveryChoice>(offers.size(), RecoveryChoice::Later);
        auto a = recoveryAnswers.front();
        recoveryAnswers.pop_front();
        return a;
    }

    QString lastText() const { return asked.empty() ? QString() : asked.back().text; }
};

} // namespace ztest
