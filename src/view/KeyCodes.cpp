/*
 * Translates in both directions between Qt key numbers and the 16-bit virtual-key codes that key
 * records carry. qtKeyOf reuses virtualKeyOf's switch for every key other than letters, digits and
 * function keys, so one table defines the mapping both ways.
 */
#include "view/KeyCodes.h"

#include <Qt>

namespace zephyrum {

std::uint16_t virtualKeyOf(int qtKey)
{
    // Qt numbers A–Z and 0–9 by their upper-case ASCII codes, which are also their virtual-key
    // codes, so these pass through unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);
    // F1–F24 are consecutive in both numberings, so Qt's F3 gives VK_F1 + 2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    // Shift+Tab is recorded as plain Tab, and the reverse mapping gives back Key_Tab.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_BracketRight: return VK_OEM_6;
    default: return 0;
    }
}

int qtKeyOf(std::uint16_t vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    // The range is 24 codes from VK_F1, matching the F1–F24 range accepted in the forward mapping.
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + (vk - VK_F1);
    static const int keys[] = {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_PageUp,
                               Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right,
                               Qt::Key_Down, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_BracketRight};
    // The first listed key whose forward mapping equals vk wins. So VK_TAB gives Key_Tab and
    // VK_RETURN gives Key_Return, never Key_Backtab or Key_Enter, which the list leaves out.
    for (int key : keys)
        if (virtualKeyOf(key) == vk)
            return key;
    return 0;
}

} // namespace zephyrum
