#pragma once
// The process entry: turns the argument vector into one command line, runs
// it through the command manager and decides the exit status.

namespace quovarn {

class CtMain {
public:
    static int main(int argc, char** argv);
};

// The exit status of a command's code: the shell keeps the low 8 bits, so a
// failure code whose low 8 bits are 0 (a library code such as 0x4100, a
// failed MPI reply) is answered with 255, the status of a failure without a
// code of its own; every other code is kept.
int exitStatusOf(int code);

// Guard on main's stack: once the run is over it releases what controller
// management registered (the supported PCI identities).
class CmdToolCleaner {
public:
    CmdToolCleaner() = default;
    virtual ~CmdToolCleaner();
    CmdToolCleaner(const CmdToolCleaner&) = delete;
    CmdToolCleaner& operator=(const CmdToolCleaner&) = delete;
};

} // namespace quovarn
