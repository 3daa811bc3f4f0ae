#include "fuzz/Targets.h"

namespace quovarn::fuzz {

int runFileInput(const std::uint8_t*, std::size_t) { return 0; }

} // namespace quovarn::fuzz
#include "fuzz/Seeds.h"
namespace quovarn::fuzz {
SeedSet fileSeeds() { return {}; }
}
