/*
 * Gives CProcessorInformation recorded CPUID answers in place of the processor's own and checks
 * the fields it derives from them. CRecordedCpuid looks up each query by leaf and subleaf and
 * notes it, so tests can also check which leaves were left alone and how many queries were made.
 * The logical processor count is passed in separately. The last test reads the machine it runs on.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/object/New.h"
#include "system/info/win32/CProcessorInformation.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// The order is fixed: brand() copies 16 bytes of text straight over the structure, and the
// recorded leaves are filled by position.
struct Registers {
    uint32_t eax, ebx, ecx, edx;
};

// Answers recorded leaves; any other leaf gets the answer of the highest standard leaf, as real
// processors do above their range. Remembers what was asked.
class CRecordedCpuid : public CProcessorInformation::ICpuid {
public:
    std::map<std::pair<uint32_t, uint32_t>, Registers> leaves;
    Registers beyond{};
    // Mutable because query() is const; only the leaf is kept, not the subleaf.
    mutable std::set<uint32_t> asked;
    mutable int queries = 0;

    void query(uint32_t leaf, uint32_t subLeaf, uint32_t r[4]) const override {
        asked.insert(leaf);
        ++queries;
        auto found = leaves.find({leaf, subLeaf});
        const Registers& answer = found != leaves.end() ? found->second : beyond;
        r[0] = answer.eax;
        r[1] = answer.ebx;
        r[2] = answer.ecx;
        r[3] = answer.edx;
    }

    // Leaf 0 gives the highest standard leaf in EAX and the name in the order EBX, EDX, ECX:
    // "Genu", "ineI", "ntel". The name must have at least 12 characters, so shorter ones are
    // padded with blanks.
    void vendor(uint32_t highest, const char* name) {
        Registers r{highest, 0, 0, 0};
        std::memcpy(&r.ebx, name, 4);
        std::memcpy(&r.edx, name + 4, 4);
        std::memcpy(&r.ecx, name + 8, 4);
        leaves[{0, 0}] = r;
    }

    // Spreads the text over leaves 0x80000002 to 0x80000004, 16 bytes each. It may have at most 48
    // characters; what it does not fill stays zero and ends the string.
    void brand(const char* text) {
        char buffer[48] = {};
        std::memcpy(buffer, text, std::strlen(text));
        for (uint32_t i = 0; i < 3; ++i) {
            Registers r;
            std::memcpy(&r, buffer + 16 * i, 16);
            leaves[{0x80000002u + i, 0}] = r;
        }
    }
};

// A recorded Core i7 (family 6, model 0x3A): the brand padded with leading blanks by the processor.
CRecordedCpuid ivyBridge() {
    CRecordedCpuid cpu;
    cpu.vendor(0x0D, "GenuineIntel");
    // EAX 0x000306A9 reads from the right as stepping 9, model 0xA, family 6, type 0, then
    // extended model 3 and extended family 0. The lowest byte of EBX is the brand index, 0.
    cpu.leaves[{1, 0}] = {0x000306A9, 0x05100800, 0x7FBAE3FF, 0xBFEBFBFF};
    // The top six bits of EAX are the cores per package less one: here 7, so 8 cores.
    cpu.leaves[{4, 0}] = {0x1C004121, 0x01C0003F, 0x0000003F, 0x00000000};
    cpu.leaves[{4, 1}] = {0x1C004122, 0x01C0003F, 0x0000003F, 0x00000000};
    cpu.leaves[{0x80000000u, 0}] = {0x80000008u, 0, 0, 0};
    cpu.brand("       Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz");
    // ECX 0x01006040 holds the line size in its low byte, 0x40 = 64, the associativity in bits 12
    // to 15, 6, and the size in the upper half, 0x0100 = 256 KB. The associativity is reported as
    // this code, not as a number of ways.
    cpu.leaves[{0x80000006u, 0}] = {0, 0, 0x01006040, 0};
    cpu.beyond = {0x00000007, 0x00000340, 0x00000340, 0x00000000};
    return cpu;
}

TEST(CProcessorInformationTest, RecordedProcessorFillsEveryField) {
    const CRecordedCpuid cpu = ivyBridge();
    P<IProcessorInformation> info = New<CProcessorInformation>(cpu, 8);
    EXPECT_EQ("GenuineIntel", narrow(info->getVendor()));
    EXPECT_EQ("Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz", narrow(info->getBrand()));
    EXPECT_EQ(9, info->getStepping());
    EXPECT_EQ(0xA, info->getModel());
    EXPECT_EQ(6, info->getFamily());
    EXPECT_EQ(0, info->getProcessorType());
    EXPECT_EQ(3, info->getExtendedModel());
    EXPECT_EQ(0, info->getExtendedFamily());
    EXPECT_EQ(0, info->getBrandIndex());
    EXPECT_EQ(64, info->getCacheLineSize());
    EXPECT_EQ(6, info->getCacheAssociativity());
    EXPECT_EQ(256, info->getCacheSize());
    EXPECT_EQ(8, info->getCoresPerPackage());
    // The operating system's count, not the 0x10 logical processors of CPUID leaf 1.
    EXPECT_EQ(8, info->getProcessorCount());
}

TEST(CProcessorInformationTest, OldProcessorWithoutLeafFourOrBrand) {
    CRecordedCpuid cpu;
    cpu.vendor(2, "AuthenticAMD");
    cpu.leaves[{1, 0}] = {0x00000F4A, 0x00000000, 0, 0};
    // The highest extended leaf lies below the brand leaves and the cache leaf, so neither may be
    // read.
    cpu.leaves[{0x80000000u, 0}] = {0x80000001u, 0, 0, 0};
    // Above its range it repeats leaf 2, whose EAX would read as a cache description.
    cpu.beyond = {0x665B5001, 0, 0, 0x007A7040};
    P<IProcessorInformation> info = New<CProcessorInformation>(cpu, 1);
    EXPECT_EQ("AuthenticAMD", narrow(info->getVendor()));
    EXPECT_EQ("", narrow(info->getBrand()));
    EXPECT_EQ(0xF, info->getFamily());
    EXPECT_EQ(4, info->getModel());
    EXPECT_EQ(0, info->getCacheLineSize());
    EXPECT_EQ(0, info->getCacheSize());
    // Leaf 4 lies above the highest standard leaf, 2. Had it been read, the top six bits of
    // 0x665B5001, which are 25, would have passed for 26 cores.
    EXPECT_EQ(0, info->getCoresPerPackage());
    EXPECT_EQ(0u, cpu.asked.count(4));
    EXPECT_EQ(0u, cpu.asked.count(0x80000006u));
}

TEST(CProcessorInformationTest, BrandWithoutCacheLeafAndCacheDescriptionOfZero) {
    CRecordedCpuid cpu = ivyBridge();
    // Just high enough for the three brand leaves. Leaf 0x80000006 is still recorded with its
    // values, so the zeros below show that the limit is respected.
    cpu.leaves[{0x80000000u, 0}] = {0x80000004u, 0, 0, 0};
    // The low five bits of EAX are the cache type, and 0 means that no cache is described. The
    // core count must then be 0, not 0 + 1.
    cpu.leaves[{4, 0}] = {0x00000000, 0, 0, 0};
    P<IProcessorInformation> info = New<CProcessorInformation>(cpu, 2);
    EXPECT_EQ("Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz", narrow(info->getBrand()));
    EXPECT_EQ(0, info->getCacheLineSize());
    EXPECT_EQ(0, info->getCacheAssociativity());
    EXPECT_EQ(0, info->getCacheSize());
    EXPECT_EQ(0, info->getCoresPerPackage());
}

// A virtual processor that reports every leaf as present and answers each with a cache description
// must still let the constructor finish after a few queries.
TEST(CProcessorInformationTest, AbsurdHighestLeavesEndAfterFewQueries) {
    CRecordedCpuid cpu;
    cpu.vendor(0xFFFFFFFFu, "VirtualCPU  ");
    cpu.leaves[{0x80000000u, 0}] = {0xFFFFFFFFu, 0, 0, 0};
    // The cache type in the low bits is 1 for every subleaf, so a loop that waits for type 0 would
    // not end. The top six bits are 0, which gives one core.
    cpu.beyond = {0x00000121, 0, 0, 0};
    P<IProcessorInformation> info = New<CProcessorInformation>(cpu, 4);
    EXPECT_EQ("VirtualCPU", narrow(info->getVendor().trim(' ')));
    EXPECT_LT(cpu.queries, 16);
    EXPECT_EQ(1, info->getCoresPerPackage());
}

TEST(CProcessorInformationTest, ThisMachineAgreesWithGetSystemInfo) {
    P<IProcessorInformation> info = New<CProcessorInformation>();
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    EXPECT_EQ(static_cast<int>(system.dwNumberOfProcessors), info->getProcessorCount());
    EXPECT_EQ(12, info->getVendor()->getLength());
    const std::string brand = narrow(info->getBrand());
    // A processor without the brand leaves gives an empty text, on which front() and back() must
    // not be called.
    if (!brand.empty()) {
        EXPECT_NE(' ', brand.front());
        EXPECT_NE(' ', brand.back());
    }
    EXPECT_GT(info->getFamily(), 0);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
