#pragma once

#include "tests/support/BuildPaths.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace quovarn::test {

// The bundled machine's description, in its own key order, for a test to
// change before it runs the tool on it.
inline nlohmann::ordered_json bundledDescription()
{
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    return nlohmann::ordered_json::parse(in);
}

} // namespace quovarn::test
