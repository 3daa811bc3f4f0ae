#include "commands/vdset/VdOpFrame.h"

#include "commands/vdpd/VdPdCommon.h"
#include "commands/vdset/VdSetWords.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/TokenIds.h"
#include "runtime/messages/Messages.h"

namespace quovarn {

namespace tk = parser;

RaidManager* VdOpFrameCp::openManager(CpController* controller, const std::string& noManager,
                                      const std::string& failed, bool statusAsCode)
{
    RaidManager* manager = controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr) {
        handleOuput(-1, noManager);
        return nullptr;
    }
    Adapter* adapter = nullptr;
    if (int s = manager->getAdapter(&adapter); s != 0 || adapter == nullptr) {
        const std::string text = getfwerrordescription(s);
        handleOuput(statusAsCode ? s : -1, text.empty() ? failed : text);
        return nullptr;
    }
    return manager;
}

bool VdOpFrameCp::selectObjects(CpController* controller, const parser::OptionQuery& q, const std::string& verb,
                                std::uint8_t vdCount, const std::string& noList, Frame& f)
{
    if (const int list = validateVDorEPDList(controller, q, verb, &f.isVd, &f.all); list != 0) {
        f.nothingConfigured = list == kNothingConfigured;
        return false;
    }
    f.count = f.all ? vdCount : q.getTokenCount(f.isVd ? tk::TOKEN_OBJ_VD : tk::TOKEN_OBJ_EPD);
    if (currentRaidManager->getVdList(&f.vds) != 0 || f.vds == nullptr) {
        handleOuput(-1, noList);
        return false;
    }
    currentRaidManager->sortVdList(f.vds);
    // The firmware's count may exceed the list: nothing is read past it.
    if (f.all && f.count > f.vds->getCount())
        f.count = f.vds->getCount();
    return true;
}

VirtualDisk* VdOpFrameCp::chooseObject(const parser::OptionQuery& q, Frame& f, int i, const std::string& invalidNumber)
{
    f.row = json::Object();
    if (f.all) {
        f.number = vdset::targetOf(f.vds->get(static_cast<std::uint16_t>(i)));
    } else {
        f.number = static_cast<std::uint8_t>(vdpd::value(q, f.isVd ? tk::TOKEN_OBJ_VD : tk::TOKEN_OBJ_EPD, i));
        if (currentRaidManager->isTargetIdAlreadyUsed(f.number, 0) == 0) {
            const std::string operation = f.operation;
            f.operation.clear();
            fail(f, -1, invalidNumber);
            f.operation = operation;
            return nullptr;
        }
    }
    VirtualDisk* vd = nullptr;
    for (std::uint16_t k = 0; k < f.vds->getCount() && vd == nullptr; ++k)
        if (vdset::targetOf(f.vds->get(k)) == f.number)
            vd = f.vds->get(k);
    if (vd == nullptr)
        return nullptr;
    if (validateIsVDorEPD(vd, f.isVd, "", f.all, f.number, false) == -1) {
        if (!f.all)
            f.failed = true;
        return nullptr;
    }
    return vd;
}

void VdOpFrameCp::fail(Frame& f, int code, const std::string& text)
{
    f.description = text;
    crtDtldStatusForLdOp(f.number, f.operation, code, text, f.row, f.isVd, false);
    detailedStatus->Insert(json::UnknownElement(f.row));
    f.failed = true;
    f.description.clear();
}

void VdOpFrameCp::succeed(Frame& f)
{
    crtDtldStatusForLdOp(f.number, f.operation, 0, "", f.row, f.isVd, false);
    detailedStatus->Insert(json::UnknownElement(f.row));
}

bool VdOpFrameCp::failedCall(Frame& f, int status, const std::string& fallback, int rowCode)
{
    f.note(status);
    if (status == 0)
        return false;
    const std::string text = getfwerrordescription(status);
    fail(f, rowCode != 0 ? rowCode : status, text.empty() ? fallback : text);
    return true;
}

void VdOpFrameCp::legendOnFailure(const Frame& f)
{
    if (f.failed && Resource::getInstance()->getPersonality() == 3)
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(getLegend());
}

} // namespace quovarn
