/* Entry code for the small PE test files: known bytes at the entry point,
   with VARIANT at entry + 9 so that builds can differ there. Written as
   bytes so that the 32-bit and 64-bit builds carry the same code. */
        .text
        .globl start, _start
start:
_start:
        .byte 0x55                    /* push ebp */
        .byte 0x89, 0xE5              /* mov ebp, esp */
        .byte 0xE8, 0, 0, 0, 0        /* call next */
        .byte 0xB0, VARIANT           /* mov al, VARIANT */
        .byte 0x31, 0xC0              /* xor eax, eax */
        .byte 0xC3                    /* ret */
        .fill 200, 1, 0x90
