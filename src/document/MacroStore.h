#pragma once
// The program's keystroke macros: named lists of key events, and the one being recorded. Only the
// macro named "default" is recorded and played back by the commands. The editor context holds the
// program's one store (preferences/EditorContext.h).
#include "document/KeyEvent.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zephyrum {

class CMacroStore {
public:
    static constexpr const char *DefaultName = "default";

    bool isRecording() const { return m_recording != nullptr; }
    // "Record macro": starts recording into "default" (emptied or made), or stops a recording.
    // Returns whether it is recording afterwards.
    bool toggleRecording();
    // Every key event a view handles comes here first; kept while recording.
    void keyHandled(const CKeyEvent &event);
    // Whether "Playback macro" is enabled.
    bool canPlayBack() const { return !isRecording(); }
    // Feeds every event of "default" in order to the handler; false (nothing played) while
    // recording or when there is no "default" macro, for the refusal sound.
    bool playBack(const std::function<void(const CKeyEvent &)> &handler) const;

    // The macro of that name; null when there is none.
    const std::vector<CKeyEvent> *macro(const std::string &name) const;

private:
    std::map<std::string, std::vector<CKeyEvent>> m_macros;
    std::vector<CKeyEvent> *m_recording = nullptr;
};

} // namespace zephyrum
