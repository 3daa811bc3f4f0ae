#pragma once
// Runs a piece of code in a child process whose standard input and output
// are a pseudo-terminal, answering each prompt it prints with one key.

#include <functional>
#include <string>

namespace quovarn::test {

struct PtyResult {
    std::string transcript; // everything the child printed on the terminal
    int exitStatus = -1;
    int prompts = 0;
};

PtyResult runOnPty(const std::function<int()>& child, const std::string& prompt, char key);

} // namespace quovarn::test
