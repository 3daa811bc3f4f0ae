#include "commands/dg/ExpandVdCp.h"

#include "commands/dg/DgCommon.h"
#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/RaidManager.h"
#include "model/Span.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"
#include "runtime/support/RunFlags.h"

#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 44;
constexpr int kNoFreeSegment = 13;

template <typename T>
json::TrivialType_T<T> value(T v)
{
    return json::TrivialType_T<T>(v);
}

// A block count of the VD's block size as a size text.
std::string blocksText(std::uint64_t blocks, std::uint16_t blockSize)
{
    return dg::kibText(blocksToKib(blocks, blockSize));
}

// The same for the two columns that show "-" for nothing.
std::string optionalText(std::uint64_t blocks, std::uint16_t blockSize)
{
    return blocks == 0 ? std::string("-") : blocksText(blocks, blockSize);
}

// a - b - c, never below 0.
std::uint64_t remainder(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0)
{
    return a > b + c ? a - b - c : 0;
}

std::uint16_t targetIdOf(VirtualDisk* vd)
{
    auto* id = dynamic_cast<VdId*>(vd->getId());
    return id != nullptr ? id->getTargetId() : 0;
}

} // namespace

struct ExpandVdCp::Run {
    const OptionQuery* query = nullptr;
    RaidManager* manager = nullptr;
    std::uint8_t vdCount = 0;
    bool all = false;
    bool failed = false;
    bool expandArray = false;
    int endCode = 0; // non-zero: the command ends with it
    std::uint64_t requested = 0;
    json::Array rows;
    json::Object row;
};

// What one span of a VD offers.
struct ExpandVdCp::SpanFacts {
    std::uint64_t arraySize = 0;   // A
    std::uint64_t minDrive = 0;    // M
    std::uint64_t withArray = 0;   // the capacity with array expansion, when A < M
    std::uint64_t vdSize = 0;
    std::uint16_t blockSize = 512;
};

CommandProcessor* ExpandVdCp::create(std::uint16_t kind) { return createForCorvane<ExpandVdCp>(kind); }

ArrayList<unsigned short>* ExpandVdCp::getTokenList() { return cpidTokenList(kCpid); }

void ExpandVdCp::deleteArrSpInfoList(ArrayList<ArraySpaceInfo*>* list)
{
    if (list == nullptr)
        return;
    for (std::uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

int ExpandVdCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ExpandVdCp::process");
    OptionQuery query(command->getOptionList());
    if (currentRaidManager == nullptr)
        currentRaidManager = RaidManager::getInstance(controller->getController());
    return vdpd::has(query, parser::TOKEN_SHOW) ? process_show(query) : process_expand(query);
}

int ExpandVdCp::reportResult(int code, std::string description)
{
    setError(code, dg::completeDescription(*this, code, description, "expansion operation succeeded",
                                           "expansion operation failed"));
    return code;
}

bool ExpandVdCp::open(Run& run, int* result)
{
    run.manager = currentRaidManager;
    Adapter* adapter = nullptr;
    bool supported = false;
    if (run.manager == nullptr || run.manager->getAdapter(&adapter) != 0 || adapter == nullptr ||
        adapter->isOCEwithNoDriveAdditionSupported(&supported) != 0 || !supported) {
        *result = reportResult(-1, "Online Capacity Expansion without adding drives is not supported");
        return false;
    }
    if (int status = run.manager->getVdCount(&run.vdCount); status != 0) {
        std::string text = getfwerrordescription(status);
        handleOuput(-1, text.empty() ? "Get VD Count Failed" : text);
        *result = -1;
        return false;
    }
    run.all = vdpd::value(*run.query, parser::TOKEN_OBJ_VD, 0) == vdpd::kAllObjects;
    return true;
}

void ExpandVdCp::forEachVd(Run& run, const std::function<void(VirtualDisk*, std::uint16_t)>& step)
{
    // A VD whose span ended the command ends the walk.
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (run.manager->getVdList(&vds) != 0 || vds == nullptr)
        return;
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        if (run.endCode != 0)
            return;
        if (vd == nullptr || !(run.all || isVdInUsrList(vd, *run.query)))
            continue;
        const std::uint16_t number = targetIdOf(vd);
        if (vd->isVolumeEPD() != 0) {
            if (!run.all)
                statusRow(run, number, "Invalid VD number");
            continue;
        }
        step(vd, number);
    }
}

