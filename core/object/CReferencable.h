// The intrusive reference count of every framework object (CObject derives from it). The count starts
// at 1 for the creator's reference; the release that drops the last one destroys the object.
#pragma once

namespace kavu {

class CReferencable {
public:
    CReferencable() = default;
    // A copy is a new object with one reference, its creator's: copying the source's count would make
    // every heap copy (a cloned error, a copied string) unreleasable.
    CReferencable(const CReferencable&) {}
    // The count belongs to the object, not to its value.
    CReferencable& operator=(const CReferencable&) { return *this; }
    virtual ~CReferencable() = default;

    virtual void addRef();
    virtual void release();
    // Deletes the object through its virtual destructor.
    virtual void destroy();

    // The current count, for diagnostics and tests; stale as soon as another thread touches it.
    int getRefCount() const;

protected:
    // Set while the destructors run, far enough below 0 that references taken and dropped by them
    // never bring the count back to 0.
    static constexpr int kDestroyingCount = -1000000;

    // Open to subclasses that recycle themselves instead of being destroyed (cached memory blocks);
    // change it only with the atomic operations.
    int m_count = 1;
};

}  // namespace kavu
