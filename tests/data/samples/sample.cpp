// A small cache keyed by name.
#pragma once
#include <string>
#include <unordered_map>

namespace demo {

template <typename T>
class Cache final {
public:
    explicit Cache(std::size_t limit) : m_limit(limit) {}

    // Returns false once the map holds m_limit entries, even for a key already present that would
    // only be overwritten. Otherwise it inserts or replaces.
    bool put(const std::string &key, T value)
    {
        if (m_items.size() >= m_limit)
            return false; /* full */
        m_items[key] = std::move(value);
        return true;
    }

    // Builds a std::string from the view for the lookup, and returns null when the key is absent.
    const T *find(std::string_view key) const noexcept
    {
        auto it = m_items.find(std::string(key));
        return it == m_items.end() ? nullptr : &it->second;
    }

private:
    // The only constructor always sets the limit, so this default is not used.
    std::size_t m_limit = 1'000;
    std::unordered_map<std::string, T> m_items;
};

#if defined(DEMO_TESTS)
static_assert(sizeof(char) == 1, "bytes");
constexpr double ratio = 0.75f;
constexpr char sep = '/';
#endif

} // namespace demo
