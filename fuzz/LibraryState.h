#pragma once
// Each library flavour back at its start (LibraryState.cpp, compiled once
// per flavour): threads stopped, driver node closed, controllers, event
// registrations and event mapping forgotten, so that its next request
// initialises it again as in a fresh process.

// readConfiguration: the flavour's configuration file of the current
// directory read into a fresh debug object, and one warning and one error
// logged as it says (the debug object is put back afterwards).
// stopThreads: the monitor threads of an initialised flavour stopped (the
// library target sends its requests from one thread only).
// forgetPageLengths: the page lengths every controller learned forgotten.
// readImage: an image as a flash request hands it to the flavour's first
// controller: the package taken apart and each component validated as a
// firmware or option ROM image (a lone image as both).

namespace quovarn::hadrix::it {
void resetLibraryState();
void readConfiguration();
void stopThreads();
void forgetPageLengths();
void readImage(const unsigned char* data, unsigned long size, unsigned char codeType);
}
namespace quovarn::hadrix::ir3 {
void resetLibraryState();
void readConfiguration();
void stopThreads();
void forgetPageLengths();
void readImage(const unsigned char* data, unsigned long size, unsigned char codeType);
}
