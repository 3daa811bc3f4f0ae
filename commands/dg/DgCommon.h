#pragma once
// What the drive-group processors share: which drive groups are
// candidates and the number (/dN) each one has.

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class DiskGroup;
class MWCliRootCp;
class RaidManager;

namespace dg {

enum class GroupKind {
    Unreadable, // its array list cannot be read: neither numbered nor counted
    Epd,        // the first volume of its first array is an EPD
    Empty,      // its first array holds no volume
    Candidate,
};

GroupKind groupKind(DiskGroup* group);

// The candidate drive groups in configuration order: /dN is the N-th.
std::vector<DiskGroup*> candidateGroups(RaidManager* manager);

// The candidate a drive-group number names, or null; the number is
// compared in full.
DiskGroup* candidate(const std::vector<DiskGroup*>& groups, long number);

// A size in KiB as the tables print it (IEC labels under the OEM wording).
std::string kibText(std::uint64_t kib);

// The description a processor reports: success for code 0 without a
// text; for a failure the firmware's text of the code, else the given
// text, else failure.
std::string completeDescription(MWCliRootCp& cp, int code, const std::string& description, const std::string& success,
                                const std::string& failure);

} // namespace dg
} // namespace quovarn
