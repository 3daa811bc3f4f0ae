#pragma once
// The drive-information fields the drive rows and the detailed drive output
// read, set by name from a drive of the machine description, and the SMART
// information record built from the drive's "smartInfoFields".

#include "simulator/machine/Machine.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {

// Writes the named display fields of the drive into its 512-byte record.
void applyDriveDisplayFields(Record& record, const Drive& drive);
// The 32-byte SMART information record: the drive's "smartInfo" hex, then
// the fields of its "smartInfoFields" by name.
Record driveSmartInfo(const Drive& drive);

} // namespace quovarn::sim
