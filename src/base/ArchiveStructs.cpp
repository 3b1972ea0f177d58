/*
 * Streams points, rectangles and window placements through a CArchive field by field, and wraps
 * those streams as byte strings for binary settings values. Each decoder rejects input whose
 * length differs from the fixed encoded size before reading anything.
 */
#include "base/ArchiveStructs.h"

namespace zephyrum {

CArchive &operator<<(CArchive &ar, const ArchivePoint &p)
{
    return ar << p.x << p.y;
}

CArchive &operator>>(CArchive &ar, ArchivePoint &p)
{
    return ar >> p.x >> p.y;
}

CArchive &operator<<(CArchive &ar, const ArchiveRect &r)
{
    return ar << r.left << r.top << r.right << r.bottom;
}

CArchive &operator>>(CArchive &ar, ArchiveRect &r)
{
    return ar >> r.left >> r.top >> r.right >> r.bottom;
}

CArchive &operator<<(CArchive &ar, const WindowPlacement &wp)
{
    // The read operator below must take the fields in this same order, or every field after the
    // first mismatch lands in the wrong member.
    return ar << wp.length << wp.flags << wp.showCmd << wp.minPosition << wp.maxPosition << wp.normalPosition;
}

CArchive &operator>>(CArchive &ar, WindowPlacement &wp)
{
    return ar >> wp.length >> wp.flags >> wp.showCmd >> wp.minPosition >> wp.maxPosition >> wp.normalPosition;
}

namespace {

template <class T>
std::string encode(const T &value)
{
    CArchive ar;
    ar << value;
    return ar.Data();
}

template <class T>
bool decode(std::string_view bytes, std::size_t size, T &value)
{
    // The length check is the only validation here; on any other length the caller's value is left
    // untouched.
    if (bytes.size() != size)
        return false;
    CArchive ar(bytes);
    T read;
    ar >> read;
    value = read;
    return true;
}

} // namespace

std::string EncodeRect(const ArchiveRect &r)
{
    return encode(r);
}

bool DecodeRect(std::string_view bytes, ArchiveRect &r)
{
    // 16 bytes are the rectangle's four 32-bit fields.
    return decode(bytes, 16, r);
}

std::string EncodePlacement(const WindowPlacement &wp)
{
    return encode(wp);
}

bool DecodePlacement(std::string_view bytes, WindowPlacement &wp)
{
    return decode(bytes, WindowPlacement::kSize, wp);
}

} // namespace zephyrum
