#pragma once
// Every managed controller is one object of a class derived from Controller.
// Controller::execute is the single door through which a firmware request
// reaches the hardware.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "runtime/os/List.h"
#include "transport/controller/Detection.h"
#include "transport/wire/PciInfoBlock.h"

class DataProvider;
class DpParams;

// A fixed-capacity list of controller type codes, most general first.
class ControllerTypeList {
public:
    explicit ControllerTypeList(uint16_t capacity)
        : capacity_(capacity), codes_(new uint16_t[capacity]())
    {
    }
    ControllerTypeList(const ControllerTypeList&) = delete;
    ControllerTypeList& operator=(const ControllerTypeList&) = delete;

    // Does nothing when the list is full.
    void add(uint16_t code)
    {
        if (count_ < capacity_)
            codes_[count_++] = code;
    }
    // 255 past the count.
    uint16_t get(uint16_t index) const { return index < count_ ? codes_[index] : 255; }
    bool contains(uint16_t code) const
    {
        for (uint16_t i = 0; i < count_; ++i)
            if (codes_[i] == code)
                return true;
        return false;
    }
    uint16_t getCount() const { return count_; }
    uint16_t getCapacity() const { return capacity_; }

private:
    uint16_t capacity_;
    uint16_t count_ = 0;
    std::unique_ptr<uint16_t[]> codes_;
};

// Id types.
enum ControllerIdType : uint32_t {
    CTRL_ID_HWR_NODE = 0,
    CTRL_ID_SWR_NODE = 1,
    CTRL_ID_HX_IT = 15,
    CTRL_ID_HX_IR3 = 16,
};

constexpr uint8_t kCtrlNotNumbered = 255;

// Id types as bits of a set (1 << type), and the set of every one.
constexpr uint32_t idTypeBit(uint32_t type) { return uint32_t(1) << type; }
constexpr uint32_t kEveryIdType =
    idTypeBit(CTRL_ID_HWR_NODE) | idTypeBit(CTRL_ID_SWR_NODE) | idTypeBit(CTRL_ID_HX_IT) | idTypeBit(CTRL_ID_HX_IR3);

class ControllerId {
public:
    virtual ~ControllerId() = default;

    uint8_t getCtrlNum() const { return ctrlNum_; }
    void setCtrlNum(uint8_t n) { ctrlNum_ = n; }
    uint32_t getType() const { return type_; }
    void setType(uint8_t type) { type_ = type; }

    // A controller that was found but could not be brought up keeps its id,
    // and so its number: the code it failed with (a firmware status, or the
    // library's code), 0 when it is usable.
    void setInitFailure(uint32_t code) { initFailure_ = code; }
    virtual uint32_t getInitFailure() const { return initFailure_; }
    // Why it could not be brought up, when the code alone does not say it
    // (no firmware or library answer stands behind it); empty otherwise.
    void setInitFailureReason(std::string reason) { initFailureReason_ = std::move(reason); }
    const std::string& getInitFailureReason() const { return initFailureReason_; }
    // The OS error (errno) behind a library code it failed with; 0 when
    // none stands behind it.
    void setInitFailureErrno(int osError) { initFailureErrno_ = osError; }
    int getInitFailureErrno() const { return initFailureErrno_; }

