// What an encrypted document adds: the password set-up, once a document, and the streams.
#include <benchmark/benchmark.h>

#include <string>

#include "pdf/PdfEncryption.h"

namespace {

void BM_PasswordSetUp(benchmark::State& state) {
    for (auto _ : state) {
        bp::pdf::PdfEncryption lock("123456", "owner secret", bp::pdf::PdfPermissions::PrintAndAccessibility);
        benchmark::DoNotOptimize(lock.dictionary());
    }
}
BENCHMARK(BM_PasswordSetUp)->Unit(benchmark::kMillisecond);

// A statement's content stream is a few kilobytes; the fonts tens.
void BM_EncryptStream(benchmark::State& state) {
    const bp::pdf::PdfEncryption lock("123456", "owner secret",
                                      bp::pdf::PdfPermissions::PrintAndAccessibility);
    const std::string data(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(lock.encrypt(data));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptStream)->Arg(200)->Arg(4 << 10)->Arg(40 << 10);

}  // namespace
