#pragma once
// The process runner: runs one command line through the spindle spawner in a folder and streams
// what it writes to the job's queue.
#include "runner/OutputJob.h"

#include <string>

namespace zephyrum {

// Why a run could not start.
enum class RunStart {
    Started,
    Busy,           // a run of this job is still under way
    NoFolder,       // the start folder cannot be entered
    NoSpawner,      // the spawner program is missing or not executable
    CommandTooLong, // longer than the system passes to a program
};

// The spawner installed beside the running program (its absolute path).
std::string spindleBesideProgram();

// The message box text for a spawner that is missing.
std::string noSpawnerMessage();

class CRunJob : public COutputJob {
public:
    CRunJob();

    std::string commandLine;
    std::string startFolder; // the current folder when empty

    // The spawner to start; by default spindleBesideProgram().
    void setSpawner(std::string path) { m_spawner = std::move(path); }
    const std::string &spawner() const { return m_spawner; }

    // Checks the folder, the spawner and the command, then starts the worker at normal priority.
    RunStart start();

private:
    void run();
    std::string m_spawner;
};

} // namespace zephyrum
