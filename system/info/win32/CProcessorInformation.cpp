#include "system/info/win32/CProcessorInformation.h"

#include <windows.h>

#include <cpuid.h>

#include <cstring>

namespace kavu {
namespace win32 {

namespace {

const uint32_t kExtendedBase = 0x80000000u;

class CNativeCpuid : public CProcessorInformation::ICpuid {
public:
    void query(uint32_t leaf, uint32_t subLeaf, uint32_t registers[4]) const override {
        __cpuid_count(leaf, subLeaf, registers[0], registers[1], registers[2], registers[3]);
    }
};

int bits(uint32_t value, int first, int count) {
    return static_cast<int>((value >> first) & ((1u << count) - 1u));
}

int systemProcessorCount() {
    SYSTEM_INFO info;
    ZeroMemory(&info, sizeof(info));
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

}  // namespace

CProcessorInformation::CProcessorInformation() {
    read(CNativeCpuid());
    m_processorCount = systemProcessorCount();
}

CProcessorInformation::CProcessorInformation(const ICpuid& cpuid, int processorCount) {
    read(cpuid);
    m_processorCount = processorCount;
}

// Only the leaves that fill a field are executed; the others would change nothing, and skipping
// them keeps a processor that reports an absurd highest leaf from holding the constructor.
void CProcessorInformation::read(const ICpuid& cpuid) {
    uint32_t r[4] = {};
    cpuid.query(0, 0, r);
    const uint32_t highestStandard = r[0];
    char vendor[13] = {};
    std::memcpy(vendor, &r[1], 4);
    std::memcpy(vendor + 4, &r[3], 4);
    std::memcpy(vendor + 8, &r[2], 4);
    m_vendor = String::fromCodePage(vendor);

    if (highestStandard >= 1) {
        cpuid.query(1, 0, r);
        m_stepping = bits(r[0], 0, 4);
        m_model = bits(r[0], 4, 4);
        m_family = bits(r[0], 8, 4);
        m_processorType = bits(r[0], 12, 2);
        m_extendedModel = bits(r[0], 16, 4);
        m_extendedFamily = bits(r[0], 20, 8);
        m_brandIndex = bits(r[1], 0, 8);
        m_processorCount = bits(r[1], 16, 8);
    }

    cpuid.query(kExtendedBase, 0, r);
    const uint32_t highestExtended = r[0];
    char brand[64] = {};
    for (uint32_t leaf = kExtendedBase + 2; leaf <= kExtendedBase + 4 && leaf <= highestExtended; ++leaf) {
        cpuid.query(leaf, 0, r);
        std::memcpy(brand + 16 * (leaf - kExtendedBase - 2), r, 16);
    }
    if (highestExtended >= kExtendedBase + 6) {
        cpuid.query(kExtendedBase + 6, 0, r);
        m_cacheLineSize = bits(r[2], 0, 8);
        m_cacheAssociativity = bits(r[2], 12, 4);
        m_cacheSize = bits(r[2], 16, 16);
    }
    if (highestExtended >= kExtendedBase + 4)
        m_brand = String::fromCodePage(brand).trim(' ');

    // Leaf 4 exists only from that highest standard leaf on; on older processors its answer is
    // another leaf's. Its further sub-leaves describe other caches and change nothing here.
    if (highestStandard >= 4) {
        cpuid.query(4, 0, r);
        if (bits(r[0], 4, 4) != 0)
            m_coresPerPackage = static_cast<int>(r[0] >> 26) + 1;
    }
}

}  // namespace win32
}  // namespace kavu
