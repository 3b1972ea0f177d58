/*
 * Maps a document's line-end format code to its display name and to the line-end bytes used for
 * saving or copying; codes outside the enum get a fixed fallback.
 */
#include "document/TextFormat.h"

namespace zephyrum {

namespace TextFormat {

std::string_view name(std::int32_t format)
{
    switch (format) {
    case Unix: return "UNIX";
    case Dos: return "DOS";
    case Mac: return "Mac";
    case Binary: return "Binary";
    default: return "Unknown";
    }
}

std::string_view saveLineEnd(std::int32_t format)
{
    switch (format) {
    case Unix: return "\n";
    case Mac: return "\r";
    // Binary and unknown formats save with CR LF.
    default: return "\r\n";
    }
}

std::string_view copyLineEnd(std::int32_t format)
{
    switch (format) {
    case Unix: return "\n";
    case Dos: return "\r\n";
    case Mac: return "\r";
    default: return {};
    }
}

} // namespace TextFormat

} // namespace zephyrum
