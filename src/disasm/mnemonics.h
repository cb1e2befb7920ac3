// The mnemonic names of the disassembler, numbered from 0. Property words
// and group tables hold these numbers; FormatInstruction prints the names.
#pragma once

#include <cstdint>

namespace quillo {

// One list, two views: the numbers (mn::add ...) and the names ("add" ...).
// Names that are C++ keywords get a trailing underscore in the number view.
#define QUILLO_MNEMONICS(X) \
  /*   0 */ X(aaa, "aaa") X(aad, "aad") X(aam, "aam") X(aas, "aas") X(cwde, "cwde") X(cbw, "cbw") \
  /*   6 */ X(clc, "clc") X(cld, "cld") X(cli, "cli") X(clts, "clts") X(cmc, "cmc") X(cmpsb, "cmpsb") \
  /*  12 */ X(cmpsw, "cmpsw") X(cmpsd, "cmpsd") X(cwd, "cwd") X(cdq, "cdq") X(daa, "daa") X(das, "das") \
  /*  18 */ X(f2xm1, "f2xm1") X(fabs, "fabs") X(fchs, "fchs") X(fclex, "fclex") X(fcos, "fcos") X(fdecstp, "fdecstp") \
  /*  24 */ X(fincstp, "fincstp") X(finit, "finit") X(fld1, "fld1") X(fldl2t, "fldl2t") X(fldl2e, "fldl2e") X(fldpi, "fldpi") \
  /*  30 */ X(fldlg2, "fldlg2") X(fldln2, "fldln2") X(fldz, "fldz") X(fnop, "fnop") X(fpatan, "fpatan") X(fprem, "fprem") \
  /*  36 */ X(fprem1, "fprem1") X(fptan, "fptan") X(frndint, "frndint") X(fscale, "fscale") X(fsin, "fsin") X(fsincos, "fsincos") \
  /*  42 */ X(fsqrt, "fsqrt") X(ftst, "ftst") X(fxam, "fxam") X(fxtract, "fxtract") X(fyl2x, "fyl2x") X(fyl2xp1, "fyl2xp1") \
  /*  48 */ X(hlt, "hlt") X(insb, "insb") X(insw, "insw") X(insd, "insd") X(into, "into") X(invd, "invd") \
  /*  54 */ X(iret, "iret") X(iretd, "iretd") X(lahf, "lahf") X(leave, "leave") X(lodsb, "lodsb") X(lodsw, "lodsw") \
  /*  60 */ X(lodsd, "lodsd") X(movsb, "movsb") X(movsw, "movsw") X(movsd, "movsd") X(nop, "nop") X(outsb, "outsb") \
  /*  66 */ X(outsw, "outsw") X(outsd, "outsd") X(popa, "popa") X(popad, "popad") X(popf, "popf") X(popfd, "popfd") \
  /*  72 */ X(pusha, "pusha") X(pushad, "pushad") X(pushf, "pushf") X(pushfd, "pushfd") X(ret, "ret") X(retf, "retf") \
  /*  78 */ X(sahf, "sahf") X(scasb, "scasb") X(scasw, "scasw") X(scasd, "scasd") X(stc, "stc") X(std_, "std") \
  /*  84 */ X(sti, "sti") X(stosb, "stosb") X(stosw, "stosw") X(stosd, "stosd") X(wait, "wait") X(wbinvd, "wbinvd") \
  /*  90 */ X(xlat, "xlat") X(cpuid, "cpuid") X(rdmsr, "rdmsr") X(rdpmc, "rdpmc") X(rdtsc, "rdtsc") X(ud2, "ud2") \
  /*  96 */ X(wrmsr, "wrmsr") X(adc, "adc") X(add, "add") X(and_, "and") X(arpl, "arpl") X(bound, "bound") \
  /* 102 */ X(bsf, "bsf") X(bsr, "bsr") X(bt, "bt") X(btc, "btc") X(btr, "btr") X(bts, "bts") \
  /* 108 */ X(cmp, "cmp") X(cmpxchg, "cmpxchg") X(enter, "enter") X(or_, "or") X(sbb, "sbb") X(sub, "sub") \
  /* 114 */ X(xor_, "xor") X(lar, "lar") X(lea, "lea") X(in, "in") X(out, "out") X(fadd, "fadd") \
  /* 120 */ X(faddp, "faddp") X(fmul, "fmul") X(fmulp, "fmulp") X(fdiv, "fdiv") X(fdivp, "fdivp") X(fdivr, "fdivr") \
  /* 126 */ X(fdivrp, "fdivrp") X(fsub, "fsub") X(fsubp, "fsubp") X(fsubr, "fsubr") X(fsubrp, "fsubrp") X(lds, "lds") \
  /* 132 */ X(les, "les") X(lss, "lss") X(lgs, "lgs") X(lfs, "lfs") X(imul, "imul") X(lsl, "lsl") \
  /* 138 */ X(test, "test") X(rcl, "rcl") X(rcr, "rcr") X(rol, "rol") X(ror, "ror") X(sar, "sar") \
  /* 144 */ X(shl, "shl") X(shr, "shr") X(xadd, "xadd") X(movsx, "movsx") X(movzx, "movzx") X(xchg, "xchg") \
  /* 150 */ X(mov, "mov") X(shld, "shld") X(shrd, "shrd") X(bswap, "bswap") X(call, "call") X(dec, "dec") \
  /* 156 */ X(inc, "inc") X(div, "div") X(idiv, "idiv") X(fiadd, "fiadd") X(fbld, "fbld") X(fbstp, "fbstp") \
  /* 162 */ X(fcom, "fcom") X(fcomp, "fcomp") X(fcompp, "fcompp") X(fucom, "fucom") X(fucomp, "fucomp") X(fucompp, "fucompp") \
  /* 168 */ X(ficom, "ficom") X(ficomp, "ficomp") X(fidiv, "fidiv") X(fidivr, "fidivr") X(ffree, "ffree") X(fxch, "fxch") \
  /* 174 */ X(fild, "fild") X(fist, "fist") X(fistp, "fistp") X(fld, "fld") X(fst, "fst") X(fstp, "fstp") \
  /* 180 */ X(fldcw, "fldcw") X(fstcw, "fstcw") X(fldenv, "fldenv") X(setalc, "setalc") X(fsave, "fsave") X(frstor, "frstor") \
  /* 186 */ X(retn, "retn") X(fisub, "fisub") X(fisubr, "fisubr") X(fimul, "fimul") X(mul, "mul") X(neg, "neg") \
  /* 192 */ X(not_, "not") X(int_, "int") X(int3, "int 3") X(loop, "loop") X(loopz, "loopz") X(loopnz, "loopnz") \
  /* 198 */ X(ltr, "ltr") X(str, "str") X(invlpg, "invlpg") X(jcxz, "jcxz") X(jecxz, "jecxz") X(lgdt, "lgdt") \
  /* 204 */ X(lidt, "lidt") X(lldt, "lldt") X(lmsw, "lmsw") X(sgdt, "sgdt") X(sidt, "sidt") X(sldt, "sldt") \
  /* 210 */ X(smsw, "smsw") X(verr, "verr") X(verw, "verw") X(jmp, "jmp") X(j, "j") X(set, "set") \
  /* 216 */ X(push, "push") X(pop, "pop") X(invalid, "invalid") X(fstenv, "fstenv") X(fnstcw, "fnstcw") X(fstsw, "fstsw") \
  /* 222 */ X(icebp, "icebp") X(sysenter, "sysenter") X(sysexit, "sysexit") X(fcmovb, "fcmovb") X(fcmove, "fcmove") X(fcmovbe, "fcmovbe") \
  /* 228 */ X(fcmovu, "fcmovu") X(fcmovnb, "fcmovnb") X(fcmovne, "fcmovne") X(fcmovnbe, "fcmovnbe") X(fcmovnu, "fcmovnu") X(cmov, "cmov") \
  /* 234 */ X(emms, "emms") X(rsm, "rsm") X(movq, "movq") X(packsswb, "packsswb") X(packssdw, "packssdw") X(packuswb, "packuswb") \
  /* 240 */ X(paddb, "paddb") X(paddw, "paddw") X(paddd, "paddd") X(paddsb, "paddsb") X(paddsw, "paddsw") X(paddusb, "paddusb") \
  /* 246 */ X(paddusw, "paddusw") X(pand, "pand") X(pandn, "pandn") X(pcmpeqb, "pcmpeqb") X(pcmpeqw, "pcmpeqw") X(pcmpeqd, "pcmpeqd") \
  /* 252 */ X(pcmpgtb, "pcmpgtb") X(pcmpgtw, "pcmpgtw") X(pcmpgtd, "pcmpgtd") X(pmaddwd, "pmaddwd") X(pmulhw, "pmulhw") X(pmullw, "pmullw") \
  /* 258 */ X(por, "por") X(psllw, "psllw") X(pslld, "pslld") X(psllq, "psllq") X(psraw, "psraw") X(psrad, "psrad") \
  /* 264 */ X(psrlw, "psrlw") X(psrld, "psrld") X(psrlq, "psrlq") X(psubb, "psubb") X(psubw, "psubw") X(psubd, "psubd") \
  /* 270 */ X(psubsb, "psubsb") X(psubsw, "psubsw") X(psubusb, "psubusb") X(psubusw, "psubusw") X(punpckhbw, "punpckhbw") X(punpckhwd, "punpckhwd") \
  /* 276 */ X(punpckhdq, "punpckhdq") X(punpcklbw, "punpcklbw") X(punpcklwd, "punpcklwd") X(punpckldq, "punpckldq") X(pxor, "pxor") X(movd, "movd") \
  /* 282 */ X(cmpxchg8b, "cmpxchg8b") X(fxsave, "fxsave") X(fxrstor, "fxrstor") X(addps, "addps") X(addss, "addss") X(andps, "andps") \
  /* 288 */ X(andnps, "andnps") X(cmpps, "cmpps") X(cmpss, "cmpss") X(comiss, "comiss") X(cvtpi2ps, "cvtpi2ps") X(cvtsi2ss, "cvtsi2ss") \
  /* 294 */ X(cvtps2pi, "cvtps2pi") X(cvtss2si, "cvtss2si") X(cvttps2pi, "cvttps2pi") X(cvttss2si, "cvttss2si") X(divps, "divps") X(divss, "divss") \
  /* 300 */ X(ldmxcsr, "ldmxcsr") X(maxps, "maxps") X(maxss, "maxss") X(minps, "minps") X(minss, "minss") X(movaps, "movaps") \
  /* 306 */ X(movhlps, "movhlps") X(movlps, "movlps") X(movlhps, "movlhps") X(movhps, "movhps") X(movmskps, "movmskps") X(movups, "movups") \
  /* 312 */ X(movss, "movss") X(mulps, "mulps") X(mulss, "mulss") X(orps, "orps") X(rcpps, "rcpps") X(rcpss, "rcpss") \
  /* 318 */ X(rsqrtps, "rsqrtps") X(rsqrtss, "rsqrtss") X(shufps, "shufps") X(sqrtps, "sqrtps") X(sqrtss, "sqrtss") X(stmxcsr, "stmxcsr") \
  /* 324 */ X(subps, "subps") X(subss, "subss") X(ucomiss, "ucomiss") X(unpckhps, "unpckhps") X(unpcklps, "unpcklps") X(xorps, "xorps") \
  /* 330 */ X(maskmovq, "maskmovq") X(movntps, "movntps") X(movntq, "movntq") X(pavgb, "pavgb") X(pavgw, "pavgw") X(pextrw, "pextrw") \
  /* 336 */ X(pinsrw, "pinsrw") X(pmaxsw, "pmaxsw") X(pmaxub, "pmaxub") X(pminsw, "pminsw") X(pminub, "pminub") X(pmovmskb, "pmovmskb") \
  /* 342 */ X(pmulhuw, "pmulhuw") X(psadbw, "psadbw") X(pshufw, "pshufw") X(prefetcht0, "prefetcht0") X(prefetcht1, "prefetcht1") X(prefetcht2, "prefetcht2") \
  /* 348 */ X(prefetchnta, "prefetchnta") X(sfence, "sfence")

// The numbers, counted by an enumeration and kept as plain 16-bit constants.
namespace mn_count {
// Each entry becomes an enumerator in list order, so the first is 0 and each next one is one
// higher; "int 3" is numbered under the id int3.
#define QUILLO_MNEMONIC_ENUM(id, text) id,
// The underlying type is uint16_t because 350 numbers do not fit a byte. The enumeration only does
// the counting and sits in its own namespace, so its names do not collide with the constants of
// mn.
enum : uint16_t { QUILLO_MNEMONICS(QUILLO_MNEMONIC_ENUM) };
#undef QUILLO_MNEMONIC_ENUM
}  // namespace mn_count

namespace mn {
// Copies each enumerator into a uint16_t constant, so tables and property words store and compare
// plain integers with no enum conversions; e.g. mn::lea is 116, which mnemonics.cpp checks.
#define QUILLO_MNEMONIC_CONST(id, text) constexpr uint16_t id = mn_count::id;
// Expands the whole list once, giving one constant per entry with the same number as in mn_count.
QUILLO_MNEMONICS(QUILLO_MNEMONIC_CONST)
#undef QUILLO_MNEMONIC_CONST
}  // namespace mn

// Must equal the length of the list. mnemonics.cpp asserts sfence + 1 == MnemonicCount, so a name
// inserted before sfence fails that assert. A name appended after sfence leaves the assert true,
// but it gives MnemonicNames 351 initializers for 350 slots, which does not compile. Either way,
// this count has to grow with the list.
constexpr int MnemonicCount = 350;

// A name of at most 12 characters with its length in front.
struct TMnemonicName {
  // Number of characters used in Text, 0-12, with no terminator counted.
  uint8_t Length;
  // Not zero-terminated: a name of exactly 12 characters fills the array, so readers must stop at
  // Length; Name zero-fills the rest of shorter names.
  char Text[12];
};
// Indexed by the mn number; e.g. MnemonicNames[mn::int3] has Length 5 and the text "int 3".
// mnemonics.cpp fills it from the same list, so its order matches the numbers.
extern const TMnemonicName MnemonicNames[MnemonicCount];

}  // namespace quillo
