#include "app/AssociatedFile.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

using List = std::vector<std::string>;

TEST(AssociatedFile, LanguageOrderFirstThenSourceHeaderPairs)
{
    const List c = {".c", ".i"};
    const List cpp = {".cpp", ".cxx", ".cc", ".c++", ".cp", ".hpp", ".hxx", ".hh", ".h++", ".h"};
    struct Case {
        const char *own;
        List language;
        List expected;
    } cases[] = {
        // A C source reaches its header although the header's language is C++.
        {".c", c, {".i", ".h", ".hpp", ".hxx", ".hh", ".h++"}},
        // A header opened as C++ reaches the C source after the C++ ones.
        {".h", cpp, {".cpp", ".cxx", ".cc", ".c++", ".cp", ".hpp", ".hxx", ".hh", ".h++", ".c"}},
        {".CPP", cpp, {".cxx", ".cc", ".c++", ".cp", ".hpp", ".hxx", ".hh", ".h++", ".h"}},
        // Other languages keep exactly their own list; a dotless entry gains its dot.
        {".py", {"py", ".pyw"}, {".pyw"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.own);
        EXPECT_EQ(associatedExtensions(k.own, k.language), k.expected);
    }
}

} // namespace