    // Discovery could not learn everything its number depends on: the
    // number may name another controller than in a run in which nothing
    // fails. subject names what could not be learnt ("ioc 1"), reason says
    // why; both empty when the number is certain. A doubt set so may reach
    // any controller: the number may name one of every id type.
    void setNumberDoubt(std::string subject, std::string reason)
    {
        doubtSubject_ = std::move(subject);
        doubtReason_ = std::move(reason);
        mayName_ = kEveryIdType;
    }
    // A doubt discovery worked out over every place the devices it could
    // not settle may take: joined to any the number has (each reason once),
    // with the id types of the controllers the number may name in a run in
    // which nothing fails added to those it may name already.
    void addNumberDoubt(const std::string& subject, const std::string& reason, uint32_t mayName);
    bool isNumberInDoubt() const { return !doubtSubject_.empty(); }
    // The id types (bit 1 << type) of the controllers a number in doubt may
    // name in a run in which nothing fails; every type when that is not
    // known.
    uint32_t getMayName() const { return mayName_ != 0 ? mayName_ : kEveryIdType; }
    // Discovery could not settle what the device itself is or where it
    // belongs (an HBA no flavour identified, one of the IT adapter type
    // that may be a switch, a controller of unknown PCI place): reason says
    // why, subject names it. Empty for a device whose place is settled,
    // whatever other devices do to its number.
    void setUnsettled(std::string subject, std::string reason)
    {
        unsettledSubject_ = std::move(subject);
        unsettledReason_ = std::move(reason);
    }
    bool isUnsettled() const { return !unsettledSubject_.empty(); }
    const std::string& getUnsettledSubject() const { return unsettledSubject_; }
    const std::string& getUnsettledReason() const { return unsettledReason_; }
    // Where discovery found the controller, for the debug log ("SCSI host
    // 3", "ioc 2"); empty when it does not say.
    virtual std::string whereFound() const { return {}; }
    const std::string& getDoubtSubject() const { return doubtSubject_; }
    const std::string& getDoubtReason() const { return doubtReason_; }

protected:
    ControllerId() = default;

private:
    uint8_t ctrlNum_ = kCtrlNotNumbered;
    uint32_t type_ = 0;
    uint32_t initFailure_ = 0;
    int initFailureErrno_ = 0;
    std::string initFailureReason_;
    std::string doubtSubject_;
    std::string doubtReason_;
    uint32_t mayName_ = 0;
    std::string unsettledSubject_;
    std::string unsettledReason_;
};

// Why a controller could not be brought up when a request to it failed in
// the OS, no firmware status standing behind it: "the <request> request
// failed: <the OS error's text> (errno N)".
std::string osRequestFailure(const char* request, int osError);
// Whether a request's status is no firmware status (which is one byte):
// the request failed before the firmware answered (-1, 0xFFFF as the data
// provider passes it on).
inline bool isOsFailureStatus(int status) { return status < 0 || status > 0xFF; }

class Controller {
public:
    static constexpr uint16_t kTypeCode = 0;

    virtual uint16_t getTypeCode() const { return kTypeCode; }
    virtual const ControllerTypeList& getTypeList() const { return typeList_; }
    virtual const char* getName() const = 0;
    virtual ControllerId* getControllerId() const { return id_; }
    virtual void release() { delete this; }
    virtual uint8_t getCtrlNumOffset() const = 0;
    virtual std::string getVendor() const = 0;
    virtual ~Controller();

    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    int execute(DpParams* request);
    void addDataProvider(DataProvider* provider) { providers_.add(provider); }
    int getPciInfo(uint8_t* out112);
    void addTypeCode(uint16_t code) { typeList_.add(code); }

    static uint8_t getBaseCtrlNum() { return 0; }
    static uint16_t detectType(CddpData* data);
    static void registerDetectMethod(const Detector& detector);

    // The HBA road's detector data provider for an id of type 15 or 16
    // (null for others); the HBA manager plugs it in. Without it an HBA's
    // PCI block cannot be had.
    using HbaDetectorDataProviderFor = ControllerDetectorDataProvider* (*)(ControllerId* id);
    static void setHbaDetectorDataProvider(HbaDetectorDataProviderFor providerFor);

protected:
    explicit Controller(ControllerId* id);

private:
    ControllerTypeList typeList_;
    ControllerId* id_;
    ArrayList<DataProvider*> providers_;
    cvfwire::PciInfoBlock pciInfo_{};
};

// The three aspects: maker, protocol and RAID capability.
class OemController : public virtual Controller {
public:
    static constexpr uint16_t kTypeCode = 1;
    uint16_t getTypeCode() const override { return kTypeCode; }
    virtual uint16_t matchType(const ControllerTypeList& types) const = 0;

protected:
    explicit OemController(ControllerId* id) : Controller(id) { addTypeCode(kTypeCode); }
};

