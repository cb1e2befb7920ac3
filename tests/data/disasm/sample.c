/* Source of sample.bin: the .text section of this file compiled with
   i686-w64-mingw32-gcc -O2 -march=pentium3 -mfpmath=387 -msse -mmmx -c sample.c
   i686-w64-mingw32-objcopy -O binary --only-section=.text sample.o sample.bin
   Varied 32-bit code: jump tables, string operations, 16-bit and byte
   arithmetic, x87, MMX and SSE. */
#include <mmintrin.h>
#include <string.h>
#include <xmmintrin.h>

/* The fields have mixed widths, so the struct holds padding; copy_records moves whole records with
   memcpy. */
struct record { short id; unsigned char flags; int values[8]; double weight; };

/* Six consecutive cases, 0 to 5; any other value gives -1. */
int classify(int c) {
  switch (c) {
    case 0: return 11;
    case 1: return 23;
    case 2: return 37;
    case 3: return 41;
    case 4: return 53;
    case 5: return 67;
    default: return -1;
  }
}

/* Example: a 4 and b 8 give (12 ^ 2) + 1 = 15. */
short mix16(short a, short b) { return (short)((a * 3) ^ (b >> 2)) + (short)(a < b); }

unsigned char checksum(const unsigned char* p, int n) {
  unsigned char sum = 0;
  /* Rotates the 8-bit sum left by one, then adds the byte modulo 256: bytes 1, 2 give 1, then 2 +
     2 = 4. */
  for (int i = 0; i < n; ++i) sum = (unsigned char)((sum << 1 | sum >> 7) + p[i]);
  return sum;
}

void copy_records(struct record* dst, const struct record* src, int n) {
  for (int i = 0; i < n; ++i) memcpy(&dst[i], &src[i], sizeof *dst);
}

double weigh(const struct record* r, int n) {
  double total = 0.0;
  for (int i = 0; i < n; ++i) total += r[i].weight * (double)r[i].values[i & 7] / (1.0 + r[i].flags);
  return total > 1e6 ? 1e6 : total;
}

/* __builtin_ctz is undefined for 0, hence the guard; 12 gives 2. */
int lowest_bit(unsigned v) { return v ? __builtin_ctz(v) : -1; }

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

float dot4(const float* a, const float* b) {
  __m128 x = _mm_loadu_ps(a), y = _mm_loadu_ps(b);
  __m128 p = _mm_mul_ps(x, y);
  /* Two adds fold the four products into lane 0: for a = b = {1, 2, 3, 4} the result is 30. */
  p = _mm_add_ps(p, _mm_movehl_ps(p, p));
  p = _mm_add_ss(p, _mm_shuffle_ps(p, p, 1));
  return _mm_cvtss_f32(p);
}

int add_bytes(const int* a, const int* b) {
  /* _mm_set_pi32 takes the high half first, so a[1] lands in the low 32 bits. */
  __m64 x = _mm_set_pi32(a[0], a[1]), y = _mm_set_pi32(b[0], b[1]);
  __m64 s = _mm_adds_pu8(x, y);
  int r = _mm_cvtsi64_si32(_mm_srli_si64(s, 8));
  /* _mm_empty clears the MMX state so that later x87 code works. */
  _mm_empty();
  return r;
}

/* Example: v 8 and k 3 give 64 / 10 + 1 = 7. */
long long scale64(long long v, int k) { return (v << k) / 10 + (v >> 3); }

static int counter;
int __attribute__((noinline)) bump(int k) { counter += k; return counter; }

int run(int argc, char** argv) {
  struct record rs[4] = {{1, 2, {3, 4}, 0.5}, {5, 6, {7}, 1.5}};
  struct record copy[4];
  copy_records(copy, rs, 4);
  int r = classify(argc) + mix16((short)argc, 7) + checksum((const unsigned char*)argv[0], argc);
  r += (int)weigh(copy, 4) + lowest_bit((unsigned)argc) + clamp(argc, 1, 3);
  float a[4] = {1, 2, 3, 4};
  r += (int)dot4(a, a) + add_bytes(&r, &argc) + (int)scale64(argc, 3);
  return bump(r);
}
