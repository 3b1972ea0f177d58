#pragma once
// The program's own small icon set, used for a command's theme icon wherever the desktop's icon
// theme lacks it (or no theme is installed at all), so the toolbars never fall back to text.

namespace zephyrum {

// Adds the built-in icons behind the desktop's theme; calling it again does nothing more.
void installFallbackIcons();

} // namespace zephyrum
