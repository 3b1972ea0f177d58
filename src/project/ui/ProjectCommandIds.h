#pragma once
// The project commands' identifiers (the project command and recent-project ranges are the
// application's, in commands/CommandIds.h).
namespace zephyrum::cmd {

enum : int {
    ProjectNew = 37100,
    ProjectOpen = 37101,
    ProjectClose = 37102,
    ProjectSave = 37103,
    ProjectSettings = 37104,
    ProjectNextError = 37105,
    ProjectPrevError = 37106,
};

} // namespace zephyrum::cmd
