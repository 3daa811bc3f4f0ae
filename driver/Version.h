#pragma once
// The program's fixed version text, shown as "CLI Version".

namespace quovarn {

constexpr const char* kCliVersionText = "001.0001.0000.0000 December 16, 2026";
constexpr int kCliReleaseYear = 2026;

} // namespace quovarn
