#pragma once
// The system commands' door to the in-house HBA library: its request
// record and the bridge of each library flavour (id type 15 IT, 16 IR3).
// No bridge is installed while the library is not part of the program, so
// no HBA is listed and the library versions are left out.

#include <cstddef>
#include <cstdint>

class ControllerId;

namespace quovarn {

#pragma pack(push, 1)
struct HX_LIB_REQUEST {
    std::uint8_t requestType;    // 0
    std::uint8_t requestCode;    // 1
    std::uint8_t reserved2[2];   // 2
    std::uint32_t ctrlId;        // 4: library controller id
    std::uint8_t reserved8[20];  // 8
    std::uint32_t dataSize;      // 28
    void* data;                  // 32
};
#pragma pack(pop)
static_assert(sizeof(HX_LIB_REQUEST) == 40, "library request size");
static_assert(offsetof(HX_LIB_REQUEST, ctrlId) == 4, "controller id offset");
static_assert(offsetof(HX_LIB_REQUEST, dataSize) == 28, "data size offset");
static_assert(offsetof(HX_LIB_REQUEST, data) == 32, "data pointer offset");

// Library requests the system commands send.
constexpr std::uint8_t kHxTypeLibrary = 0;
constexpr std::uint8_t kHxTypeController = 1;
constexpr std::uint8_t kHxGetLibVersion = 4;
constexpr std::uint8_t kHxGetLibVersionExt = 12;
constexpr std::uint8_t kHxGetCtrlInfo = 0;
constexpr std::uint8_t kHxGetPciInfo = 11;

class HadrixItDp {
public:
    virtual ~HadrixItDp() = default;
    // The bridge of a flavour, or null when that flavour is not available.
    static HadrixItDp* getInstance(std::uint32_t idType);
    // Makes bridge the one of the flavour (null removes it); not owned.
    static void install(std::uint32_t idType, HadrixItDp* bridge);

    virtual int processLibCommand(HX_LIB_REQUEST* request) = 0;
    // The library's own id of a discovered HBA.
    virtual std::uint32_t getHxCtrlId(const ::ControllerId* id) = 0;
    // Manufacturing configuration page 5 into buffer from its first byte.
    virtual int getManufacturingPage5(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t bytes) = 0;
};

// Sends one request of a type and code with its data buffer through the
// bridge; the library's result.
int sendLibRequest(HadrixItDp* bridge, std::uint8_t type, std::uint8_t code, std::uint32_t ctrlId, void* data,
                   std::uint32_t bytes);

} // namespace quovarn
