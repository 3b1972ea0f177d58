/*
 * Stores passwords in a registry key as a random salt followed by the password encrypted with RC4
 * under a fixed text plus that salt. RC4 only XORs a keystream, so the same Rc4 call turns
 * scrambled text back; UnscramblePassword takes the salt from the front of the stored bytes to
 * rebuild the key.
 */
#include "ftp/FtpPassword.h"

#include "base/RegKey.h"

#include <QRandomGenerator>

#include <utility>

namespace zephyrum {

namespace {

constexpr std::string_view kStoredKey = "amberquietwillowharbourstonemarbles";

// Each salt gives its own key, so the same password stored twice yields different bytes.
std::string keyFor(std::string_view salt)
{
    std::string key(kStoredKey);
    key.append(salt);
    return key;
}

} // namespace

std::string Rc4(std::string_view key, std::string_view text)
{
    std::array<std::uint8_t, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    // An empty key skips key scheduling and keeps the identity permutation.
    if (!key.empty()) {
        std::uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            j = static_cast<std::uint8_t>(j + s[i] + static_cast<std::uint8_t>(key[i % key.size()]));
            std::swap(s[i], s[j]);
        }
    }
    // The output has the text's length; each byte is XORed with the next keystream byte.
    std::string out(text);
    std::uint8_t i = 0, j = 0;
    for (char &c : out) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ s[static_cast<std::uint8_t>(s[i] + s[j])]);
    }
    return out;
}

std::string ScramblePassword(std::string_view password)
{
    PasswordSalt salt;
    QRandomGenerator *random = QRandomGenerator::system();
    // bounded(256) gives 0 to 255, one random byte per salt position.
    for (std::uint8_t &b : salt)
        b = static_cast<std::uint8_t>(random->bounded(256));
    return ScramblePassword(password, salt);
}

std::string ScramblePassword(std::string_view password, const PasswordSalt &salt)
{
    const std::string saltText(reinterpret_cast<const char *>(salt.data()), salt.size());
    return saltText + Rc4(keyFor(saltText), password);
}

std::string UnscramblePassword(std::string_view stored)
{
    // Text shorter than a salt, an empty value included, is returned unchanged.
    if (stored.size() < kPasswordSaltSize)
        return std::string(stored);
    const std::string_view salt = stored.substr(0, kPasswordSaltSize);
    return Rc4(keyFor(salt), stored.substr(kPasswordSaltSize));
}

bool WriteScrambledPassword(CRegKey &key, std::string_view name, std::string_view password)
{
    // An empty password is stored as an empty value without salt, which reads back as empty.
    return key.SetBinary(name, password.empty() ? std::string() : ScramblePassword(password));
}

bool ReadScrambledPassword(CRegKey &key, std::string_view name, std::string &password)
{
    std::string stored;
    // A binary value is tried first, then a string value; false only when neither can be read.
    if (!key.GetBinary(name, stored) && !key.GetString(name, stored))
        return false;
    password = UnscramblePassword(stored);
    return true;
}

} // namespace zephyrum
