/*
 * Wraps one DCMD in a request object, runs it through the controller and hands back the
 * controller's status; it also copies fixed-width text fields into terminated strings. The shorter
 * sendDcmd forwards to the longer one, so both take the same path to the controller.
 */
#include "cvfdata/CvfRequest.h"

#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

namespace quovarn {

int sendDcmd(::Controller* controller, uint32_t opcode, const Mailbox& mbox, void* buffer, uint32_t length)
{
    return sendDcmd(controller, opcode, mbox, buffer, length, CvfDpParams::kWholeBuffer, nullptr);
}

int sendDcmd(::Controller* controller, uint32_t opcode, const Mailbox& mbox, void* buffer, uint32_t length,
             uint32_t least, uint32_t* answered)
{
    // Cleared first, so that a call without a controller reports 0 bytes.
    if (answered != nullptr)
        *answered = 0;
    if (controller == nullptr)
        return -1;
    DcmdMbox box;
    std::memcpy(box.b, mbox.b, sizeof box.b);
    DcmdCvfDpParams request(opcode, box, buffer, length, 0, 0);
    request.setLeastAnswer(least);
    const int status = controller->execute(&request);
    if (answered != nullptr)
        *answered = request.getAnswered();
    return status;
}

void copyTextField(char* out, size_t outSize, const void* field, size_t fieldSize)
{
    if (out == nullptr || outSize == 0)
        return;
    const auto* src = static_cast<const char*>(field);
    size_t n = 0;
    // n + 1 keeps room for the terminator: with outSize 8 at most 7 characters are copied.
    while (n < fieldSize && n + 1 < outSize && src[n] != '\0')
        ++n;
    std::memcpy(out, src, n);
    out[n] = '\0';
}

} // namespace quovarn
