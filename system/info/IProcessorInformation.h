// IProcessorInformation: what the processor tells of itself (CPUID) and how many processors the
// operating system runs. The system object hands one out, and the hardware identifier reads it.
#pragma once

#include "core/object/IBase.h"
#include "core/text/String.h"

namespace kavu {

// The order of these operations is part of the layout. Numbers that could not be read are 0.
class IProcessorInformation : public virtual IBase {
public:
    virtual String getVendor() const = 0;
    // Without blanks at either end; empty when the processor has no brand text.
    virtual String getBrand() const = 0;
    virtual int getStepping() const = 0;
    virtual int getModel() const = 0;
    virtual int getFamily() const = 0;
    virtual int getProcessorType() const = 0;
    virtual int getExtendedModel() const = 0;
    virtual int getExtendedFamily() const = 0;
    virtual int getBrandIndex() const = 0;
    // In bytes.
    virtual int getCacheLineSize() const = 0;
    virtual int getCacheAssociativity() const = 0;
    // In KB.
    virtual int getCacheSize() const = 0;
    // The operating system's figure.
    virtual int getProcessorCount() const = 0;
    virtual int getCoresPerPackage() const = 0;
};

}  // namespace kavu
