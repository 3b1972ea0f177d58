#pragma once
// How long a background job took, as the Output window shows it: " 5 secs", " 1:15 mins",
// " 2:03:04 hours", "3 days,  1:00:00 hours".
#include <cstdint>
#include <string>

namespace zephyrum {

std::string elapsedText(std::int64_t seconds);

} // namespace zephyrum
