#pragma once
// The fuzz targets' entries: each takes one input and runs it to the end
// (a finding aborts). The libFuzzer executables call them; the regression
// tests run the inputs kept beside them through the same entries.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quovarn::fuzz {

// One command of a fixed list run in process through CtMain on the bundled
// machine, with the machine answering from the input where it says so.
// Byte 0 picks the command, byte 1 its form (bit 0 J, bit 1 with the
// debug log, bit 2 the second controller of its kind); then the file of a
// command that reads one; the rest are answer records (Answers.h).
int runCommandInput(const std::uint8_t* data, std::size_t size);
// The same, with more to do before the tool starts (the corpus tool
// watches the answers).
int runCommandInput(const std::uint8_t* data, std::size_t size, const std::function<void()>& alsoPrepare);

// The command lines of the list, in the form byte 1 gives them.
std::vector<std::string> commandLine(std::uint8_t index, std::uint8_t form);
std::size_t commandCount();
// Whether the command reads a file: the input carries it (16-bit length
// and bytes after byte 1), the command names it by inputFileName().
bool commandReadsFile(std::uint8_t index);
const char* inputFileName();

// One file the tool reads: byte 0 picks the reader (FileTargets.cpp), the
// rest is the file.
int runFileInput(const std::uint8_t* data, std::size_t size);

// One of the library's readers, without the tool: byte 0 picks it
// (LibraryTargets.cpp), the rest are its parameters and answers.
int runLibraryInput(const std::uint8_t* data, std::size_t size);

// The entry of a target by its name ("command", "file", "library"); null
// for another name.
using Entry = int (*)(const std::uint8_t*, std::size_t);
Entry entryNamed(const std::string& name);

} // namespace quovarn::fuzz
