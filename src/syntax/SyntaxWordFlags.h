#pragma once
// The word lists of a language folded into one table: word -> the set of lists it is in. The lexer
// asks it once for every word that passes the first-byte and length filter, so a look-up is one
// short hash over the word's bytes and a probe or two in an open-addressed table, with no
// allocation and no division.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

class CSyntaxWordFlags {
public:
    // Adds the bits to the word's set (empty words are never stored).
    void Add(std::string_view word, std::uint16_t bits)
    {
        if (word.empty())
            return;
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        Slot &slot = m_slots[probe(word)];
        if (slot.length == 0) {
            slot.offset = static_cast<std::uint32_t>(m_chars.size());
            slot.length = static_cast<std::uint32_t>(word.size());
            m_chars.append(word);
            ++m_used;
        }
        slot.flags |= bits;
    }

    // The word's set, 0 when it is in no list.
    std::uint16_t Find(std::string_view word) const
    {
        if (m_used == 0 || word.empty())
            return 0;
        return m_slots[probe(word)].flags;
    }

private:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = 0; // 0: free
        std::uint16_t flags = 0;
    };

    static std::uint64_t hash(std::string_view word)
    {
        std::uint64_t h = 0xcbf29ce484222325ull ^ word.size();
        for (unsigned char c : word)
            h = (h ^ c) * 0x100000001b3ull;
        return h ^ (h >> 29);
    }

    // The word's slot, or the free slot where it would go.
    std::size_t probe(std::string_view word) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash(word) & mask;; i = (i + 1) & mask) {
            const Slot &s = m_slots[i];
            if (s.length == 0 ||
                (s.length == word.size() && std::memcmp(m_chars.data() + s.offset, word.data(), word.size()) == 0))
                return i;
        }
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
        for (const Slot &s : old) {
            if (s.length != 0)
                m_slots[probe(std::string_view(m_chars.data() + s.offset, s.length))] = s;
        }
    }

    std::vector<Slot> m_slots; // a power of two in size, at most half full
    std::string m_chars;       // the words' bytes, one after another
    std::size_t m_used = 0;
};

} // namespace zephyrum
