#pragma once
// The PORT FACTS message and the switch test of controller discovery.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

constexpr std::uint8_t MPI2_FUNCTION_IOC_FACTS = 0x03;
constexpr std::uint8_t MPI2_FUNCTION_PORT_FACTS = 0x05;
// PORT FACTS port type of a managed PCIe switch.
constexpr std::uint8_t MPI2_PORTFACTS_PORTTYPE_SWITCH = 0x31;

#pragma pack(push, 1)
struct MPI2_PORT_FACTS_REQUEST {
    std::uint8_t Reserved1;
    std::uint8_t Reserved2;
    std::uint8_t ChainOffset;
    std::uint8_t Function;
    std::uint16_t Reserved3;
    std::uint8_t PortNumber;
    std::uint8_t MsgFlags;
    std::uint8_t VP_ID;
    std::uint8_t VF_ID;
    std::uint16_t Reserved4;
};

struct MPI2_PORT_FACTS_REPLY {
    std::uint8_t Reserved1;
    std::uint8_t Reserved2;
    std::uint8_t MsgLength;
    std::uint8_t Function;
    std::uint16_t Reserved3;
    std::uint8_t PortNumber;
    std::uint8_t MsgFlags;
    std::uint8_t VP_ID;
    std::uint8_t VF_ID;
    std::uint16_t Reserved4;
    std::uint16_t Reserved5;
    std::uint16_t IOCStatus;
    std::uint32_t IOCLogInfo;
    std::uint8_t Reserved6;
    std::uint8_t PortType;
    std::uint16_t Reserved7;
    std::uint16_t MaxPostedCmdBuffers;
    std::uint16_t Reserved8;
};
#pragma pack(pop)

static_assert(sizeof(MPI2_PORT_FACTS_REQUEST) == 12, "PORT FACTS request");
static_assert(offsetof(MPI2_PORT_FACTS_REQUEST, Function) == 3, "function");
static_assert(offsetof(MPI2_PORT_FACTS_REQUEST, PortNumber) == 6, "port number");
static_assert(sizeof(MPI2_PORT_FACTS_REPLY) == 28, "PORT FACTS reply");
static_assert(offsetof(MPI2_PORT_FACTS_REPLY, IOCStatus) == 14, "IOC status");
static_assert(offsetof(MPI2_PORT_FACTS_REPLY, IOCLogInfo) == 16, "IOC log info");
static_assert(offsetof(MPI2_PORT_FACTS_REPLY, PortType) == 21, "port type");
static_assert(offsetof(MPI2_PORT_FACTS_REPLY, MaxPostedCmdBuffers) == 24, "max posted command buffers");

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// PORT FACTS of port 0, the 28-byte reply copied whatever it holds. The
// answer counts only when the reply is whole: a PORT FACTS reply (its
// function) whose length (MsgLength) reaches the port type, with IOC
// status 0; otherwise the failure: the send's (HX_ERR_SHORT_ANSWER for a
// reply cut short), 0x4000 + the IOC status, or HX_ERR_DEVICE_READ for a
// reply of another function.
std::uint32_t GetPortFacts(std::uint32_t ctrlId, MPI2_PORT_FACTS_REPLY* reply);
// The same sent to an ioc number itself.
std::uint32_t GetPortFactsOfIoc(std::uint32_t ioc, MPI2_PORT_FACTS_REPLY* reply);
// Sets the flag to 1 when port 0 is a switch port; a PORT FACTS failure is
// logged and returned, and the flag then says nothing.
std::uint32_t isSwitchController(std::uint32_t ctrlId, std::uint8_t* isSwitch);
std::uint32_t isSwitchIoc(std::uint32_t ioc, std::uint8_t* isSwitch);

} // namespace quovarn::hadrix::HX_FLAVOUR
