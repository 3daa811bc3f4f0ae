#pragma once
// What the faults of a description do to an answer, shared by the Corvane
// driver and the HBA driver: which match of a fault acts, and the damaged
// answers (garbage, patched fields, a cut). The errno names of the trace
// are the machine's (errnoName).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/machine/Machine.h"

namespace quovarn::sim {

// Counts one more request matched by the fault; true when the fault acts
// on it (after skip matches, at most times).
bool faultActs(Fault& f);

// The fault's own bytes, garbage (pseudo-random bytes, capacity of them
// when the answer is empty), then the patches, then the cuts of the fault
// (to at most truncate bytes; shorten bytes off what the host's buffer of
// capacity bytes would get), on an answer. True when the cuts left the
// host fewer bytes than it would have got.
bool applyDataFaults(const Fault* f, std::vector<uint8_t>& out, size_t capacity, uint32_t seed);

} // namespace quovarn::sim
