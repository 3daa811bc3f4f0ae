#pragma once
// The flash of a simulated IOC, by MPI image type: 1 the firmware region,
// 2 the BIOS region, 10 the whole flash (only its length and zero bytes),
// 23 the core dump, any other type the description gives (opaque bytes).
// Regions not described are built from the description: the firmware
// region as an image of the HBA's firmware and NVDATA versions for its
// PCI ids (a component image on an IT HBA, a header-first image with the
// signature words of the MPI 2 form on an IR3 HBA). Written regions are
// kept in the HBA's "flash" member, so the state carries them into the
// next run.
//
// FW UPLOAD answers [offset, offset + size) of a region with its length
// in ActualImageSize (ImageSize 0: the length alone; an absent or erased
// region: length 0); a fault that cuts its data makes the answer short,
// ActualImageSize then the offset plus the bytes given. FW DOWNLOAD stages the segments of each type and
// refuses (IOCStatus 0x0007) a sequence whose TotalImageSize changes,
// whose offsets do not follow on or whose last segment lacks MsgFlags
// 0x01; the last segment commits: a firmware image becomes pending until
// the next hard reset makes it active (versions, IOC FACTS, IO unit page
// 0's NvdataVersionDefault), any other type is written at once. TOOLBOX
// clean 0x04000000 gives every manufacturing page's NVRAM copy its
// default; 0x20000000 erases the region the description names (2 by
// default).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quovarn::sim {

class Simulator;
struct Hba;
class MpiRegistry;

void registerFlashHandlers(MpiRegistry& reg);

// The bytes of a region now (nullopt: absent or erased). Type 10 is
// answered by its length only: see flashLength.
std::optional<std::vector<uint8_t>> flashRegion(const Hba& h, uint8_t imageType);
uint64_t flashLength(const Hba& h, uint8_t imageType);
// Writes a region (a test's or a download's).
void setFlashRegion(Hba& h, uint8_t imageType, const std::vector<uint8_t>& bytes);

// A hard reset: a pending firmware image becomes active. Returns the trace
// note (empty when nothing was pending).
std::string commitPendingFirmware(Simulator& sim, Hba& h);

// Called with the clean flags before a TOOLBOX clean acts (tests look at
// the working directory at that moment); empty: none.
void setToolboxCleanHook(std::function<void(const Hba&, uint32_t flags)> hook);

} // namespace quovarn::sim
