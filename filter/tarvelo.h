/* The eleven functions tarvelo.dll exports, as a host sees them. A host loads the DLL, makes an
 * instance with qfilter_initInfoStore, sets "uri", "width" and "height", asks for frames by time and
 * releases the instance. Frames are 4 bytes per pixel (red, green, blue, alpha), rows top-down.
 * Every function uses the Windows API calling convention (the callee pops its arguments) and is
 * exported under its plain name. Failures return -1 and leave a message for qfilter_getLastError. */
#ifndef TARVELO_H
#define TARVELO_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef TARVELO_BUILDING_DLL
#define TARVELO_API
#else
#define TARVELO_API __declspec(dllimport)
#endif

TARVELO_API int __stdcall qfilter_initInfoStore(void** instance);
TARVELO_API int __stdcall qfilter_releaseInfoStore(void* instance);
TARVELO_API int __stdcall qfilter_setParam(void* instance, const char* name, const char* value);
TARVELO_API int __stdcall qfilter_beginReadFrame(void* instance, double seconds, void** data, int* stride);
TARVELO_API const char* __stdcall qfilter_getLastError(void* instance);
TARVELO_API int __stdcall qfilter_close(void* instance);
TARVELO_API int __stdcall qfilter_setInputImage(void* instance, int a1, int a2, int a3, int a4, int a5, int a6, int a7);
TARVELO_API int __stdcall qfilter_open(void* instance);
TARVELO_API int __stdcall qfilter_nextFrame(void* instance);
TARVELO_API int __stdcall qfilter_endReadFrame(void* instance);
TARVELO_API int __stdcall qfilter_getInputCount(void* instance);

/* The same functions as a host that loads the DLL at run time finds them with GetProcAddress. */
typedef int(__stdcall* qfilter_initInfoStore_fn)(void**);
typedef int(__stdcall* qfilter_releaseInfoStore_fn)(void*);
typedef int(__stdcall* qfilter_setParam_fn)(void*, const char*, const char*);
typedef int(__stdcall* qfilter_beginReadFrame_fn)(void*, double, void**, int*);
typedef const char*(__stdcall* qfilter_getLastError_fn)(void*);
typedef int(__stdcall* qfilter_close_fn)(void*);
typedef int(__stdcall* qfilter_setInputImage_fn)(void*, int, int, int, int, int, int, int);
typedef int(__stdcall* qfilter_instance_fn)(void*);

#ifdef __cplusplus
}
#endif

#endif
