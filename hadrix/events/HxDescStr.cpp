/*
 * Turns the typed arguments of an event into its readable description. GenerateDescStr checks the
 * number of arguments with ArgCount, lets BuildValues convert them into texts and numbers in the
 * order the template wants, and has PrintTemplate put them into the template before the result is
 * cut to the caller's buffer. A mismatch in number or kind ends the work early and leaves that
 * buffer untouched. SetEventDescription stands apart and stores a finished text in an event
 * record. Nothing here keeps state between calls.
 */
#include "hadrix/events/HxDescStr.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/devices/HxStates.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kFunc = "GenerateDescStr";

// One value handed to a template: a text for %s, a number otherwise.
struct TemplateValue {
    // Selects which of the two other fields counts; the printer skips a conversion that asks for
    // the other one.
    bool isText;
    std::string text;
    std::uint64_t number;
};

TemplateValue Text(std::string text) { return {true, std::move(text), 0}; }
TemplateValue Number(std::uint64_t number) { return {false, {}, number}; }

// The templates print LBAs with "%lx": anything that does not fit in 32
// bits is shown as ffffffff.
TemplateValue Lba(std::uint64_t lba) { return Number(lba >= 0x100000000ull ? 0xFFFFFFFFull : lba); }

// Only the low 16 bits name the drive: 0x00030005 gives "LD 05". The two digits are a minimum, so
// 0x0123 gives "LD 123".
std::string LdText(std::uint32_t ldWord) {
    char text[16];
    std::snprintf(text, sizeof text, "LD %02x", static_cast<unsigned>(ldWord & 0xFFFFu));
    return text;
}

// The low half is the progress as a share of 65535, the high half the seconds. For 0x003C8000 that
// is 32768 and 60: 32768 * 10000 / 65535 is 5000, printed as "50.00%(60s)". The largest product,
// 65535 * 10000, still fits in 32 bits, and full progress gives exactly 100.00.
std::string ProgressText(std::uint32_t progressWord) {
    const std::uint32_t progress = progressWord & 0xFFFFu;
    const std::uint32_t seconds = progressWord >> 16;
    const std::uint32_t v = progress * 10000u / 65535u;
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u%%(%us)", v / 100u, v % 100u, seconds);
    return text;
}

// Every byte brings its own leading space, so 0x12 0x00 becomes " 12 00" and a template needs no
// space in front. The four-character buffer is exactly a space, two digits and the terminator. A
// count of 0 gives an empty text.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char one[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(one, sizeof one, " %02x", bytes[i]);
        text += one;
    }
    return text;
}

// Picks five bytes out of the block by fixed offsets. They are not printed in offset order: byte
// 23 comes before bytes 21 and 22.
std::string LdPropText(const KR_EVT_LD_PROP_BLOCK& block) {
    char text[64];
    std::snprintf(text, sizeof text, "[ID=%02x,cp=%02x,ap=%x,dc=%x,dbgi=%x]", block.bytes[0], block.bytes[23],
                  block.bytes[21], block.bytes[22], block.bytes[24]);
    return text;
}