void ExpandVdCp::notFoundRows(Run& run)
{
    if (run.all)
        return;
    for (int n = 0; n < run.query->getTokenCount(parser::TOKEN_OBJ_VD); ++n) {
        const int number = vdpd::value(*run.query, parser::TOKEN_OBJ_VD, n);
        if (number < 0 || number > 0xFF ||
            run.manager->isTargetIdAlreadyUsed(static_cast<std::uint8_t>(number), 0) != 1)
            statusRow(run, static_cast<std::uint16_t>(number), "Not Found");
    }
}

void ExpandVdCp::statusRow(Run& run, std::uint16_t number, const std::string& text)
{
    json::Object status;
    status["VD"] = value<long>(number);
    status["Status"] = value<std::string>(text);
    detailedStatus->Insert(json::UnknownElement(status));
    run.failed = true;
}

int ExpandVdCp::spanFacts(VirtualDisk* vd, Array* array, SpanFacts* facts)
{
    array->getSize(&facts->arraySize);
    array->getMinPdSize(&facts->minDrive);
    vd->getSize(&facts->vdSize);
    vd->getBlockSizeOfVd(&facts->blockSize);
    facts->withArray = 0;
    if (facts->arraySize >= facts->minDrive)
        return 0;
    std::uint8_t n = 0, prl = 0;
    vd->getNumDrivesPerSpan(&n);
    vd->getPrl(&prl);
    const std::uint64_t m = facts->minDrive;
    switch (prl) {
    case 0: facts->withArray = n * m; break;
    case 1: facts->withArray = n * m / 2; break;
    case 5: facts->withArray = n >= 1 ? (n - 1) * m : 0; break;
    case 6: facts->withArray = n >= 2 ? (n - 2) * m : 0; break;
    default: return -1;
    }
    return 0;
}

// ---- show expansion

int ExpandVdCp::process_show(const OptionQuery& query)
{
    Run run;
    run.query = &query;
    if (int result = 0; !open(run, &result))
        return result;
    if (run.all && run.vdCount == 0)
        return reportResult(0, "No VDs have been configured");
    forEachVd(run, [&](VirtualDisk* vd, std::uint16_t number) { showOne(run, vd, number); });
    if (run.endCode != 0)
        return run.endCode;
    notFoundRows(run);
    if (!run.rows.Empty()) {
        (*responseData)["EXPANSION INFORMATION"] = run.rows;
        (*responseData)["Legacy Message"] = value<std::string>(
            std::string("OCE - Online Capacity Expansion | WithArrExp - With Array Expansion \n VD=Virtual Drive") +
            (oemWording ? "/Logical Drive" : "") + " | NoArrExp - Without Array Expansion\n");
    }
    const std::string description = run.vdCount != 0 && run.rows.Empty() ? "No VDs have been configured" : "None";
    return run.failed ? reportResult(-1, "None") : reportResult(0, description);
}

