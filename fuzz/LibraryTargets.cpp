#include "fuzz/Targets.h"

namespace quovarn::fuzz {

int runLibraryInput(const std::uint8_t*, std::size_t) { return 0; }

} // namespace quovarn::fuzz
#include "fuzz/Seeds.h"
namespace quovarn::fuzz {
SeedSet librarySeeds() { return {}; }
}
