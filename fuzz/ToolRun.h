#pragma once
// The tool run again and again in this process on the bundled simulated
// machine, as the fuzz targets run it: the machine is loaded once and put
// back from memory before every run, the tool's process-wide state is
// returned to how a fresh process finds it, standard output is captured,
// and every file the run touches lies in one scratch directory.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ProcessState.h"

namespace quovarn::fuzz {

// The scratch directory of this process (made on first use, removed at
// exit): the current directory of every run, the simulated machine's
// "/var/log", and the only place where a run may touch files of the host.
const std::string& scratchDirectory();

// The scratch directory as the current one, and UTC as the time zone, for
// the object's life (the process's own are back afterwards).
class InScratch {
public:
    InScratch();

private:
    test::InDirectory in_;
    test::ScopedEnvironment utc_;
};

// A file of the scratch directory written whole, or removed.
void writeScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
void removeScratchFile(const std::string& name);
// Everything a run left in the scratch directory removed (its var/log
// stays, empty), so that the next input starts from the same directory.
void clearScratch();
std::vector<std::uint8_t> readScratchFile(const std::string& name);

// The bundled machine as it was loaded, put back (both sides, fresh clock).
void restoreMachine();

// The run-wide flags, output and debug-log settings and the processors'
// shared state back at the process's start (tests/support/ToolState.h).
void resetRunSettings();

// Everything the tool keeps for the length of a process, back at its start:
// the run-wide flags and output settings, controller management's lists,
// the command-processor statics and both library flavours (which then
// start again on their first request).
void resetTool();
// How often resetTool ran: what a target initialised before the count it
// saw then changed (a library provider, a controller id) is gone, and is
// made again (a whole command between two library inputs ends the library
// at its exit, and resetTool forgets the providers).
std::uint64_t toolResets();

struct ToolResult {
    int status = 0;
    std::string out; // standard output
};

// One command line (without the program name) through CtMain::main, with
// standard output captured and standard input at /dev/null. `prepare` runs
// after the machine is put back and before the tool starts (the fuzz
// targets install their answers there).
ToolResult runTool(const std::vector<std::string>& args, const std::function<void()>& prepare = {});

// The output of a J run must be one JSON text, whatever the machine
// answered; aborts (a finding) with the text on standard error otherwise.
void requireOneJsonText(const std::vector<std::string>& args, const std::string& out);

} // namespace quovarn::fuzz
