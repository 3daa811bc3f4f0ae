#pragma once
// Pieces of simulated machine descriptions: LD spans and LDs.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace quovarn::testing {

inline nlohmann::json span(uint64_t start, uint64_t blocks, int ref)
{
    return nlohmann::json{{"startBlock", start}, {"blocks", blocks}, {"arrayRef", ref}};
}

inline nlohmann::json ld(int target, int level, int perSpan, nlohmann::json spans)
{
    return nlohmann::json{{"targetId", target}, {"raidLevel", level}, {"drivesPerSpan", perSpan}, {"spans", spans}};
}

} // namespace quovarn::testing
