#pragma once
// Where the build put the binaries under test, and where the source tree
// is. The paths are compiled into one generated file of the build, never
// into the flags of every test source: a test compiles to the same object
// in every clone, so a compiler cache shares it between clones at other
// paths (CI's fresh clone among them).

namespace quovarn::test {

const char* quovarnBinary();
const char* simulatorBinary();
const char* parseBinary();
const char* machineGeneratorBinary();
const char* sourceDirectory();

} // namespace quovarn::test
