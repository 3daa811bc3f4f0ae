#pragma once
// The HBA models of this family: the TOOLBOX tools beside the clean tool
// (3 the ISTWI bus to the board microcontroller, Istwi.cpp; 9 the
// certificate slots, Certificates.cpp), the driver's host diagnostic
// buffers with their triggers (DiagBuffers.cpp).
//
// Description members of an HBA (kept in its fields and so in the state):
//   "certificates": {"slotGroups", "slotsPerGroup", "groups": [{"baseAlgo",
//       "hashAlgo", "sealable"}], "csrLength", "protocolFlags",
//       "measurements": [{"standard", "algorithm"}], "spdmVersions",
//       "slots": {"<group>/<slot>": {"state": "empty"|"loaded"|"sealed", "chain",
//       "flags", "iocStatus"}}}
//   "boardMicrocontroller": {"partNumber", "version" (8 bytes hex each),
//       "queue" (hex, what channel reads return), "iocStatus" (no board
//       microcontroller: the ISTWI tool answers it)}
//   "diagBuffers": {"minSize", "maxSize", "resetMasterBits"}
// See simulator/README.md.

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn::sim {

class Simulator;
class MpiRequest;
class ControlCall;
struct Hba;

// TOOLBOX of a tool other than clean: false when the tool is not one of
// these (the clean tool's handler answers it).
bool runToolboxTool(MpiRequest& req);
// The trace text of such a frame; empty when the tool is not one of these.
std::string describeToolboxTool(const std::vector<uint8_t>& frame);

// After an HBA was loaded: the security page 0 of every slot of the
// certificate model's groups and of every slot it names, and the channel of
// the board microcontroller not reserved (a reservation lasts for a run).
void loadSecurityModels(Hba& h);
// The extended manufacturing pages of platform security, among the model's
// pages: 49 always (protocol flags "protocolFlags", 0x4 SPDM by default,
// with a certificate model, else 0); with a certificate model also 50
// (slot groups, slots, the groups' "baseAlgo"/"hashAlgo" records), 51
// ("measurements") and 52 ("spdmVersions").
void buildPlatformSecurityPages(Hba& h);
// A security page the certificate model builds again at every load (the
// state need not keep it).
struct ConfigPage;
bool rebuiltFromCertificates(const Hba& h, const ConfigPage& p);
// The CSR the model answers for a slot's export of a subject, `length`
// bytes (tests compare with it).
std::vector<uint8_t> simulatedCsr(uint8_t group, uint8_t slot, const std::vector<uint8_t>& subject, size_t length);

// The diagnostic-buffer ioctls.
int diagRegisterIoctl(ControlCall& call);
int diagUnregisterIoctl(ControlCall& call);
int diagReleaseIoctl(ControlCall& call);
int diagQueryIoctl(ControlCall& call);
int diagReadBufferIoctl(ControlCall& call);
int diagAddnlQueryIoctl(ControlCall& call);
// The byte at offset of the trace content of a buffer (type, unique id).
uint8_t diagBufferByte(uint8_t type, uint32_t uniqueId, uint32_t offset);

// Triggers firing from the model: an MPI event the IOC reports, an MPI
// request's IOC status and log information or a SCSI sense, a hard reset
// (the master bits the description maps to it). A match releases every
// registered buffer not yet released (condition 0x5 with the trigger's
// type and words); on an IR3 HBA the driver then records event 0x6E.
void diagTriggerOnEvent(Simulator& sim, Hba& h, uint32_t event, const std::vector<uint8_t>& data);
void diagTriggersAfterRequest(Simulator& sim, Hba& h, MpiRequest& req);
void diagTriggerOnReset(Simulator& sim, Hba& h);

} // namespace quovarn::sim
