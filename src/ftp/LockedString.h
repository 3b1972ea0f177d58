#pragma once
// A byte buffer guarded by a lock: the one piece of state a worker thread and the window thread
// both touch. Every operation takes the lock for its whole duration.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace zephyrum {

class CLockedString {
public:
    CLockedString() = default;
    CLockedString(const CLockedString &) = delete;
    CLockedString &operator=(const CLockedString &) = delete;

    void Append(std::string_view bytes);
    bool IsEmpty() const;
    std::size_t Size() const;
    // Moves the whole text into `out` and empties the buffer; false, leaving `out` alone, when
    // the buffer was empty.
    bool Take(std::string &out);
    // A copy of the text, the buffer unchanged.
    std::string Peek() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::string m_text;
};

} // namespace zephyrum
