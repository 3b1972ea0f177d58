#pragma once
// Line-end formats of a text file. The buffer holds lines without their ends; the format is kept
// once per document and applied when text leaves the buffer.
#include <cstdint>
#include <string_view>

namespace zephyrum {

namespace TextFormat {

enum : std::int32_t { Unix = 0, Dos = 1, Mac = 2, Binary = 3 };

// "UNIX", "DOS", "Mac", "Binary", or "Unknown" for any other value.
std::string_view name(std::int32_t format);

// The line end written when saving: LF, CR or CR LF (every format other than UNIX and Mac).
std::string_view saveLineEnd(std::int32_t format);

// The line end used when copying a range or counting its characters: as saved for UNIX, DOS and
// Mac, nothing for Binary and unknown formats.
std::string_view copyLineEnd(std::int32_t format);

} // namespace TextFormat

} // namespace zephyrum
