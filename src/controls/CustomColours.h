#pragma once
// The sixteen custom colours of the colour chooser, kept for the whole program in the settings
// store ("Custom Colours", values "Colour0" to "Colour15"). Only colours the user changed are
// written back, so two choosers open at once don't undo each other's other entries.
#include "syntax/ColourItems.h"

#include <array>
#include <string>

namespace zephyrum {

class CCustomColours {
public:
    static constexpr int kCount = 16;
    using Colours = std::array<ColourRef, kCount>;

    // The section below the program's settings root.
    explicit CCustomColours(std::string keyPath = defaultKeyPath());
    static std::string defaultKeyPath();

    // Reads every colour (white when missing) and remembers it as the last saved value.
    void load();
    // Writes each colour that differs from its last saved value; false when a write failed.
    bool saveChanged(const Colours &colours);

    const Colours &colours() const { return m_saved; }

private:
    std::string m_keyPath;
    Colours m_saved{};
};

} // namespace zephyrum
