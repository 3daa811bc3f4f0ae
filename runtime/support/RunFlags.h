#pragma once
// Run-wide flags of the command driver: false at process start and only
// ever set during the run, except the wording flag, which follows the
// controller whose command runs.

namespace quovarn {

extern bool helpMode;           // help words after the first argument: steers normalisation
extern bool allControllersFlag; // the command addresses every controller (/call)
extern bool downloadFlag;       // the verb is download
extern bool eraseFlag;          // the verb is erase
extern bool setGetFlag;         // the verb is set or get
extern bool krOnlyFlag;         // "KRONLY": Corvane controllers only, no library
extern bool busyFlag;           // a controller answered busy during numbering or detection
extern bool oemWording;         // the controller being served reported OEM code 3: alternative wording

} // namespace quovarn
