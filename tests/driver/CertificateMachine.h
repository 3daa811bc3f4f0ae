#pragma once
// The bundled machine with certificate slots added to its first Corvane
// controller and its IT HBA, for the tests that run every command that
// writes a file.

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace quovarn::test {

inline nlohmann::json certificateMachine()
{
    using Json = nlohmann::json;
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    Json m = Json::parse(in);
    const std::string chain = "30820100" + std::string(512, 'c');
    Json& corvane = m["controllers"][0];
    corvane["info"]["adpOp5PlatformSecurity"] = 1;
    corvane["spdm"] = {{"slotGroups", 1},
                       {"slotsPerGroup", 2},
                       {"groups", Json::array({{{"baseAlgo", 16}, {"hashAlgo", 1}}})},
                       {"csr", "3082" + std::string(600, 'a')},
                       {"slots", {{"0/1", {{"flags", 4}, {"chain", chain}}}}}};
    Json& it = m["hbas"][0];
    it["iocFacts"]["IOCCapabilities"] = "0x00400038";
    it["certificates"]["slots"] = {{"0/1", {{"state", "loaded"}, {"chain", chain}}}};
    it["certificates"]["csrLength"] = 600;
    return m;
}

} // namespace quovarn::test
