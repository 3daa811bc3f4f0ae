#include "hadrix/firmware/HxManPages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/firmware/HxBios.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

std::map<std::uint32_t, HX_MAN_SAVE_STATE>& states()
{
    static std::map<std::uint32_t, HX_MAN_SAVE_STATE> all;
    return all;
}

void put(HX_MAN_SAVE_STATE& s, const void* bytes, std::size_t n)
{
    std::memcpy(s.buffer.data() + s.used, bytes, n);
    s.used += n;
}

// The whole used part written to a new file of mode 0600, never through a
// link and only over a regular file: 0 written, 1 not opened, 2 short.
int writeSaveFile(const char* name, const std::uint8_t* data, std::size_t length)
{
    os::Platform& p = os::platform();
    const int fd = p.open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return 1;
    struct stat st;
    if (p.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        p.close(fd);
        return 1;
    }
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = p.write(fd, data + done, length - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool closed = p.close(fd) == 0;
    return done == length && closed ? 0 : 2;
}

} // namespace

HX_MAN_SAVE_STATE& ManSaveState(std::uint32_t ctrlId) { return states()[ctrlId]; }

void ClearManSaveState(std::uint32_t ctrlId)
{
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    s = HX_MAN_SAVE_STATE{};
}

std::uint32_t ReadManufacturingPage(std::uint32_t ctrlId, std::uint8_t pageNumber, std::uint32_t length,
                                    std::uint8_t action, std::vector<std::uint8_t>& buffer)
{
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, MPI2_CONFIG_PAGETYPE_MANUFACTURING_PAGE, 0, pageNumber, 0,
                                               length);
    const std::uint32_t rval = GetConfigPage(&icp, action);
    if (rval == HX_SUCCESS) {
        buffer.assign(length, 0);
        std::memcpy(buffer.data(), icp.pData.data(), std::min<std::size_t>(length, icp.pData.size()));
    }
    return rval;
}

std::uint32_t WriteManufacturingPage(std::uint32_t ctrlId, std::uint8_t pageNumber, std::uint32_t length,
                                     const std::uint8_t* buffer)
{
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, MPI2_CONFIG_PAGETYPE_MANUFACTURING_PAGE, 0, pageNumber, 0,
                                               length);
    std::uint32_t rval = HX_SUCCESS;
    if constexpr (kIsIT) {
        // The write goes out with the page's own header.
        rval = GetConfigPageSize(&icp);
        if (rval != HX_SUCCESS)
            return rval;
        icp.request.Header.PageLength = static_cast<std::uint8_t>(length / 4);
    }
    icp.dataLen = length;
    icp.pData.assign(buffer, buffer + length);
    return WriteConfigPage(&icp, MPI2_CONFIG_ACTION_WRITE_NVRAM);
}

std::uint32_t ComparePageData(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t length)
{
    for (std::uint32_t i = 0; i < length; ++i)
        if (first[i] != second[i]) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Mismatch at page length 0x%x", "ComparePageData", i);
            return 0;
        }
    return 1;
}

bool ConvertDec(const char* text, std::uint32_t* value)
{
    std::uint64_t v = 0;
    std::size_t digits = 0;
    for (; text[digits] != '\0'; ++digits) {
        // Decimal digits only: a record's numbers are written in decimal.
        const std::uint8_t d = HexDigitValue(text[digits]);
        if (d > 9)
            return false;
        v = v * 10 + d;
        if (v > 0xFFFFFFFFu) {
            HXDebugLog(HX_DBG_ERROR, "%s: Value Overwrapped", "ConvertDec");
            return false;
        }
    }
    if (digits == 0)
        return false;
    *value = static_cast<std::uint32_t>(v);
    return true;
}