void ExpandVdCp::showOne(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    json::Object info;
    vd->getVdInfo(&info);
    json::Object& row = run.row;
    row.Clear();
    row["VD"] = value<long>(number);
    row["Size"] = info.Find("Size") != info.End() ? info["Size"] : json::UnknownElement(value<std::string>("-"));
    for (const char* key : {"OCE", "NoArrExp", "WithArrExp", "Status"})
        row[key] = value<std::string>("-");
    std::uint8_t valid = 0;
    if (vd->isVdValidToStartRecon(&valid) != 0 || valid == 0) {
        row["OCE"] = value<std::string>("N");
        run.rows.Insert(json::UnknownElement(row));
        return;
    }
    ArrayList<Span*>* spans = nullptr;
    if (vd->getSpanList(&spans) != 0 || spans == nullptr)
        return;
    for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
        Array* array = nullptr;
        if (spans->get(s) == nullptr || spans->get(s)->getArray(&array) != 0 || array == nullptr)
            continue;
        std::uint64_t start = 0, blocks = 0;
        spans->get(s)->getStartBlock(&start);
        spans->get(s)->getNumBlocks(&blocks);
        ArrayList<ArraySpaceInfo*>* raw = nullptr;
        if (array->getFreeSpaceList(&raw) != 0)
            raw = nullptr;
        std::unique_ptr<ArrayList<ArraySpaceInfo*>, void (*)(ArrayList<ArraySpaceInfo*>*)> free(raw,
                                                                                              &deleteArrSpInfoList);
        const std::uint16_t count = free != nullptr ? free->getCount() : 0;
        bool after = false;
        for (std::uint16_t k = 0; k < count; ++k)
            after = after || free->get(k)->getStartBlock() >= start + blocks;
        after = count > 0 && (start == 0 || after);
        if (!after)
            row["OCE"] = value<std::string>("N");
        bool missing = true;
        if (array->isRecordMissing(&missing) != 0 || missing)
            continue;
        SpanFacts facts;
        if ((run.endCode = spanFacts(vd, array, &facts)) != 0)
            return;
        std::uint64_t first = 0, last = 0;
        if (count == 1) {
            if (array->getUsableSize(free->get(0), &last) != 0)
                continue;
            if (after) {
                row["OCE"] = value<std::string>("Y");
                row["NoArrExp"] = value<std::string>(optionalText(last, facts.blockSize));
            } else {
                first = last;
            }
        } else if (count > 1) {
            if (array->getUsableSize(free->get(0), &first) != 0 ||
                array->getUsableSize(free->get(static_cast<std::uint16_t>(count - 1)), &last) != 0)
                continue;
            row["OCE"] = value<std::string>("Y");
            row["NoArrExp"] = value<std::string>(optionalText(last, facts.blockSize));
        }
        if (facts.arraySize < facts.minDrive) {
            row["WithArrExp"] =
                value<std::string>(optionalText(remainder(facts.withArray, facts.vdSize, first), facts.blockSize));
            row["OCE"] = value<std::string>("Y");
        }
        run.rows.Insert(json::UnknownElement(row));
    }
}

// ---- expand

int ExpandVdCp::process_expand(const OptionQuery& query)
{
    Run run;
    run.query = &query;
    if (int result = 0; !open(run, &result))
        return result;
    if (run.vdCount == 0)
        return reportResult(-1, "Controller has no VD");
    const parser::KeyValue* size = query.getKeyValue(parser::TOKEN_SIZE, 0);
    const long long blocks = size != nullptr ? parser::getKeyValueLong(size) : 0;
    if (blocks <= 0)
        return reportResult(-1, "Online Capacity Expansion with size zero is not needed");
    run.requested = static_cast<std::uint64_t>(blocks);
    run.expandArray = vdpd::has(query, parser::TOKEN_EXPANDARRAY);
    forEachVd(run, [&](VirtualDisk* vd, std::uint16_t number) { expandOne(run, vd, number); });
    if (run.endCode != 0)
        return run.endCode;
    notFoundRows(run);
    // The rows come first and their legend after them, as in show expansion.
    if (!run.rows.Empty()) {
        (*responseData)["EXPANSION RESULT"] = run.rows;
        (*responseData)["Legacy Message"] = value<std::string>(
            "VD=Virtual Drive/Logical Drive | Size - Current VD size | FreSpc - Freespace available before "
            "expansion\nReqSize - Requested Size | %FreSpc - Requested expansion size in % of available free "
            "space\nAbsUsrSz - User size rounded to nearest % | NoArrExp - Without Array Expansion\n");
    } else if (oemWording) {
        (*responseData)["Legacy Message"] = value<std::string>("DG=Array|VD=Logical Drive|Size=Current LD size");
    }
    return reportResult(run.failed ? -1 : 0, "");
}

