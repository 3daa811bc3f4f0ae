#pragma once
// The process entry: turns the argument vector into one command line, runs
// it through the command manager and decides the exit status.

namespace quovarn {

class CtMain {
public:
    static int main(int argc, char** argv);
};

} // namespace quovarn
