#pragma once
// A key press as the text view handles it and a keystroke macro keeps it.
#include <cstdint>

namespace zephyrum {

struct CKeyEvent {
    enum Flags : std::uint16_t {
        KeyDown = 1, // a key-down event; without it, a typed character
        Shift = 4,
        Ctrl = 8,
        Alt = 16,
    };

    std::uint16_t flags = 0;
    std::uint16_t key = 0;   // the key code, or the typed character
    std::uint16_t spare = 0; // always 0

    friend bool operator==(const CKeyEvent &, const CKeyEvent &) = default;
};

} // namespace zephyrum