void ExpandVdCp::expandOne(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    json::Object info;
    vd->getVdInfo(&info);
    json::Object& row = run.row;
    row.Clear();
    row["VD"] = value<long>(number);
    row["Size"] = info.Find("Size") != info.End() ? info["Size"] : json::UnknownElement(value<std::string>("-"));
    for (const char* key : {"FreSpc", "ReqSize", "AbsUsrSz", "%FreSpc", "NewSize", "Status", "NoArrExp"})
        row[key] = value<std::string>("-");
    row["ReqSize"] = value<std::string>(dg::kibText(run.requested >> 1));
    std::uint8_t valid = 0;
    if (vd->isVdValidToStartRecon(&valid) != 0 || valid == 0) {
        statusRow(run, number, "Expansion not possible");
        return;
    }
    ArrayList<Span*>* spans = nullptr;
    if (vd->getSpanList(&spans) != 0 || spans == nullptr)
        return;
    for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
        Array* array = nullptr;
        if (spans->get(s) == nullptr || spans->get(s)->getArray(&array) != 0 || array == nullptr)
            continue;
        bool missing = true;
        if (int status = array->isRecordMissing(&missing); status != 0) {
            run.endCode = reportResult(status, "");
            return;
        }
        if (missing)
            continue;
        ArrayList<ArraySpaceInfo*>* raw = nullptr;
        const int listed = array->getFreeSpaceList(&raw);
        std::unique_ptr<ArrayList<ArraySpaceInfo*>, void (*)(ArrayList<ArraySpaceInfo*>*)> free(
            listed == 0 ? raw : nullptr, &deleteArrSpInfoList);
        if (listed == kNoFreeSegment && !run.expandArray) {
            statusRow(run, number, "OCE Not possible");
            return;
        }
        const std::uint16_t count = free != nullptr ? free->getCount() : 0;
        std::uint64_t first = 0, last = 0;
        if (count >= 2 && array->getUsableSize(free->get(0), &first) != 0)
            continue;
        if (count >= 1 && array->getUsableSize(free->get(static_cast<std::uint16_t>(count - 1)), &last) != 0)
            continue;
        SpanFacts facts;
        if ((run.endCode = spanFacts(vd, array, &facts)) != 0)
            return;
        if (count >= 1)
            row["NoArrExp"] = value<std::string>(blocksText(last, facts.blockSize));
        const std::uint64_t extra =
            facts.arraySize < facts.minDrive ? remainder(facts.withArray, facts.vdSize, first + last) : 0;
        std::uint64_t request = run.requested;
        // A block size below 512 bytes counts as 512.
        if (facts.blockSize >= 1024)
            request /= facts.blockSize / 512;
        if (request > last + extra) {
            statusRow(run, number, "Insufficient Space");
            return;
        }
        if (request > last && !run.expandArray) {
            statusRow(run, number, "Insufficient Space, expand array to get the additional space");
            return;
        }
        std::uint64_t available = last;
        if (run.expandArray) {
            if (array->expandToMinPdSize() != 0) {
                statusRow(run, number, "Array Expansion Failed");
                return;
            }
            available = last + extra;
        }
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (array->getPdList(&pds) != 0 || pds == nullptr || available == 0)
            return;
        std::uint8_t percent = static_cast<std::uint8_t>(request * 100 / available);
        if (percent <= 99 && request * 100 % available != 0)
            ++percent;
        std::uint8_t prl = 0;
        vd->getPrl(&prl);
        if (int status = vd->startRecons(prl, 0, pds, percent); status != 0) {
            std::string text = getfwerrordescription(status);
            statusRow(run, number, text.empty() ? "-" : text);
            return;
        }
        const std::uint64_t grown = percent * available / 100;
        const std::uint64_t newSize = grown + facts.vdSize;
        row["FreSpc"] = value<std::string>(blocksText(available, facts.blockSize));
        row["%FreSpc"] = value<long>(percent);
        row["AbsUsrSz"] = value<std::string>(blocksText(grown, facts.blockSize));
        row["NewSize"] = value<std::string>(dg::kibText(facts.blockSize == 0 || facts.blockSize == 512
                                                            ? newSize / 2
                                                            : facts.blockSize * (newSize / 1024)));
        run.rows.Insert(json::UnknownElement(row));
    }
}

} // namespace quovarn
