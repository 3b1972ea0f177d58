#pragma once
// Answers the document's questions from a script and keeps everything it was told.
#include "document/UserPrompts.h"

#include <deque>
#include <string>
#include <vector>

using namespace zephyrum;

struct ScriptedPrompts : CUserPrompts {
    std::deque<bool> answers; // the next Yes/No answers; No when the script runs out
    std::vector<std::string> questions;
    std::vector<bool> questionDefaultNo;
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    int refusals = 0;

    bool askYesNo(const std::string &text, bool defaultNo) override
    {
        questions.push_back(text);
        questionDefaultNo.push_back(defaultNo);
        if (answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void message(const std::string &text, Icon) override { messages.push_back(text); }
    void status(const std::string &text) override { statuses.push_back(text); }
    void refuse() override { ++refusals; }
};