// Prints a template with typed values. Only the conversions the table's
// texts use are known (%s, %c, %d, %i, %u, %x, %X with flags, width and
// h/l/ll); a conversion whose value is missing or of the other kind prints
// nothing, so a row whose template asks for more than its type gives can
// never read past the values.
std::string PrintTemplate(const char* tmpl, const std::vector<TemplateValue>& values) {
    std::string out;
    // Counts conversions, not values printed. A missing, mismatched or unknown conversion still
    // uses up its position, so the ones after it keep their own values. Only "%%" takes none.
    std::size_t next = 0;
    for (const char* p = tmpl; *p != '\0';) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (*p == '0' || *p == '-' || *p == '+' || *p == ' ' || *p == '#')
            flags += *p++;
        int width = 0;
        while (*p >= '0' && *p <= '9') {
            // Cut to 64 at every digit, which keeps the multiplication from overflowing however
            // many digits the template has, and keeps padding well inside the piece buffer. A
            // precision is not parsed: the dot would count as an unknown conversion.
            width = std::min(width * 10 + (*p - '0'), 64);
            ++p;
        }
        int longs = 0;
        while (*p == 'l' || *p == 'h' || *p == 'z') {
            // Only l has an effect, choosing 64 instead of 32 bits. The letters h and z are passed
            // over, so such values print as 32-bit numbers.
            if (*p == 'l')
                ++longs;
            ++p;
        }
        const char conv = *p;
        // The template ends in the middle of a conversion; stepping on would read past its
        // terminator.
        if (conv == '\0')
            break;
        ++p;
        const TemplateValue* value = next < values.size() ? &values[next] : nullptr;
        ++next;
        // The format is put together again from the parsed parts, so snprintf gets exactly one
        // conversion whose type is known to fit. For example "%08lx" becomes "%08llx", and the
        // value 0x1a2b prints as 00001a2b.
        const std::string head = "%" + flags + (width > 0 ? std::to_string(width) : std::string());
        // A single value is cut to 159 characters; snprintf terminates it in any case.
        char piece[160];
        piece[0] = '\0';
        switch (conv) {
        case 's':
            if (value != nullptr && value->isText)
                std::snprintf(piece, sizeof piece, (head + "s").c_str(), value->text.c_str());
            break;
        case 'd':
        case 'i':
            if (value != nullptr && !value->isText) {
                // Without l the low 32 bits are read as signed, so 0xFFFFFFFF prints as -1; with l
                // it prints as 4294967295. Both are widened to long long to match the "lld" below.
                const long long n = longs > 0 ? static_cast<long long>(static_cast<std::int64_t>(value->number))
                                              : static_cast<long long>(static_cast<std::int32_t>(value->number));
                std::snprintf(piece, sizeof piece, (head + "lld").c_str(), n);
            }
            break;
        case 'u':
        case 'x':
        case 'X':
            if (value != nullptr && !value->isText) {
                // Without l the upper half is dropped: 0x100000005 prints as 5 with "%x".
                const unsigned long long n = longs > 0 ? value->number : static_cast<std::uint32_t>(value->number);
                std::snprintf(piece, sizeof piece, (head + "ll" + conv).c_str(), n);
            }
            break;
        case 'c':
            if (value != nullptr && !value->isText)
                std::snprintf(piece, sizeof piece, (head + "c").c_str(), static_cast<int>(value->number & 0xFFu));
            break;
        default:
            break; // an unknown conversion prints nothing
        }
        out += piece;
    }
    return out;
}

// Argument count of each type the flavour formats; 0 for one it does not.
std::size_t ArgCount(std::uint32_t argType) {
    // Must stay in step with BuildValues, which reads its arguments by index without checking the
    // size. These are counts of arguments, not of template values: CDB_SENSE takes two and gives
    // three, PD_PATHINFO_TYPE takes three and gives one. A type with 0 never reaches BuildValues
    // in that flavour.
    switch (argType) {
    case KR_EVT_ARGS_CDB_SENSE: return 2;
    case KR_EVT_ARGS_PD_ONLY: return 1;
    case KR_EVT_ARGS_PD_LBA: return 2;
    case KR_EVT_ARGS_PD_STATE: return 3;
    case KR_EVT_ARGS_ENCL_ELEMENT: return 2;
    case KR_EVT_ARGS_PD_LBA_LBA: return 3;
    case KR_EVT_ARGS_PD_PATHINFO_TYPE: return 3;
    case KR_EVT_ARGS_PD_ADDRESS_TYPE: return kIsIT ? 2 : 0;
    case KR_EVT_ARGS_LD: return kIsIT ? 0 : 1;
    case KR_EVT_ARGS_LD_LBA_PD_LBA: return kIsIT ? 0 : 4;
    case KR_EVT_ARGS_LD_PROG: return kIsIT ? 0 : 2;
    case KR_EVT_ARGS_LD_STATE: return kIsIT ? 0 : 3;
    case KR_EVT_ARGS_PD_LBA_LD: return kIsIT ? 0 : 3;
    case KR_EVT_ARGS_PD_PROG: return kIsIT ? 0 : 2;
    case KR_EVT_ARGS_LD_PROP: return kIsIT ? 0 : 3;
    case KR_EVT_ARGS_PD_SPARE: return kIsIT ? 0 : 1;
    default: return 0;
    }
}

bool IsNumber(const HxDescArg& arg) {
    return arg.kind() == HxDescArg::Kind::Word || arg.kind() == HxDescArg::Kind::Wide;
}

// Keeps the low 32 bits of a wide argument. LBAs and SAS addresses use value() directly for that
// reason.
std::uint32_t Word(const HxDescArg& arg) { return static_cast<std::uint32_t>(arg.value()); }