void GenerateSaveFileName(std::uint32_t ctrlId)
{
    const char* f = "GenerateSaveFileName";
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    HXPage page(32, 0);
    if (GetManufacturingPage5(ctrlId, page) == HX_SUCCESS && page.size() >= 24) {
        std::uint64_t sas = 0;
        std::memcpy(&sas, page.data() + 16, sizeof sas);
        std::snprintf(s.fileName, sizeof s.fileName, "%08x%08x.dat", static_cast<unsigned>(sas >> 32),
                      static_cast<unsigned>(sas & 0x0FFFFFFF));
    } else {
        std::snprintf(s.fileName, sizeof s.fileName, "%s", HX_MAN_DUMMY_FILE);
        HXDebugLog(HX_DBG_ERROR, "%s: Cannot Determine SASADDRESS To Generate the filename to save Configuration.", f);
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: \tThe configuration will be saved to file : %s.", f, s.fileName);
}

std::uint32_t CompareManPageToSave(std::uint32_t ctrlId, std::uint8_t pageNumber)
{
    const char* f = "CompareManPageToSave";
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, MPI2_CONFIG_PAGETYPE_MANUFACTURING_PAGE, 0, pageNumber, 0, 0);
    std::uint32_t rval = GetConfigPageSize(&icp);
    const std::uint32_t length = icp.dataLen;
    if (rval != HX_SUCCESS || length == 0) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Returning without saving the Manpage pageNumber = 0x%x length = 0x%x rval = 0x%x",
                   f, pageNumber, length, rval);
        return 1;
    }
    std::vector<std::uint8_t> nvram, defaults;
    rval = ReadManufacturingPage(ctrlId, pageNumber, length, MPI2_CONFIG_ACTION_READ_NVRAM, nvram);
    if (rval != HX_SUCCESS)
        return rval;
    HXDebugDump(HX_DBG_MORE_DETAIL, "NVRAM Page", nvram.data(), length);
    rval = ReadManufacturingPage(ctrlId, pageNumber, length, MPI2_CONFIG_ACTION_READ_DEFAULT, defaults);
    if (rval != HX_SUCCESS)
        return rval;
    HXDebugDump(HX_DBG_MORE_DETAIL, "Default Page", defaults.data(), length);
    const std::uint32_t same = ComparePageData(nvram.data(), defaults.data(), length);
    HXDebugLog(HX_DBG_DETAIL, "%s: Man Page 0x%x in NVRAM and Default region are same = 0x%x", f, pageNumber, same);
    if (same)
        return 0;
    // Room for the record and the end tag with its NUL, checked before the
    // record is written: a page that does not fit fails the whole save.
    const std::size_t record = HX_MAN_RECORD_HEAD + length + HX_MAN_TAG;
    if (s.used + record + HX_MAN_TAG + 1 > s.buffer.size()) {
        HXDebugLog(HX_DBG_ERROR, "%s: Man Page 0x%x of 0x%x bytes does not fit the save buffer", f, pageNumber, length);
        s.overflow = true;
        return 0;
    }
    char digits[20];
    put(s, HX_MAN_PAGE_START_TAG, HX_MAN_TAG);
    std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(pageNumber));
    put(s, digits, 8);
    std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(length));
    put(s, digits, 8);
    put(s, nvram.data(), length);
    put(s, HX_MAN_PAGE_END_TAG, HX_MAN_TAG);
    return 0;
}

std::uint32_t SaveManPages(std::uint32_t ctrlId)
{
    const char* f = "SaveManPages";
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    s.fileName[0] = '\0';
    s.fileWritten = false;
    GenerateSaveFileName(ctrlId);
    s.used = 0;
    s.overflow = false;
    s.buffer.assign(HX_MAN_SAVE_BUFFER, 0x20);
    put(s, HX_MAN_START_TAG, HX_MAN_TAG);
    const std::uint8_t count = GetMaxManPageCount();
    for (std::uint32_t page = 0; page < count; ++page) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Getting 0x%x Man page information", f, page);
        CompareManPageToSave(ctrlId, static_cast<std::uint8_t>(page));
        HXDebugLog(HX_DBG_DETAIL, "%s: Finished getting 0x%x man page information", f, page);
    }
    if (s.overflow)
        return 0;
    put(s, HX_MAN_END_TAG, HX_MAN_TAG);
    s.buffer[s.used] = 0;
    const int written = writeSaveFile(s.fileName, s.buffer.data(), s.used);
    if (written == 2) {
        HXDebugLog(HX_DBG_ERROR, "%s: fwrite Failed to write", f);
        return 0;
    }
    if (written == 1)
        HXDebugLog(HX_DBG_WARNING, "%s: Cannot open the save file %s, errno = 0x%x", f, s.fileName, errno);
    s.fileWritten = written == 0;
    return 1;
}

std::uint32_t CheckIfPageExistsAndRestore(std::uint32_t ctrlId, const std::uint8_t* saved, std::uint8_t pageNumber,
                                          std::uint32_t savedLength)
{
    const char* f = "CheckIfPageExistsAndRestore";
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, MPI2_CONFIG_PAGETYPE_MANUFACTURING_PAGE, 0, pageNumber, 0, 0);
    const std::uint32_t rval = GetConfigPageSize(&icp);
    const std::uint32_t m = icp.dataLen;
    if (rval != HX_SUCCESS || m < 2) {
        HXDebugLog(HX_DBG_ERROR, "%s : Error for page %2d. Going for next page if any.", f, pageNumber);
        return 1;
    }
    std::vector<std::uint8_t> page;
    if (ReadManufacturingPage(ctrlId, pageNumber, m, MPI2_CONFIG_ACTION_READ_NVRAM, page) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s : Manufacturing page %2d Does not exist", f, pageNumber);
        return 1;
    }
    const std::uint32_t n = std::min(m, savedLength);
    std::memcpy(page.data(), saved, n);
    if (WriteManufacturingPage(ctrlId, pageNumber, n, page.data()) == HX_SUCCESS)
        HXDebugLog(HX_DBG_DETAIL, "%s : Manufacturing page %2d Restored", f, pageNumber);
    else
        HXDebugLog(HX_DBG_ERROR, "%s : Manufacturing page %2d Not Restored", f, pageNumber);
    return 1;
}

