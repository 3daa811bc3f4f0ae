// The TOOLBOX tools of the HBA models beside the clean tool.

#include "simulator/hba/Ioc.h"
#include "simulator/hba/SecurityModels.h"

namespace quovarn::sim {

// Routes a toolbox request by its first byte to one of two tools, and the trace text by the same
// values, so a new tool needs a case in both switches.
void istwiTool(MpiRequest& req);          // Istwi.cpp
void certificateTool(MpiRequest& req);    // Certificates.cpp
std::string describeIstwi(const std::vector<uint8_t>& frame);
std::string describeCertificate(const std::vector<uint8_t>& frame);

namespace {
constexpr uint8_t kToolIstwi = 3;
constexpr uint8_t kToolCertificate = 9;
} // namespace

bool runToolboxTool(MpiRequest& req)
{
    // False leaves the request unanswered for the caller to handle.
    switch (req.field(0, 1)) {
    case kToolIstwi: istwiTool(req); return true;
    case kToolCertificate: certificateTool(req); return true;
    default: return false;
    }
}

std::string describeToolboxTool(const std::vector<uint8_t>& frame)
{
    // An empty frame counts as tool 0, which matches no case.
    switch (frame.empty() ? 0 : frame[0]) {
    case kToolIstwi: return describeIstwi(frame);
    case kToolCertificate: return describeCertificate(frame);
    default: return "";
    }
}

} // namespace quovarn::sim
