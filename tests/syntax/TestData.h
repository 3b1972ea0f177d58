#pragma once
// The folder of the test data files.
#include "support/TestPaths.h"

#include <string>


inline std::string syntaxTestData()
{
    return ztest::dataDir();
}
