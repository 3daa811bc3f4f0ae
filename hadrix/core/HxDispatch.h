#pragma once
// The flavour's request handlers by type and code. Every pair the request
// table lists for the flavour has a slot, which the part of the library
// that serves the request fills from its registration function, called once
// from RegisterRequestHandlers.
//
// A handler gets the caller's whole record and returns the request's
// result; it runs with the controller's mutex held (every type but 0) and
// neither takes nor releases that mutex. It checks dataSize (0x800C)
// before pData (0x800B).

#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

using HXRequestHandler = std::uint32_t (*)(HX_LIB_REQUEST* lplcp);

class HXDispatchTable {
public:
    static constexpr std::uint8_t kTypes = 9; // request types 0 to 8

    // Every slot starts empty; the listed pairs of the flavour take handlers.
    HXDispatchTable();

    // The handler of a pair, or null when the flavour does not list it.
    HXRequestHandler handler(std::uint8_t cmdType, std::uint8_t cmd) const;
    // Whether the flavour's request table lists the pair.
    bool listed(std::uint8_t cmdType, std::uint8_t cmd) const;
    // Installs the handler of a listed pair and returns the one it
    // replaces; a pair the flavour does not list is a programming error
    // (std::logic_error), as the entry would never reach it.
    HXRequestHandler install(std::uint8_t cmdType, std::uint8_t cmd, HXRequestHandler handler);

private:
    HXRequestHandler handlers_[kTypes][256] = {};
    bool listed_[kTypes][256] = {};
};

// The flavour's table, filled by RegisterRequestHandlers on first use.
HXDispatchTable& HXDispatch();

// Calls the registration function of every part that serves requests.
void RegisterRequestHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
