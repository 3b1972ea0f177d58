#pragma once
// Finding the file an output line names.
#include <string>
#include <string_view>

namespace zephyrum {

// The full path of the regular file `name` names: as it stands (a relative name against the
// current folder), else under `projectFolder` (when not empty). Blanks at the end of the name do
// not count. Empty when neither names a regular file: such a reference is refused, never opened
// as a new empty document.
std::string ResolveReferencePath(std::string_view name, const std::string &projectFolder);

} // namespace zephyrum
