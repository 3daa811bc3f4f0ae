#pragma once
// The codes of the message table that the controller report prints with.

#include <cstdint>

namespace quovarn {

constexpr std::uint32_t kMsgText = 0x1;  // "%s"
constexpr std::uint32_t kMsgNewLine = 0x2;  // "\n"
constexpr std::uint32_t kMsgNumber = 0x3;  // "%d "
constexpr std::uint32_t kMsgRule = 0x0A;  // "================\n"
constexpr std::uint32_t kMsgAdapterHead = 0x12;  // "Adapter #%d\n\n"
constexpr std::uint32_t kMsgPad10 = 0x32;  // "%-10s"
constexpr std::uint32_t kMsgPad20 = 0x34;  // "%-20s"
constexpr std::uint32_t kMsgPad25 = 0x35;  // "%-25s"
constexpr std::uint32_t kMsgPlain = 0x36;  // "%-s"
constexpr std::uint32_t kMsgNoRm = 0x30022;
constexpr std::uint32_t kMsgNoAdapter = 0x30023;
constexpr std::uint32_t kMsgNoDiskGroups = 0x30024;
constexpr std::uint32_t kMsgFailedToGet = 0x35017;
constexpr std::uint32_t kMsgTermLogError = 0x36006;
constexpr std::uint32_t kMsgTermLogHead = 0x36007;
constexpr std::uint32_t kMsgNoProvider = 0x36016;

} // namespace quovarn