class ProtocolController : public virtual Controller {
public:
    static constexpr uint16_t kTypeCode = 2;
    uint16_t getTypeCode() const override { return kTypeCode; }

protected:
    explicit ProtocolController(ControllerId* id) : Controller(id) { addTypeCode(kTypeCode); }
};

class SasController : public ProtocolController {
public:
    static constexpr uint16_t kTypeCode = 5;
    uint16_t getTypeCode() const override { return kTypeCode; }

protected:
    explicit SasController(ControllerId* id) : Controller(id), ProtocolController(id)
    {
        addTypeCode(kTypeCode);
    }
};

class RaidBaseController : public virtual Controller {
public:
    static constexpr uint16_t kTypeCode = 10;
    uint16_t getTypeCode() const override { return kTypeCode; }

protected:
    explicit RaidBaseController(ControllerId* id) : Controller(id) { addTypeCode(kTypeCode); }
};

class HwrController : public RaidBaseController {
public:
    static constexpr uint16_t kTypeCode = 11;
    uint16_t getTypeCode() const override { return kTypeCode; }

protected:
    explicit HwrController(ControllerId* id) : Controller(id), RaidBaseController(id)
    {
        addTypeCode(kTypeCode);
    }
};

class CtVendorDeviceId;

// The maker's RAID controllers.
class QtxController : public OemController {
public:
    static constexpr uint16_t kTypeCode = 4;
    uint16_t getTypeCode() const override { return kTypeCode; }
    static uint16_t detectType(CddpData* data);
    static void registerDetectMethod(const Detector& detector);

protected:
    explicit QtxController(ControllerId* id) : Controller(id), OemController(id)
    {
        addTypeCode(kTypeCode);
    }
};

class QtxSasHwrController : public QtxController, public SasController, public HwrController {
public:
    static constexpr uint16_t kTypeCode = 7;
    explicit QtxSasHwrController(ControllerId* id);

    uint16_t getTypeCode() const override { return kTypeCode; }
    const char* getName() const override;
    uint8_t getCtrlNumOffset() const override { return 0; }
    std::string getVendor() const override { return "QTX"; }
    uint16_t matchType(const ControllerTypeList& types) const override;

    static Controller* create(ControllerId* id);
    static ArrayList<CtVendorDeviceId*>* getVendorDeviceIds();
    static uint16_t detectType(CddpData* data);
    static void registerDetectMethod(const Detector& detector);
};

// HBAs reached through the in-house library.
class HxItController : public OemController {
public:
    static constexpr uint16_t kTypeCode = 15;
    explicit HxItController(ControllerId* id);

    uint16_t getTypeCode() const override { return kTypeCode; }
    const char* getName() const override;
    uint8_t getCtrlNumOffset() const override { return 0; }
    std::string getVendor() const override { return "QTX"; }
    uint16_t matchType(const ControllerTypeList&) const override { return 0; }

    static Controller* create(ControllerId* id);
    static uint16_t detectType(CddpData* data);
    static void registerDetectMethod(const Detector& detector);
};

class ITSasHwrController : public HxItController, public SasController, public HwrController {
public:
    static constexpr uint16_t kTypeCode = 15;
    explicit ITSasHwrController(ControllerId* id);

    uint16_t getTypeCode() const override { return kTypeCode; }
    const char* getName() const override;
    uint8_t getCtrlNumOffset() const override { return 0; }
    std::string getVendor() const override { return "QTX"; }
    uint16_t matchType(const ControllerTypeList& types) const override;

    static Controller* create(ControllerId* id);
    static ArrayList<CtVendorDeviceId*>* getVendorDeviceIds();
    static uint16_t detectType(CddpData* data);
    static void registerDetectMethod(const Detector& detector);
};

// Opcodes the software-RAID driver does not serve: answered 2 at once.
bool isSwrUnsupportedDcmd(uint32_t opcode);
constexpr int kSwrUnsupportedResult = 2;
