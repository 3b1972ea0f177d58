#pragma once
// The 16-bit key codes key event records carry: the classic virtual-key numbers, so recorded
// macros keep the same meaning whatever the toolkit's own key numbers are.
#include <cstdint>

namespace zephyrum {

enum : std::uint16_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_F1 = 0x70, VK_F2 = 0x71, VK_F10 = 0x79,
    VK_OEM_6 = 0xDD, // ']'
};

// The key code of a Qt key (letters and digits as their upper-case characters), 0 for keys the
// view does not handle.
std::uint16_t virtualKeyOf(int qtKey);
// The Qt key of a key code; 0 for none.
int qtKeyOf(std::uint16_t vk);

} // namespace zephyrum
