#pragma once
// Stored passwords: RC4 under the program's key followed by a 10-byte salt, the stored value being
// the salt followed by the enciphered bytes. The salt comes from the system's random source, so two
// saves never share a keystream. The value is a run of arbitrary bytes (zero bytes included) and
// is kept in the settings store as a binary value; a string value is read as well.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zephyrum {

class CRegKey;

inline constexpr std::size_t kPasswordSaltSize = 10;
using PasswordSalt = std::array<std::uint8_t, kPasswordSaltSize>;

// RC4 over `text` with `key` (used cyclically); enciphering and deciphering are the same.
std::string Rc4(std::string_view key, std::string_view text);

// The stored form of a password with a fresh random salt, or with the given one.
std::string ScramblePassword(std::string_view password);
std::string ScramblePassword(std::string_view password, const PasswordSalt &salt);
// The password of a stored value; a value shorter than the salt is a password in clear.
std::string UnscramblePassword(std::string_view stored);

// Writes the scrambled password under `name` (an empty password is written empty).
bool WriteScrambledPassword(CRegKey &key, std::string_view name, std::string_view password);
// Reads and unscrambles the value under `name`, string or binary; false when it is missing.
bool ReadScrambledPassword(CRegKey &key, std::string_view name, std::string &password);

} // namespace zephyrum
