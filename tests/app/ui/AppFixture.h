#pragma once
// One application per test, with the settings store, the lock and the hand-over socket in a fresh
// folder, the current folder in another, and scripted answers.
#include "ScriptedPrompts.h"

#include "app/ui/ZephyrumApp.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace zephyrum;

namespace ztest {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("ZEPHYRUM_CONFIG_DIR", m_config.path().c_str(), 1);
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(m_work.path().string()));
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        m_app = std::make_unique<zephyrum::CZephyrumApp>(std::move(prompts));
    }
    void TearDown() override
    {
        m_app.reset();
        QDir::setCurrent(m_oldDir);
        ::unsetenv("ZEPHYRUM_CONFIG_DIR");
    }
    // A file in the work folder.
    QString file(const char *name, std::string_view bytes)
    {
        return QString::fromStdString(m_work.write(name, bytes));
    }
    QString workPath(const char *name) const { return QString::fromStdString(m_work.file(name)); }

    TempDir m_config;
    TempDir m_work;
    QString m_oldDir;
    ScriptedPrompts *m_prompts = nullptr;
    std::unique_ptr<zephyrum::CZephyrumApp> m_app;
};

} // namespace ztest
