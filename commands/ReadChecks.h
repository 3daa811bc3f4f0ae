#pragma once
// Whether a processor only reads the controller for a command: the answer
// each row of the processor table gives (commands/ProcessorTable.cpp).
// Only such commands run on a controller whose number may name another
// controller than in a run in which nothing fails. Each check answers from
// what its processor sends for the command, not from the command's verb: a
// show that starts a drive self-test or unlocks a foreign configuration
// changes the controller, a firmware backup written as "get" under the set
// verb only reads it. A processor whose requests are not known to read
// answers false.

#include "parser/CmdObject.h"

namespace quovarn::readchecks {

// Sends only reads (or nothing) for every command it serves.
bool alwaysReads(const parser::CmdObject& command);
// May change the controller for every command it serves.
bool neverReads(const parser::CmdObject& command);
// Reads for the show verb; every other verb it serves changes.
bool showReads(const parser::CmdObject& command);
// Reads for the get verb (an image, a record or the configuration into a
// file); a set changes.
bool getReads(const parser::CmdObject& command);
// Drive show: the power-on hours start a self-test on the drive, unless
// the self-test is left out (the hours are then read from the drive's
// SMART data or log page alone).
bool driveShowReads(const parser::CmdObject& command);
// Foreign configurations: a show or an import preview reads the foreign
// configuration; with a security key either unlocks the drives first.
bool foreignShowReads(const parser::CmdObject& command);
// Drive and enclosure firmware: the status of a parallel update reads it
// (or is refused with nothing sent); a download writes.
bool downloadStatusReads(const parser::CmdObject& command);
// Out-of-band settings: a show reads, the set option writes the page.
bool oobShowReads(const parser::CmdObject& command);
// SPDM slots: show and get read the security page; an export has the
// controller make a signing request, an import or set writes the slot.
bool spdmReads(const parser::CmdObject& command);
// Snapdumps: a show and a get of stored snapdumps read; a get without an
// id or all has the controller take a new one.
bool snapdumpReads(const parser::CmdObject& command);
// NVMe error handling: the failed-device list and the repair status read;
// a start and a stop of a repair (a stop carries the show verb) change.
bool nvmeErrorReads(const parser::CmdObject& command);
// Diagnostic buffers: query, read and the trigger get read; register,
// release, unregister and the trigger set and delete change.
bool diagBufferReads(const parser::CmdObject& command);
// Expansion: the expansion information reads (it carries the add verb of
// the expansion itself), an expansion changes.
bool expansionShowReads(const parser::CmdObject& command);
// HBA VPD: the show reads the VPD page, the update writes it.
bool vpdShowReads(const parser::CmdObject& command);

} // namespace quovarn::readchecks
