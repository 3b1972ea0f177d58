#include "document/MacroStore.h"

namespace zephyrum {

bool CMacroStore::toggleRecording()
{
    if (m_recording) {
        m_recording = nullptr;
        return false;
    }
    m_recording = &m_macros[DefaultName];
    m_recording->clear();
    return true;
}

void CMacroStore::keyHandled(const CKeyEvent &event)
{
    if (m_recording)
        m_recording->push_back({event.flags, event.key, 0});
}

bool CMacroStore::playBack(const std::function<void(const CKeyEvent &)> &handler) const
{
    if (isRecording())
        return false;
    const std::vector<CKeyEvent> *events = macro(DefaultName);
    if (!events)
        return false;
    // A handler could start a recording and so change the macro under our feet; play a copy.
    const std::vector<CKeyEvent> copy = *events;
    for (const CKeyEvent &event : copy)
        handler(event);
    return true;
}

const std::vector<CKeyEvent> *CMacroStore::macro(const std::string &name) const
{
    auto it = m_macros.find(name);
    return it == m_macros.end() ? nullptr : &it->second;
}

} // namespace zephyrum
