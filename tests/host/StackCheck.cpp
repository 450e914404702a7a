#include "tests/host/StackCheck.h"

// The measuring call is written in assembly: compiled C++ would itself restore the stack pointer
// after the call (or address its locals through it), hiding the very imbalance to be measured. The
// stack pointer before the pushes is kept in ESI, which every callee of the convention preserves.
extern "C" int32_t __cdecl measuredCall(const void* function, const uint32_t* arguments, int count, uint32_t* result);

asm(R"(
    .text
    .globl _measuredCall
_measuredCall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, %esi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %edx
1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:
    call *8(%ebp)
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    movl %esi, %eax
    subl %esp, %eax
    movl %esi, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

StackCall callMeasuringStack(const void* function, const uint32_t* arguments, int count) {
    StackCall call = {};
    call.leftOnStack = measuredCall(function, arguments, count, &call.result);
    return call;
}
