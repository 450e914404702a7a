// CProcessorInformation: the processor description of the CPUID instruction and GetSystemInfo,
// gathered once by the constructor. The system object makes one for each request.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "system/info/IProcessorInformation.h"

namespace kavu {
namespace win32 {

class CProcessorInformation : public CObject, public virtual IProcessorInformation {
public:
    // Where the constructor reads CPUID: the processor itself, or recorded answers in tests, which
    // show processors this machine is not.
    class ICpuid {
    public:
        virtual ~ICpuid() = default;
        // EAX, EBX, ECX and EDX of the leaf and sub-leaf, in that order.
        virtual void query(uint32_t leaf, uint32_t subLeaf, uint32_t registers[4]) const = 0;
    };

    // The executing processor, and the processor count of GetSystemInfo.
    CProcessorInformation();
    // Reads only the leaves the processor reports (so a processor without leaf 4 or with a
    // nonsensical highest leaf is never asked beyond it).
    CProcessorInformation(const ICpuid& cpuid, int processorCount);

    String getVendor() const override { return m_vendor; }
    String getBrand() const override { return m_brand; }
    int getStepping() const override { return m_stepping; }
    int getModel() const override { return m_model; }
    int getFamily() const override { return m_family; }
    int getProcessorType() const override { return m_processorType; }
    int getExtendedModel() const override { return m_extendedModel; }
    int getExtendedFamily() const override { return m_extendedFamily; }
    int getBrandIndex() const override { return m_brandIndex; }
    int getCacheLineSize() const override { return m_cacheLineSize; }
    int getCacheAssociativity() const override { return m_cacheAssociativity; }
    int getCacheSize() const override { return m_cacheSize; }
    int getProcessorCount() const override { return m_processorCount; }
    int getCoresPerPackage() const override { return m_coresPerPackage; }

private:
    void read(const ICpuid& cpuid);

    String m_vendor;
    String m_brand;
    int m_stepping = 0;
    int m_model = 0;
    int m_family = 0;
    int m_processorType = 0;
    int m_extendedModel = 0;
    int m_extendedFamily = 0;
    int m_brandIndex = 0;
    int m_cacheLineSize = 0;
    int m_cacheAssociativity = 0;
    int m_cacheSize = 0;
    int m_processorCount = 0;
    int m_coresPerPackage = 0;
};

}  // namespace win32
}  // namespace kavu
