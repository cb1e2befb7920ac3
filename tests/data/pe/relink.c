/* One small program linked twice for the --mask tests (build.sh): relink_a.exe
   at image base 0x400000, relink_b.exe at 0x10000000 with one more function
   between the entry point and the functions it calls. The entry point's code
   is the same in both but for absolute addresses (base relocations, image
   base) and call displacements (function layout). */
int counter;
int table[4] = {1, 2, 3, 4};
static const char greeting[] = "hello";

int helper(int x);
int twice(int x);
void start(void) __asm__("start");  /* the entry symbol build.sh names */

void start(void) {
  counter = helper(counter);
  counter += twice(table[2]);
  if (counter > 100) counter = (int)(long)&greeting[1];
  table[counter & 3] = counter;
  counter ^= 0x5A5A;
}

#ifdef EXTRA
__attribute__((noinline)) int extra(int x) { return x * 3 + greeting[2]; }
#endif
__attribute__((noinline)) int helper(int x) { return x + greeting[1]; }
__attribute__((noinline)) int twice(int x) { return helper(x) * 2; }
