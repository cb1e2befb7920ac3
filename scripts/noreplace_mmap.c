/* Preloaded into Wine's 32-bit loader when it runs under qemu-user.

   Wine reserves the Windows address space at every process start by asking
   for ranges with MAP_FIXED_NOREPLACE, halving a range it cannot have
   until it gets 64 KiB pieces. qemu-user (7.2) ignores that flag and hands
   out another range instead; Wine keeps those that lie above 2 GiB, and
   then halves its way through every 64 KiB block of them: some 100,000
   emulated mmap calls, about a minute of processor time per process. This
   gives the flag the meaning the kernel gives it: a range that cannot be
   had where asked is refused (EEXIST). Natively the kernel does the same,
   so it changes nothing there.

   Built with -nostdlib (no 32-bit C library to link with is needed): the
   system calls are made directly, and errno is set through the loaded
   C library. */
#include <stddef.h>

#define MAP_FIXED_NOREPLACE 0x100000
#define EEXIST 17
#define SYS_OLD_MMAP 90 /* arguments in memory; byte offset */
#define SYS_MUNMAP 91

extern int *__errno_location(void);

static long syscall2(long number, long a, long b) {
  long result;
  /* ebx may hold the PIC register: swap the first argument in and out. */
  __asm__ volatile("xchg %%ebx, %2\n\tint $0x80\n\txchg %%ebx, %2"
                   : "=a"(result)
                   : "0"(number), "r"(a), "c"(b)
                   : "memory");
  return result;
}

static void *map(void *addr, size_t length, int prot, int flags, int fd, unsigned long long offset) {
  unsigned long args[6] = {(unsigned long)addr, length, (unsigned long)prot,
                           (unsigned long)flags, (unsigned long)fd, (unsigned long)offset};
  long got;
  if (offset >> 32) { /* beyond what the call takes; Wine maps no such offsets */
    *__errno_location() = 22; /* EINVAL */
    return (void *)-1;
  }
  got = syscall2(SYS_OLD_MMAP, (long)args, 0);
  if ((unsigned long)got >= (unsigned long)-4095) {
    *__errno_location() = (int)-got;
    return (void *)-1;
  }
  if ((flags & MAP_FIXED_NOREPLACE) && (void *)got != addr) {
    syscall2(SYS_MUNMAP, got, (long)length);
    *__errno_location() = EEXIST;
    return (void *)-1;
  }
  return (void *)got;
}

void *mmap(void *addr, size_t length, int prot, int flags, int fd, long offset) {
  return map(addr, length, prot, flags, fd, (unsigned long)offset);
}

void *mmap64(void *addr, size_t length, int prot, int flags, int fd, long long offset) {
  return map(addr, length, prot, flags, fd, (unsigned long long)offset);
}
