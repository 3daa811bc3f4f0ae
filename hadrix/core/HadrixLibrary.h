#pragma once
// The library's doors, one per flavour: the tool's bridge hands a request
// record to the entry of the flavour that owns the controller and takes the
// returned result code as the request's answer. Both flavours are part of
// every binary. Beside the entry, each flavour answers what its debug log
// refused.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/HxLibRequest.h"

namespace quovarn::hadrix {

std::uint32_t ProcessLibCommandIT(HX_LIB_REQUEST* lplcp);
std::uint32_t ProcessLibCommandIR3(HX_LIB_REQUEST* lplcp);

// Why the flavour's debug log lost a line since the flavour was last
// initialised: HX_LOG_IS_LINK or HX_LOG_NOT_REGULAR when that stood at the
// log's name (the library never writes through either),
// HX_LOG_LINK_OF_OTHER_USER or HX_LOG_TOO_MANY_LINKS when the log's folder
// is reached through a symbolic link of another user than the one running
// the tool and root, or through more links than a walk follows,
// HX_LOG_WRITTEN when nothing was refused; the log's path then goes to
// path (cut to fit size). The library prints nothing: the tool says so.
constexpr std::uint8_t HX_LOG_WRITTEN = 0;
constexpr std::uint8_t HX_LOG_IS_LINK = 1;
constexpr std::uint8_t HX_LOG_NOT_REGULAR = 2;
constexpr std::uint8_t HX_LOG_LINK_OF_OTHER_USER = 3;
constexpr std::uint8_t HX_LOG_TOO_MANY_LINKS = 4;
std::uint8_t RefusedLogIT(char* path, std::size_t size);
std::uint8_t RefusedLogIR3(char* path, std::size_t size);

} // namespace quovarn::hadrix
