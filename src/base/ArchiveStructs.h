#pragma once
// The plain structures that archives and binary settings values hold as raw bytes, written field
// by field in little-endian order so that the bytes match whatever the host is: a rectangle and a
// point (4-byte fields) and a window placement (44 bytes: length, flags, show command, minimised
// and maximised positions, normal rectangle).
#include "base/Archive.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zephyrum {

struct ArchivePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const ArchivePoint &, const ArchivePoint &) = default;
};

struct ArchiveRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const ArchiveRect &, const ArchiveRect &) = default;
};

struct WindowPlacement {
    static constexpr std::uint32_t kSize = 44;
    enum ShowCmd : std::uint32_t { SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

    std::uint32_t length = kSize;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = SW_SHOWNORMAL;
    ArchivePoint minPosition;
    ArchivePoint maxPosition;
    ArchiveRect normalPosition;
    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

CArchive &operator<<(CArchive &ar, const ArchivePoint &p);
CArchive &operator>>(CArchive &ar, ArchivePoint &p);
CArchive &operator<<(CArchive &ar, const ArchiveRect &r);
CArchive &operator>>(CArchive &ar, ArchiveRect &r);
CArchive &operator<<(CArchive &ar, const WindowPlacement &wp);
CArchive &operator>>(CArchive &ar, WindowPlacement &wp);

// The same bytes for a binary settings value ("Dialog", "Placement").
std::string EncodeRect(const ArchiveRect &r);
bool DecodeRect(std::string_view bytes, ArchiveRect &r);           // false unless exactly 16 bytes
std::string EncodePlacement(const WindowPlacement &wp);
bool DecodePlacement(std::string_view bytes, WindowPlacement &wp); // false unless exactly 44 bytes

} // namespace zephyrum
