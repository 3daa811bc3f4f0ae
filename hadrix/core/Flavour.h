#pragma once
// The library is compiled twice from the same sources: once as flavour IT
// (QUOVARN_HX_IT defined), once as flavour IR3 (QUOVARN_HX_IR3). Each build
// lives in a namespace of its own, quovarn::hadrix::it or ::ir3, so each has
// its own statics (system object, debug object, driver descriptor). What
// differs between the flavours is decided by the constants below, never by
// copied code.

#include <cstdint>

#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRequestCodes.h"

#if defined(QUOVARN_HX_IT) && !defined(QUOVARN_HX_IR3)
#define HX_FLAVOUR it
#elif defined(QUOVARN_HX_IR3) && !defined(QUOVARN_HX_IT)
#define HX_FLAVOUR ir3
#else
#error "compile the library with exactly one of QUOVARN_HX_IT and QUOVARN_HX_IR3"
#endif

namespace quovarn::hadrix::HX_FLAVOUR {

#if defined(QUOVARN_HX_IT)
inline constexpr bool kIsIT = true;
#else
inline constexpr bool kIsIT = false;
#endif

// The flavour's bit in the request table.
inline constexpr std::uint8_t kFlavourBit = kIsIT ? HX_FLAVOUR_IT : HX_FLAVOUR_IR3;
// Top byte of the flavour's controller ids.
inline constexpr std::uint32_t kCtrlTag = kIsIT ? HX_CTRL_TAG_IT : HX_CTRL_TAG_IR3;
// The entry's name, as its log lines give it.
inline constexpr const char* kEntryName = kIsIT ? "ProcessLibCommandIT" : "ProcessLibCommandIR3";
// The flavour's debug log and configuration file.
inline constexpr const char* kDebugFileName = kIsIT ? "hadrixdebugit.txt" : "hadrixdebugir-3.txt";
inline constexpr const char* kConfigFileName = kIsIT ? "hadrixconfit.ini" : "hadrixconf.ini";

} // namespace quovarn::hadrix::HX_FLAVOUR
