#pragma once
// What the integrated-RAID processors of an HBA share: whether the
// controller holds virtual drives at all (or its record cannot be read),
// the answers to a selection that found nothing, the virtual-drive names
// of rows, and the two families of one request per selected object (hot
// spares by drive, consistency checks by virtual drive).

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <string>

namespace quovarn::hba {

// A command on JBODs (the virtual-drive commands that name /jbodN or
// /jbodall, and add jbod). An HBA has no JBOD of its own to act on: its
// drives outside volumes are plain drives, addressed by enclosure and slot;
// so such a command is refused before anything is sent, rather than run as
// a command on no virtual drive (or on new ones) and answered as done.
bool namesJbod(CmdObject* command);

// Whether an integrated-RAID command goes on: 0 when the controller
// information says the controller holds virtual drives (byte 1343, the
// most it holds, not 0). Otherwise the command's code, its document
// printed through the processor: a record that cannot be read ends with
// its code ("Failed to get controller information."), a controller
// without integrated RAID with -1 ("Unsupported command"). record, when
// given, receives the record read.
int refuseWithoutVirtualDrives(MWCliRootCp& processor, const HbaIdentity& hba,
                               hadrix::KR_CTRL_INFO* record = nullptr);

// The logical-drive record of a target id (request 3/0) into a zero-filled
// info; the library's result.
int readVdInfo(const HbaIdentity& hba, std::uint8_t targetId, HX_LD_INFO& info);

// "/c%d/v%d".
std::string vdName(std::uint8_t ctrl, unsigned targetId);

// A virtual-drive selection that did not succeed: a list that could not be
// read ends with the code the selection printed its document with,
// anything else is "No VD is configured!" (0). The command's code.
int answerVdSelection(MWCliRootCp& processor, int selected);

// A drive selection that selected nothing: a list or enclosure that could
// not be read ends with the code the selection printed its document with,
// anything else is "No drive found!" (0; a document the selection printed
// stands instead). The command's code.
int answerDriveSelection(MWCliRootCp& processor, int selected);

// One drive request with the library device id and sequence number.
using DriveRequest = int (*)(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum);
// One virtual-drive request with the target id and sequence number.
using VdRequest = int (*)(int kind, std::uint32_t ctrlId, std::uint8_t targetId, std::uint16_t seqNum);

// What tells one command of a pair from the other (adding a hot spare
// from deleting one, starting a check from stopping it): its request, the
// row message of a refused one and the description when all succeeded.
template <class Request>
struct RequestTexts {
    Request request;
    const char* failureText;
    const char* successText;
};
using HotSpareChange = RequestTexts<DriveRequest>;
// A consistency-check command; idleText, when not null, is the row message
// of a refused request on a volume whose record shows no check running
// (the stop of a check that does not run).
struct CheckChange {
    VdRequest request;
    const char* failureText;
    const char* successText;
    const char* idleText;
};

// The whole command of either hot-spare processor: the selected drives,
// one request each, a row per drive; the document is printed. detailed is
// the processor's "Detailed Status".
int changeHotSpares(MWCliRootCp& processor, const json::Array& detailed, const HotSpareChange& change,
                    CpController* controller, CmdObject* command);

// The whole command of either consistency-check processor.
int changeConsistencyChecks(MWCliRootCp& processor, const json::Array& detailed, const CheckChange& change,
                            CpController* controller, CmdObject* command);

} // namespace quovarn::hba
