// AdapterDataCvf: drive security (the lock key, its pass phrase and key
// id, the escrow key, the key management server variants, the security
// state bits) and platform security (certificate signing request,
// certificate chain, slot invalidation, security page 0).
//
// Keys, pass phrases and key ids are user texts handed to the firmware:
// a text longer than its field is refused with nothing sent (a cut key
// would lock the drives with another key), every buffer that held one is
// wiped once it is sent, and none reaches a log.

#include <cstring>
#include <vector>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrConfigPage.h"
#include "cvfdata/records/KrSecurity.h"
#include "model/ModelDebug.h"
#include "runtime/support/SecureWipe.h"

namespace quovarn {

namespace {

// Sends the drive-security and platform-security commands and answers state questions from fixed
// byte and bit positions in the controller information. Key texts take one path: a zeroed record
// on the stack, putText for the text, sendDcmd, then a wipe. sendLockKey serves the create
// variants; sendKeyText serves rekey, verify and escrow. A text that does not fit gives -1,
// otherwise the status of the command is passed on.
constexpr uint32_t kOpLockKeyCreate = 0x01150100;
constexpr uint32_t kOpSuggestedKey = 0x01150200;
constexpr uint32_t kOpKeyIdGet = 0x01150301;
constexpr uint32_t kOpKeyIdSet = 0x01150302;
constexpr uint32_t kOpLockKeyVerify = 0x01150500;
constexpr uint32_t kOpLockKeyRekey = 0x01150700;
constexpr uint32_t kOpLockKeyEscrow = 0x01150800;
constexpr uint32_t kOpLockKeyDestroy = 0x01150900;
constexpr uint32_t kOpPsecCsr = 0x01300100;
constexpr uint32_t kOpPsecChain = 0x01300200;
constexpr uint32_t kOpPsecSlot = 0x01300300;
constexpr uint8_t kExtTypeSecurity = 0x1F;

// A plain memset on a buffer that is not read again may be removed by the optimiser, so buffers
// with key material are cleared through secureWipe.
void wipe(void* p, size_t n) { secureWipe(p, n); }

// Copies text into a zeroed field of width bytes; it may fill the field
// with no terminator when fill is true, else it must leave room for one.
// False (nothing copied) for a text that does not fit.
bool putText(char* field, size_t width, const char* text, bool fill)
{
    // A null text counts as success and leaves the field zero, which createLockKeyUseEKMS and
    // RekeyLockKeyinEKMS depend on.
    if (text == nullptr)
        return true;
    const size_t n = std::strlen(text);
    // In a 256-byte field, 256 characters pass with fill and 255 without.
    if (n > (fill ? width : width - 1))
        return false;
    // No terminator is copied. It comes from the zeroes already in the field, so the record must
    // be zeroed beforehand.
    std::memcpy(field, text, n);
    return true;
}

Mailbox keyIdMailbox(uint8_t selector)
{
    Mailbox m;
    m.u16(0, 0xFFFF);
    m.b[2] = selector;
    return m;
}

// The text of a 256-byte buffer: up to its first NUL, at most 256 characters.
std::string bufferText(const KrKeyIdBuffer& b)
{
    size_t n = 0;
    // The bound is tested before the byte: a text that fills the buffer has no NUL, and strlen
    // would run past the end.
    while (n < sizeof b.text && b.text[n] != '\0')
        ++n;
    return std::string(b.text, n);
}

} // namespace

// ---- keys

int AdapterDataCvf::getKeyID(std::string* keyId, uint8_t selector)
{
    KrKeyIdBuffer buffer{};
    int status = sendDcmd(getController(), kOpKeyIdGet, keyIdMailbox(selector), &buffer, sizeof buffer);
    if (status == 0 && keyId != nullptr) {
        *keyId = bufferText(buffer);
        modelDebug(3, "Exiting AdapterDataCvf::getKeyID retCode = %d", status);
    }
    wipe(&buffer, sizeof buffer);
    return status;
}

int AdapterDataCvf::setKeyID(const char* keyId)
{
    KrKeyIdBuffer buffer{};
    // A text that is too long returns before anything was copied, so there is nothing to wipe on
    // this path.
    if (!putText(buffer.text, sizeof buffer.text, keyId, true))
        return -1;
    int status = sendDcmd(getController(), kOpKeyIdSet, keyIdMailbox(0), &buffer, sizeof buffer);
    wipe(&buffer, sizeof buffer);
    modelDebug(3, "Exiting AdapterDataCvf::setKeyID retCode = %d", status);
    return status;
}

int AdapterDataCvf::sendLockKey(const char* securityKey, const char* passPhrase, const char* keyId, uint8_t mode)
{
    KrLockKeyParams params{};
    // Stays -1 unless the three texts fit. The && chain stops at the first that does not, and no
    // command goes out.
    int status = -1;
    if (putText(params.securityKey, sizeof params.securityKey, securityKey, true) &&
        putText(params.passPhrase, sizeof params.passPhrase, passPhrase, true) &&
        putText(params.keyId, sizeof params.keyId, keyId, true)) {
        Mailbox m;
        m.b[0] = mode;
        status = sendDcmd(getController(), kOpLockKeyCreate, m, &params, sizeof params);
    }
    // Must stay outside the if: when the pass phrase is too long, the security key has already
    // been copied into params.
    wipe(&params, sizeof params);
    return status;
}

int AdapterDataCvf::createLockKey(const char* securityKey, const char* passPhrase, const char* keyId,
                                  uint8_t volatileKey, uint32_t mode)
{
    modelDebug(3, "Entering AdapterDataCvf::createLockKey");
    // volatileKey lands in bit 5 above the mode: 1 with mode 2 gives 1 * 32 | 2 = 34. A mode above
    // 31 would run into that bit, and the cast keeps the low 8 bits.
    return sendLockKey(securityKey, passPhrase, keyId, static_cast<uint8_t>(volatileKey * 32u | mode));
}

int AdapterDataCvf::createLockKeyUseEKMS(uint32_t mode)
{
    modelDebug(3, "Entering AdapterDataCvf::createLockKeyUseEKMS");
    // Null texts leave the three fields zero, so the mode byte is all that this request adds.
    return sendLockKey(nullptr, nullptr, nullptr, static_cast<uint8_t>(mode));
}

// The opcode tells the three uses apart. Unlike in sendLockKey, the key must leave room for a
// terminator, so one that fills its field exactly is refused.
int AdapterDataCvf::sendKeyText(uint32_t opcode, const char* key, uint8_t mode)
{
    KrLockKeyAuth auth{};
    int status = -1;
    if (putText(auth.key, sizeof auth.key, key, false)) {
        Mailbox m;
        m.b[0] = mode;
        status = sendDcmd(getController(), opcode, m, &auth, sizeof auth);
    }
    wipe(&auth, sizeof auth);
    return status;
}

int AdapterDataCvf::rekeyLock(const char* oldSecurityKey)
{
    // A null key would go out as a zeroed record, which is what RekeyLockKeyinEKMS sends under the
    // same opcode. Refusing it keeps a forgotten key from turning into that request.
    if (oldSecurityKey == nullptr)
        return -1;
    return sendKeyText(kOpLockKeyRekey, oldSecurityKey, 0);
}

int AdapterDataCvf::RekeyLockKeyinEKMS() { return sendKeyText(kOpLockKeyRekey, nullptr, 0); }

int AdapterDataCvf::verifyLockKey(const char* securityKey, uint32_t mode)
{
    if (securityKey == nullptr)
        return -1;
    return sendKeyText(kOpLockKeyVerify, securityKey, static_cast<uint8_t>(mode));
}

int AdapterDataCvf::lockKeyFromEscrow(const char* securityKey)
{
    if (securityKey == nullptr)
        return -1;
    return sendKeyText(kOpLockKeyEscrow, securityKey, 0);
}

int AdapterDataCvf::destroyLockKey() { return sendDcmd(getController(), kOpLockKeyDestroy, Mailbox(), nullptr, 0); }

int AdapterDataCvf::getSuggestedSecurityKey(std::string* key)
{
    KrKeyIdBuffer buffer{};
    int status = sendDcmd(getController(), kOpSuggestedKey, Mailbox(), &buffer, sizeof buffer);
    if (status == 0 && key != nullptr)
        *key = bufferText(buffer);
    // Wiped whatever the status. The copy placed in *key is left to the caller.
    wipe(&buffer, sizeof buffer);
    return status;
}

// ---- security state

int AdapterDataCvf::isSecurityEnabled(bool* v) { return queryBit("isSecurityEnabled", 1507, 2, v); }
int AdapterDataCvf::isEKMSupported(bool* v) { return queryBit("isEKMSupported", 1507, 5, v); }
// Bits 1 and 2 of byte 1528 are also read by isPassPhraseError, so a change of position has to be
// made there too.
int AdapterDataCvf::isLockKeyAssigned(bool* v) { return queryBit("isLockKeyAssigned", 1528, 1, v); }
int AdapterDataCvf::isLockKeyFailed(bool* v) { return queryBit("isLockKeyFailed", 1528, 2, v); }

int AdapterDataCvf::isPassPhraseError(bool* v)
{
    int status = getCtlrInfo();
    // True when the bit behind isLockKeyAssigned is clear or the one behind isLockKeyFailed is
    // set; false needs the first set and the second clear. After a failed load *v is not written.
    if (status == 0)
        *v = !infoBit(1528, 1) || infoBit(1528, 2);
    return status;
}

int AdapterDataCvf::islockKeyRebootRequired(bool* v)
{
    // Dropping the cached controller information makes this bit come from a new read. The pointer
    // is cleared at once, since a stale one could be used or freed again.
    delete[] ctrlInfo_;
    ctrlInfo_ = nullptr;
    return queryBit("islockKeyRebootRequired", 1528, 6, v);
}

int AdapterDataCvf::getlockKeyBinding(uint8_t* v) { return queryField("getlockKeyBinding", 1930, v); }
int AdapterDataCvf::isSecurityKeyMismatch(uint32_t* v) { return queryBit("isSecurityKeyMismatch", 2001, 0, v); }

int AdapterDataCvf::isSecurityOnJBODSupported(uint32_t* v)
{
    int status = queryBit("isSecurityOnJBODSupported", 2026, 2, v);
    modelDebug(3, "Exiting AdapterDataCvf::isSecurityOnJBODSupported retCode = %d", status);
    return status;
}

// A failed load gives 0, the same as a clear bit; the next two methods do likewise.
int AdapterDataCvf::isEncryptAlgorithmAES() { return getCtlrInfo() == 0 && infoBit(2044, 2) ? 1 : 0; }
int AdapterDataCvf::isEncryptedMfcSupported() { return getCtlrInfo() == 0 && infoBit(2044, 3) ? 1 : 0; }

int AdapterDataCvf::isPlatformSecSupported()
{
    const int v = getCtlrInfo() == 0 && infoBit(2123, 6) ? 1 : 0;
    modelDebug(3, "Exiting AdapterDataCvf::isPlatformSecSupported val=%d", v);
    return v;
}

int AdapterDataCvf::isCtrlInCertProvMode()
{
    // Unlike isPlatformSecSupported, this answers 1 when the information cannot be loaded. The ||
    // also keeps infoBit from being reached after a failed load.
    const int v = getCtlrInfo() != 0 || infoBit(2381, 1) ? 1 : 0;
    modelDebug(3, "Exiting AdapterDataCvf::isCtrlInCertProvMode certProv=%d", v);
    return v;
}

// ---- platform security

int AdapterDataCvf::setInvalidateSlot(const KrPsecSlotMgmtReq& request)
{
    // A local copy is sent, so the transfer cannot alter the caller's const request.
    KrPsecSlotMgmtReq copy = request;
    return sendDcmd(getController(), kOpPsecSlot, Mailbox(), &copy, sizeof copy);
}

int AdapterDataCvf::exportCSR(KrPsecCsrReqRes* request)
{
    if (request == nullptr)
        return -1;
    // The caller's record is itself the transfer buffer, so it has to stay valid and writable
    // during the call.
    return sendDcmd(getController(), kOpPsecCsr, Mailbox(), request, sizeof *request);
}

int AdapterDataCvf::importCSR(const KrPsecCerChainReq* chain)
{
    if (chain == nullptr)
        return -1;
    // The chain is const, so its bytes are copied; the vector keeps that copy off the stack and
    // frees it on return.
    std::vector<uint8_t> copy(reinterpret_cast<const uint8_t*>(chain),
                              reinterpret_cast<const uint8_t*>(chain) + sizeof *chain);
    return sendDcmd(getController(), kOpPsecChain, Mailbox(), copy.data(), static_cast<uint32_t>(copy.size()));
}

int AdapterDataCvf::getSecurityPage0(uint8_t slotGroup, uint8_t slot, int length, uint8_t* page)
{
    modelDebug(3, "Entering AdapterDataCvf::getSecurityPage0 slotgroup=%d slot=%d", slotGroup, slot);
    if (page == nullptr || length < 0)
        return -1;
    KrSasConfigPageHead head{};
    head.action = kConfigActionReadNvram;
    // The length goes out in 4-byte units: 1024 bytes become 256.
    head.extPageLength = static_cast<uint16_t>(length / 4);
    head.extPageType = kExtTypeSecurity;
    head.pageNumber = 0;
    head.pageType = kConfigPageTypeExtended;
    // The slot sits in bits 8 to 15 and the slot group in bits 0 to 7: slot 2 in group 1 gives
    // 0x10000201.
    head.pageAddress = 0x10000000u | static_cast<uint32_t>(slot) << 8 | slotGroup;
    // Head and page travel in one buffer, the page part zeroed behind the head.
    std::vector<uint8_t> record(sizeof head + static_cast<size_t>(length), 0);
    std::memcpy(record.data(), &head, sizeof head);
    int status = sendDcmd(getController(), kExtConfigPageOpcode, Mailbox(), record.data(),
                          static_cast<uint32_t>(record.size()));
    // The head is skipped on the way out. The caller's page must have room for length bytes, and a
    // failure leaves it unchanged.
    if (status == 0)
        std::memcpy(page, record.data() + sizeof head, static_cast<size_t>(length));
    modelDebug(3, "Exiting AdapterDataCvf::getSecurityPage0 with retCode %d", status);
    return status;
}

} // namespace quovarn
