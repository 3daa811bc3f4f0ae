#pragma once
// Each library flavour back at its start (LibraryState.cpp, compiled once
// per flavour): threads stopped, driver node closed, controllers, event
// registrations and event mapping forgotten, so that its next request
// initialises it again as in a fresh process.

namespace quovarn::hadrix::it {
void resetLibraryState();
}
namespace quovarn::hadrix::ir3 {
void resetLibraryState();
}
