#pragma once
// Drive-security and platform-security records: the lock-key parameters
// (364 bytes, 0x01150100), the lock-key text (104 bytes, 0x01150500,
// 0x01150700, 0x01150800), the key id buffer (256 bytes), and the
// platform-security slot request (8), CSR exchange (1312) and certificate
// chain (4104).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrLockKeyParams {
    char securityKey[36];        // 0
    char passPhrase[72];         // 36
    char keyId[256];             // 108
};

struct KrLockKeyAuth {
    char key[104];               // 0: NUL-terminated, at most 103 characters
};

struct KrKeyIdBuffer {
    char text[256];              // NUL-terminated unless it fills the field
};

struct KrPsecSlotMgmtReq {
    uint8_t slotGroup;           // 0
    uint8_t slot;                // 1
    uint16_t action;             // 2: 1 invalidate
    uint8_t reserved4[4];        // 4
};

struct KrPsecCsrReqRes {
    uint8_t bytes[1312];
};

struct KrPsecCerChainReq {
    uint8_t bytes[4104];
};
#pragma pack(pop)

static_assert(sizeof(KrLockKeyParams) == 364, "lock-key parameters");
static_assert(offsetof(KrLockKeyParams, passPhrase) == 36 && offsetof(KrLockKeyParams, keyId) == 108, "fields");
static_assert(sizeof(KrLockKeyAuth) == 104, "lock-key text");
static_assert(sizeof(KrKeyIdBuffer) == 256, "key id buffer");
static_assert(sizeof(KrPsecSlotMgmtReq) == 8 && offsetof(KrPsecSlotMgmtReq, action) == 2, "slot request");
static_assert(sizeof(KrPsecCsrReqRes) == 1312, "CSR exchange");
static_assert(sizeof(KrPsecCerChainReq) == 4104, "certificate chain");
