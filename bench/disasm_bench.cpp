// The disassembler against Capstone (text) and Zydis (decoding) on the same
// bytes: the code sections of the 32-bit PE files of the i686 mingw
// toolchain, at least 1 MiB, swept from start to end. An instruction that a
// library cannot decode is skipped by one byte; the engine always goes on
// after the length it decoded.
//
// On a shared machine run with repetitions and interleaving, and compare the
// "max" rows of instr/s (the best repetition of each):
//   disasm_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <Zydis/Zydis.h>
#include <capstone/capstone.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "disasm/formatter.h"
#include "disasm/listing.h"

namespace {

using namespace quillo;
namespace fs = std::filesystem;

constexpr size_t MinCorpus = 1 << 20;

uint32_t Get32(const std::vector<uint8_t>& f, size_t at) {
  if (at + 4 > f.size()) return 0;
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& f, size_t at) {
  return at + 2 > f.size() ? 0 : static_cast<uint16_t>(f[at] | f[at + 1] << 8);
}

// Appends the raw data of the executable sections of a 32-bit PE file.
void AppendCodeSections(const fs::path& path, std::vector<uint8_t>& corpus) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t nt = Get32(file, 0x3C);
  if (Get16(file, 0) != 0x5A4D || Get32(file, nt) != 0x4550 || Get16(file, nt + 4) != 0x14C) return;
  const size_t table = nt + 24 + Get16(file, nt + 20);
  for (size_t i = 0; i < Get16(file, nt + 6); ++i) {
    const size_t header = table + 40 * i;
    const uint32_t size = Get32(file, header + 16), offset = Get32(file, header + 20);
    const bool executable = Get32(file, header + 36) & 0x20000020;  // code, or execute
    if (executable && offset < file.size() && size <= file.size() - offset)
      corpus.insert(corpus.end(), file.begin() + offset, file.begin() + offset + size);
  }
}

// The corpus, with the listings' zero bytes behind it (not counted).
const std::vector<uint8_t>& Corpus() {
  static const std::vector<uint8_t> corpus = [] {
    std::vector<fs::path> files;
    for (const char* folder : {"/usr/lib/gcc/i686-w64-mingw32", "/usr/i686-w64-mingw32"}) {
      std::error_code error;
      for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it); it.increment(error))
        if (it->path().extension() == ".dll") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<uint8_t> code;
    for (const fs::path& file : files) {
      if (code.size() >= 4 * MinCorpus) break;
      AppendCodeSections(file, code);
    }
    if (code.size() < MinCorpus) {  // no toolchain: the test sample, repeated
      std::ifstream in(std::string(QUILLO_TEST_DATA) + "/disasm/sample.bin", std::ios::binary);
      const std::vector<uint8_t> sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      while (!sample.empty() && code.size() < MinCorpus) code.insert(code.end(), sample.begin(), sample.end());
    }
    code.resize(code.size() + ListingSlack, 0);
    return code;
  }();
  return corpus;
}

size_t CodeSize() { return Corpus().size() - ListingSlack; }

void Report(benchmark::State& state, int64_t instructions) {
  state.SetItemsProcessed(instructions);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(CodeSize()));
  state.counters["instr/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
  state.counters["corpus_KiB"] = static_cast<double>(CodeSize() / 1024);
}

// Decoding alone: the record and the mnemonic number.
void BM_Engine_Decode(benchmark::State& state) {
  const uint8_t* code = Corpus().data();
  const size_t size = CodeSize();
  int64_t instructions = 0;
  for (auto _ : state) {
    for (size_t pos = 0; pos < size; ++instructions) {
      TDecodedInstr decoded{};
      pos += DecodeInstruction(code + pos, decoded, false);
      benchmark::DoNotOptimize(SelectMnemonic(decoded, PropertyWord(decoded)));
    }
  }
  Report(state, instructions);
}
double Best(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }
#define QUILLO_DISASM_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("max", Best)

QUILLO_DISASM_BENCHMARK(BM_Engine_Decode);

// Decode, describe and format: the listing lines, as the window makes them.
void BM_Engine_DecodeAndText(benchmark::State& state) {
  const uint8_t* code = Corpus().data();
  const size_t size = CodeSize();
  TFormatOptions options = ListingOptions;
  char line[FormatBufferSize];
  int64_t instructions = 0;
  for (auto _ : state) {
    for (size_t pos = 0; pos < size; ++instructions) {
      TDecodedInstr decoded{};
      TInstrDesc desc{};
      options.Address = 0x00401000 + static_cast<uint32_t>(pos);
      pos += DecodeInstruction(code + pos, decoded, false);
      if (DescribeInstruction(decoded, desc, false)) FormatInstruction(line, desc, options);
      benchmark::DoNotOptimize(line);
    }
  }
  Report(state, instructions);
}
QUILLO_DISASM_BENCHMARK(BM_Engine_DecodeAndText);

// Zydis, decoding without operands.
void BM_Zydis_Decode(benchmark::State& state) {
  const uint8_t* code = Corpus().data();
  const size_t size = CodeSize();
  ZydisDecoder decoder;
  ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  int64_t instructions = 0;
  for (auto _ : state) {
    for (size_t pos = 0; pos < size; ++instructions) {
      ZydisDecoderContext context;
      ZydisDecodedInstruction instruction;
      if (ZYAN_SUCCESS(ZydisDecoderDecodeInstruction(&decoder, &context, code + pos, size - pos, &instruction))) {
        pos += instruction.length;
      } else {
        ++pos;
      }
      benchmark::DoNotOptimize(instruction.mnemonic);
    }
  }
  Report(state, instructions);
}
QUILLO_DISASM_BENCHMARK(BM_Zydis_Decode);

// Capstone, x86 32-bit, detail off, text output.
void BM_Capstone_Text(benchmark::State& state) {
  csh handle;
  if (cs_open(CS_ARCH_X86, CS_MODE_32, &handle) != CS_ERR_OK) {
    state.SkipWithError("cs_open failed");
    return;
  }
  cs_option(handle, CS_OPT_DETAIL, CS_OPT_OFF);
  cs_insn* insn = cs_malloc(handle);
  const uint8_t* start = Corpus().data();
  const size_t size = CodeSize();
  int64_t instructions = 0;
  for (auto _ : state) {
    const uint8_t* code = start;
    size_t left = size;
    uint64_t address = 0x00401000;
    while (left > 0) {
      if (!cs_disasm_iter(handle, &code, &left, &address, insn)) {
        ++code;
        --left;
        ++address;
      }
      benchmark::DoNotOptimize(insn->op_str);
      ++instructions;
    }
  }
  cs_free(insn, 1);
  cs_close(&handle);
  Report(state, instructions);
}
QUILLO_DISASM_BENCHMARK(BM_Capstone_Text);

}  // namespace
