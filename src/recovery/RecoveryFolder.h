#pragma once
// Where recovery journals live and whose they are. Each journal's name begins with its editor's
// identity (boot, process id and process start time), so that a start can tell the journals of a
// running editor, which it never touches, from those an editor left behind when it died.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zephyrum {

struct CProcessIdentity {
    std::string bootId; // the first characters of the kernel's boot id
    std::int64_t pid = 0;
    std::uint64_t start = 0; // the process start time in clock ticks after boot

    // This process.
    static const CProcessIdentity &self();
    // Whether the process still runs (same boot, same pid, same start time).
    bool isRunning() const;
    // "BOOT-PID-START", the beginning of its journals' names.
    std::string prefix() const;
    // The identity at the beginning of a journal's file name.
    static std::optional<CProcessIdentity> ofJournalName(const std::string &fileName);
    friend bool operator==(const CProcessIdentity &, const CProcessIdentity &) = default;
};

namespace RecoveryFolder {

// $ZEPHYRUM_CONFIG_DIR/recovery when that is set (each settings store is its own editor), else
// $XDG_STATE_HOME/zephyrum/recovery, else ~/.local/state/zephyrum/recovery.
std::string path();
// Creates the folder (and its parents) with mode 0700 and makes sure this user may write it. False
// with why in reason otherwise.
bool prepare(const std::string &folder, std::string &reason);
// The journal files in the folder, by name.
std::vector<std::string> journals(const std::string &folder);
// The journals whose editor is no longer running.
std::vector<std::string> orphans(const std::string &folder);
// Makes the orphans this process's own by renaming them, so that another start at the same
// moment cannot offer them too (the caller holds the start-up lock). Returns their new paths.
std::vector<std::string> adoptOrphans(const std::string &folder);

} // namespace RecoveryFolder

} // namespace zephyrum
