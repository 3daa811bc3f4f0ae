/*
 * Two groups of compile-time ids, unsigned short like the ids the processor registries take. The
 * numbers have gaps, so an id cannot be derived from its neighbour.
 */
#pragma once
// The token ids the driver itself reads (the grammar's numbering).

namespace quovarn::tok {

// Written out by hand: a renumbered grammar needs the same change here, or a comparison silently
// matches another token.
constexpr unsigned short kShow = 131, kAdd = 132, kDel = 133, kHelpMwcli = 135, kSuspend = 136, kFlush = 137,
                         kFlashErase = 140, kTransform = 142, kStart = 145, kStop = 146, kSet = 147, kGet = 148,
                         kResume = 149, kPause = 150, kDelete = 151, kCompare = 152, kDownload = 153,
                         kUnlock = 154, kApply = 157, kInsert = 158, kRestart = 160, kReset = 161,
                         kShutdown = 162, kImport = 163, kSplit = 169, kVerify = 170, kErase = 173,
                         kClear = 189, kExport = 799, kDb = 822;

constexpr unsigned short kAlphanumConstant = 222, kPageBrk = 223, kSilent = 224, kSetDbgLevel = 225,
                         kSetLogFileName = 226, kAppLogFile = 227, kNoLog = 228, kNewFile = 229, kAppend = 230,
                         kNumber = 233, kEqual = 290, kObjController = 305, kObjAll = 500, kPage = 552,
                         kLogFile = 758, kKrOnly = 764;

} // namespace quovarn::tok
