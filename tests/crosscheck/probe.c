/* A small program for the cross-check corpus: some code, some data, an
   import or two, and text worth a signature. */
#include <stdio.h>
#include <string.h>

static const char banner[] = "quillo cross-check probe: deep signature text";

static unsigned checksum(const char* text) {
  unsigned sum = 0x811C9DC5u;
  for (; *text; ++text) sum = (sum ^ (unsigned char)*text) * 0x01000193u;
  return sum;
}

int main(int argc, char** argv) {
  unsigned sum = checksum(banner);
  for (int i = 1; i < argc; ++i) sum ^= checksum(argv[i]);
  printf("%s %08x %u\n", banner, sum, (unsigned)strlen(banner));
  return (int)(sum & 1);
}
