#pragma once
// The process entry: turns the argument vector into one command line, runs
// it through the command manager and decides the exit status.

namespace quovarn {

class CtMain {
public:
    static int main(int argc, char** argv);
};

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