std::uint32_t RestoreManPages(std::uint32_t ctrlId)
{
    const char* f = "RestoreManPages";
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    if (!s.saved || !s.hasCopy || s.copy.size() <= HX_MAN_TAG) {
        HXDebugLog(HX_DBG_ERROR, "%s: Buffer To Restore Do Not Have Valid Restore File Tag ", f);
        return 0;
    }
    const std::vector<std::uint8_t>& b = s.copy;
    const std::size_t used = b.size();
    std::size_t pos = HX_MAN_TAG;
    while (pos + HX_MAN_TAG <= used) {
        if (std::memcmp(b.data() + pos, HX_MAN_END_TAG, HX_MAN_TAG) == 0) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Reached end of file buffer", f);
            break;
        }
        if (std::memcmp(b.data() + pos, HX_MAN_PAGE_START_TAG, HX_MAN_TAG) != 0) {
            ++pos;
            continue;
        }
        char number[9] = {}, length[9] = {};
        std::uint32_t pageNumber = 0, pageSize = 0;
        const bool whole = pos + HX_MAN_RECORD_HEAD <= used;
        if (whole) {
            std::memcpy(number, b.data() + pos + 8, 8);
            std::memcpy(length, b.data() + pos + 16, 8);
        }
        if (!whole || !ConvertDec(number, &pageNumber) || !ConvertDec(length, &pageSize)) {
            pos += 9;
            continue;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s : pgnum = 0x%x, pgsize = 0x%x", f, pageNumber, pageSize);
        const std::uint64_t data = pos + HX_MAN_RECORD_HEAD;
        const std::uint64_t end = data + pageSize;
        // The data and its end tag must lie inside the copy.
        if (end + HX_MAN_TAG <= used && pageNumber <= 0xFF &&
            std::memcmp(b.data() + end, HX_MAN_PAGE_END_TAG, HX_MAN_TAG) == 0)
            CheckIfPageExistsAndRestore(ctrlId, b.data() + data, static_cast<std::uint8_t>(pageNumber), pageSize);
        if (end + HX_MAN_TAG >= used)
            break;
        pos = static_cast<std::size_t>(end + HX_MAN_TAG);
    }
    s.copy.clear();
    s.hasCopy = false;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit", f);
    return 1;
}

std::uint32_t StoreOrRestoreConfigPage(std::uint32_t ctrlId, std::uint8_t step)
{
    const char* f = "StoreOrRestoreConfigPage";
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    std::uint32_t rval = 0;
    if (step == HX_MAN_STORE) {
        if (s.saved)
            return 0;
        if (SaveManPages(ctrlId) == 1) {
            s.copy.assign(s.buffer.begin(), s.buffer.begin() + static_cast<std::ptrdiff_t>(s.used));
            s.hasCopy = true;
            s.saved = true;
            rval = 1;
        } else {
            HXDebugLog(HX_DBG_ERROR, "%s: Saving Manufacturing Pages failed!", f);
        }
    } else if (step == HX_MAN_RESTORE) {
        if (!s.saved)
            return 0;
        HXDebugLog(HX_DBG_DETAIL, "%s: Restoring Manufacturing Pages.", f);
        if (RestoreManPages(ctrlId) == 1) {
            rval = 1;
            if constexpr (kIsIT) {
                HXDebugLog(HX_DBG_DETAIL, "%s: Restored Manufacturing Pages. Resetting Adapter...", f);
                HXOsSleepMs(20000);
            } else {
                HXDebugLog(HX_DBG_DETAIL, "%s: RestoreManPages: Manufacturing Pages Update Completed.", f);
            }
            if (ResetControllerFunc(ctrlId) != HX_SUCCESS)
                HXDebugLog(HX_DBG_ERROR, "%s: Adapter Reset Failed!", f);
            else
                HXDebugLog(HX_DBG_DETAIL, "%s: Adapter Successfully Reset.", f);
        } else {
            HXDebugLog(HX_DBG_ERROR, "%s: Restoring Manufacturing Pages failed!", f);
        }
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit, retVal = 0x%x", f, rval);
    return rval;
}

void DeleteManSaveFile(std::uint32_t ctrlId)
{
    const char* f = "FlashCtrlFirmware";
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    if (s.fileName[0] == '\0')
        return;
    HXDebugLog(HX_DBG_DETAIL, "%s: Deleting the file = %s", f, s.fileName);
    if (os::platform().unlink(s.fileName) == 0)
        HXDebugLog(HX_DBG_DETAIL, "%s: File deleted successfully", f);
    else
        HXDebugLog(HX_DBG_ERROR, "%s: unlink() failed, errno = 0x%x", f, errno);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
