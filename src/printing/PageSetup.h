#pragma once
// The page setup: header and footer templates and the page margins, one set for the program,
// kept in the settings store.
#include <string>

namespace zephyrum {

struct PageMargins {
    double left = 0.5; // inches
    double top = 0.5;
    double right = 0.5;
    double bottom = 0.5;
    friend bool operator==(const PageMargins &, const PageMargins &) = default;
};

class CPageSetup {
public:
    // keyPath: the store's key below the user's root; by default the program's own.
    explicit CPageSetup(std::string keyPath = defaultKeyPath());
    static std::string defaultKeyPath();

    std::string header = "%c%f";
    std::string footer = "%cPage %n";
    PageMargins margins;

    // Reads what the store holds; missing values keep their defaults, and the margins are taken
    // only when all four are there and each lies between 0 and 10 inches.
    bool Load();
    bool Save() const;

private:
    std::string m_keyPath;
};

} // namespace zephyrum
