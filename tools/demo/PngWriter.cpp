#include "tools/demo/PngWriter.h"

#include <windows.h>
#include <wincodec.h>

namespace demo {
namespace {

template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

std::wstring failed(const wchar_t* step, HRESULT hr) {
  wchar_t text[64];
  wsprintfW(text, L" failed (0x%08lX)", static_cast<unsigned long>(hr));
  return std::wstring(step) + text;
}

}  // namespace

std::wstring writePng(const std::wstring& path, const unsigned char* bgra, int width, int height, int stride) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()));
  if (FAILED(hr)) return failed(L"creating the imaging factory", hr);
  ComPtr<IWICStream> stream;
  if (FAILED(hr = factory->CreateStream(stream.out()))) return failed(L"CreateStream", hr);
  if (FAILED(hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
    return failed(L"opening the file", hr);
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())))
    return failed(L"CreateEncoder", hr);
  if (FAILED(hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache))) return failed(L"Initialize", hr);
  ComPtr<IWICBitmapFrameEncode> frame;
  if (FAILED(hr = encoder->CreateNewFrame(frame.out(), nullptr))) return failed(L"CreateNewFrame", hr);
  if (FAILED(hr = frame->Initialize(nullptr))) return failed(L"frame Initialize", hr);
  if (FAILED(hr = frame->SetSize(width, height))) return failed(L"SetSize", hr);
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(hr = frame->SetPixelFormat(&format))) return failed(L"SetPixelFormat", hr);
  if (format != GUID_WICPixelFormat32bppBGRA) return L"the PNG encoder does not take 32-bit BGRA";
  hr = frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(bgra));
  if (FAILED(hr)) return failed(L"WritePixels", hr);
  if (FAILED(hr = frame->Commit())) return failed(L"frame Commit", hr);
  if (FAILED(hr = encoder->Commit())) return failed(L"Commit", hr);
  return std::wstring();
}

}  // namespace demo
