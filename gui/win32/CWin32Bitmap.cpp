/*
 * Holds a bitmap handle for as long as the object lives and hands it out on request. Every image
 * operation ends in the same exception, so callers that have this object as an IImage can only
 * keep it, not read it.
 */
#include "gui/win32/CWin32Bitmap.h"

#include "core/errors/CException.h"

namespace kavu {
namespace gui {
namespace win32 {

namespace {

[[noreturn]] void notImplemented() {
    // Throwing from a noreturn function lets the methods below that have a return type end without
    // a return statement.
    throw CException("Not implemented");
}

}  // namespace

CWin32Bitmap::CWin32Bitmap(HBITMAP bitmap) : m_bitmap(bitmap) {}

CWin32Bitmap::~CWin32Bitmap() = default;

HBITMAP CWin32Bitmap::getBitmap() const {
    return m_bitmap.get();
}

CSize CWin32Bitmap::getSize() const {
    notImplemented();
}
bool CWin32Bitmap::isOpaque() const {
    notImplemented();
}
P<IPixelFormat> CWin32Bitmap::getPixelFormat() const {
    notImplemented();
}
P<IImageScan> CWin32Bitmap::createScan(const IPixelFormat*, const CRect*, bool, IImageScanConverterManager*) {
    notImplemented();
}
P<IImageScan> CWin32Bitmap::createScanOrThrow(const IPixelFormat*, const CRect*, bool, IImageScanConverterManager*) {
    notImplemented();
}
void CWin32Bitmap::setBufferOwner(IBase*) {
    notImplemented();
}
P<IBase> CWin32Bitmap::getBufferOwner() const {
    notImplemented();
}
void CWin32Bitmap::setLinkedObject(IBase*) {
    notImplemented();
}
P<IBase> CWin32Bitmap::getLinkedObject() const {
    notImplemented();
}

}  // namespace win32
}  // namespace gui
}  // namespace kavu