// The template's values for a type, in the template's order; false when an
// argument is not of the kind the type takes.
bool BuildValues(std::uint32_t argType, const char* text, const std::vector<HxDescArg>& a,
                 std::vector<TemplateValue>& values) {
    // Every position that takes a number must have one.
    auto numbers = [&a](std::initializer_list<std::size_t> at) {
        // The positions must lie below the type's argument count, since a[i] is not checked.
        for (std::size_t i : at)
            if (!IsNumber(a[i]))
                return false;
        return true;
    };
    switch (argType) {
    case KR_EVT_ARGS_CDB_SENSE: {
        const KR_EVT_ARGS_CDB_SENSE_S* cs = a[1].cdbSense();
        if (!numbers({0}) || cs == nullptr)
            return false;
        // The lengths come with the event data and are limited to the arrays they describe, so a
        // length that is too large prints the whole array and no more.
        values = {Text(FormatPdAddressText(Word(a[0]))),
                  Text(HexBytes(cs->cdb, std::min<std::size_t>(cs->cdbLength, sizeof cs->cdb))),
                  Text(HexBytes(cs->sense, std::min<std::size_t>(cs->senseLength, sizeof cs->sense)))};
        return true;
    }
    case KR_EVT_ARGS_LD:
        if (!numbers({0}))
            return false;
        values = {Text(LdText(Word(a[0])))};
        return true;
    case KR_EVT_ARGS_LD_LBA_PD_LBA: // LD, drive, LD LBA, drive LBA
        if (!numbers({0, 1, 2, 3}))
            return false;
        // The template wants each LBA right after its drive, so the arguments are taken in the
        // order 0, 2, 1, 3.
        values = {Text(LdText(Word(a[0]))), Lba(a[2].value()), Text(FormatPdAddressText(Word(a[1]))),
                  Lba(a[3].value())};
        return true;
    case KR_EVT_ARGS_LD_PROG:
        if (!numbers({0, 1}))
            return false;
        values = {Text(LdText(Word(a[0]))), Text(ProgressText(Word(a[1])))};
        return true;
    case KR_EVT_ARGS_LD_STATE:
        if (!numbers({0, 1, 2}))
            return false;
        values = {Text(LdText(Word(a[0]))), Text(FormatLdStateText(Word(a[1]))), Text(FormatLdStateText(Word(a[2])))};
        return true;
    case KR_EVT_ARGS_PD_ONLY:
        if (!numbers({0}))
            return false;
        values = {Text(FormatPdAddressText(Word(a[0])))};
        return true;
    case KR_EVT_ARGS_PD_LBA:
        if (!numbers({0, 1}))
            return false;
        values = {Text(FormatPdAddressText(Word(a[0]))), Lba(a[1].value())};
        return true;
    case KR_EVT_ARGS_PD_LBA_LD: // drive, LBA, LD
        if (!numbers({0, 1, 2}))
            return false;
        values = {Text(FormatPdAddressText(Word(a[0]))), Lba(a[1].value()), Text(LdText(Word(a[2])))};
        return true;
    case KR_EVT_ARGS_PD_PROG:
        if (!numbers({0, 1}))
            return false;
        values = {Text(FormatPdAddressText(Word(a[0]))), Text(ProgressText(Word(a[1])))};
        return true;
    case KR_EVT_ARGS_PD_STATE:
        if (!numbers({0, 1, 2}))
            return false;
        values = {Text(FormatPdAddressText(Word(a[0]))), Text(FormatPdStateText(Word(a[1]))),
                  Text(FormatPdStateText(Word(a[2])))};
        return true;
    case KR_EVT_ARGS_LD_PROP: { // LD, first block, second block: the template shows the second first
        const KR_EVT_LD_PROP_BLOCK* first = a[1].ldProp();
        const KR_EVT_LD_PROP_BLOCK* second = a[2].ldProp();
        if (!numbers({0}) || first == nullptr || second == nullptr)
            return false;
        values = {Text(LdText(Word(a[0]))), Text(LdPropText(*second)), Text(LdPropText(*first))};
        return true;
    }
    case KR_EVT_ARGS_PD_SPARE:
        if (!numbers({0}))
            return false;
        // The second value is a fixed text and not an argument, so the type has one argument but
        // fills two conversions.
        values = {Text(FormatPdAddressText(Word(a[0]))), Text("global")};
        return true;
    case KR_EVT_ARGS_ENCL_ELEMENT: {
        if (!numbers({0, 1}))
            return false;
        char hex[24];
        // The first value is made hexadecimal here, so 18 becomes "12" and the template prints it
        // with %s. The second stays a number and the template chooses its format.
        std::snprintf(hex, sizeof hex, "%x", Word(a[0]));
        values = {Text(hex), Number(a[1].value())};
        return true;
    }
    case KR_EVT_ARGS_PD_LBA_LBA:
        if (!numbers({0, 1, 2}))
            return false;
        values = {Text(FormatPdAddressText(Word(a[0]))), Lba(a[1].value()), Lba(a[2].value())};
        return true;
    case KR_EVT_ARGS_PD_ADDRESS_TYPE: {
        const KR_EVT_ARGS_PD_ADDRESS* addr = a[1].pdAddress();
        if (!numbers({0}) || addr == nullptr)
            return false;
        char info[96];
        std::snprintf(info, sizeof info, "EnclPd: %02x, ScsiType: %x, SasAddr: %" PRIx64 ",%" PRIx64,
                      static_cast<unsigned>(addr->enclDeviceId), static_cast<unsigned>(addr->scsiDevType),
                      addr->sasAddr[0], addr->sasAddr[1]);
        const std::string pd = FormatPdAddressText(Word(a[0]));
        HXDebugLog(HX_DBG_DETAIL, "%s: KR_EVT_ARGS_PD_ADDRESS: str %s, strPd %s, evtDesc %s strPdAddr %s", kFunc, "",
                   pd.c_str(), text, info);
        values = {Text(pd), Text(info)};
        return true;
    }
    case KR_EVT_ARGS_PD_PATHINFO_TYPE: { // drive, path index, SAS address
        if (!numbers({0, 1, 2}))
            return false;
        const std::string pd = FormatPdAddressText(Word(a[0]));
        // Sixteen hexadecimal digits and the terminator fit. The address goes through all 64 bits,
        // unlike the path index, which is read as a signed 32-bit number.
        char sas[24];
        std::snprintf(sas, sizeof sas, "%" PRIx64, a[2].value());
        char path[96];
        std::snprintf(path, sizeof path, "Path: %d (PD: %s SasAddr: %s)", static_cast<std::int32_t>(Word(a[1])),
                      pd.c_str(), sas);
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: KR_EVT_ARGS_PD_PATHINFO: str %s, strPd %s, evtDesc %s strPath %s strSasAddr %s",
                       kFunc, "", pd.c_str(), text, path, sas);
        else
            HXDebugLog(HX_DBG_DETAIL, "KR_EVT_ARGS_PD: str %s, strPd %s, evtDesc %s strPath %s strSasAddr %s\n", "",
                       pd.c_str(), text, path, sas);
        // All three arguments end up in one text, so the template has a single %s for them.
        values = {Text(path)};
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void GenerateDescStr(char* out, std::size_t outSize, std::uint32_t argType, const char* text,
                     std::initializer_list<HxDescArg> args) {
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: GenerateDescStr : Entry argType = %d", kFunc, static_cast<int>(argType));
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "GenerateDescStr : Entry argType = %d\n", static_cast<int>(argType));
    // An outSize of 0 has to be refused here, because the size minus one further down would wrap
    // round to a huge number.
    if (out == nullptr || outSize == 0 || text == nullptr)
        return;
    const std::size_t count = ArgCount(argType);
    // Covers both a type the flavour does not format and a wrong number of arguments. The buffer
    // keeps its old content, so the caller should set it before the call.
    if (count == 0 || args.size() != count)
        return;
    // Copied because an initializer_list has no access by index.
    const std::vector<HxDescArg> a(args);
    std::vector<TemplateValue> values;
    if (!BuildValues(argType, text, a, values))
        return;
    const std::string desc = PrintTemplate(text, values);
    // Leaves room for the terminator: with outSize 8, a description of 20 characters is cut to 7.
    const std::size_t n = std::min(desc.size(), outSize - 1);
    std::memcpy(out, desc.data(), n);
    out[n] = '\0';
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s : Exit str:[%s]", kFunc, out);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "GenerateDescStr : Exit str = %s\n", out);
}

void SetEventDescription(KR_EVT_DETAIL& record, const char* text) {
    // Clears the whole field first, so nothing of an earlier, longer text remains and a null text
    // gives an empty description. The text must not point into this same field, as it would be
    // wiped before the copy.
    std::memset(record.description, 0, sizeof record.description);
    if (text == nullptr)
        return;
    // Reads no further than the limit, even if the text has no terminator within it. The copy adds
    // none either: the zero at the end comes from the clearing above, which needs the limit to be
    // smaller than the field.
    const std::size_t n = strnlen(text, KR_EVT_DESC_MAX_CHARS);
    std::memcpy(record.description, text, n);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
