/*
 * Each step of the write runs only if the one before succeeded: factory, file stream, encoder,
 * frame, pixels, then the two commits. The first failure ends the call with a text naming that
 * step, usually with its HRESULT. COM must already be initialised on the calling thread.
 */
#include "tools/demo/PngWriter.h"

#include <windows.h>
#include <wincodec.h>

#include "core/win32/TScopedComPtr.h"

namespace demo {
namespace {

using kavu::win32::TScopedComPtr;

std::wstring failed(const wchar_t* step, HRESULT hr) {
    wchar_t text[64];
    // The result is 20 characters and a terminator, such as " failed (0x80070005)", so 64 is
    // ample.
    wsprintfW(text, L" failed (0x%08lX)", static_cast<unsigned long>(hr));
    return std::wstring(step) + text;
}

}  // namespace

std::wstring writePng(const std::wstring& path, const unsigned char* bgra, int width, int height, int stride) {
    TScopedComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  factory.receiveVoid());
    if (FAILED(hr))
        return failed(L"creating the imaging factory", hr);
    TScopedComPtr<IWICStream> stream;
    if (FAILED(hr = factory->CreateStream(stream.receive())))
        return failed(L"CreateStream", hr);
    // The file is opened before any pixel is encoded, and a later failure does not delete it.
    if (FAILED(hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
        return failed(L"opening the file", hr);
    TScopedComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.receive())))
        return failed(L"CreateEncoder", hr);
    if (FAILED(hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)))
        return failed(L"Initialize", hr);
    TScopedComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(hr = encoder->CreateNewFrame(frame.receive(), nullptr)))
        return failed(L"CreateNewFrame", hr);
    if (FAILED(hr = frame->Initialize(nullptr)))
        return failed(L"frame Initialize", hr);
    if (FAILED(hr = frame->SetSize(width, height)))
        return failed(L"SetSize", hr);
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(hr = frame->SetPixelFormat(&format)))
        return failed(L"SetPixelFormat", hr);
    // SetPixelFormat can succeed yet put a different format in its argument, and BGRA rows would
    // then be misread.
    if (format != GUID_WICPixelFormat32bppBGRA)
        return L"the PNG encoder does not take 32-bit BGRA";
    // bgra must hold stride * height bytes: 640 x 360 with a stride of 2560 needs 921,600.
    hr = frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(bgra));
    if (FAILED(hr))
        return failed(L"WritePixels", hr);
    if (FAILED(hr = frame->Commit()))
        return failed(L"frame Commit", hr);
    // The frame must be committed before the encoder, whose commit completes the file.
    if (FAILED(hr = encoder->Commit()))
        return failed(L"Commit", hr);
    return std::wstring();
}

}  // namespace demo
