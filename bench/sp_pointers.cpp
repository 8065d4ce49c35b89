// Costs of the shared pointer: copies, new objects, and the loader-style
// queue of effects made and dropped every frame.
#include <benchmark/benchmark.h>

#include <list>

#include "combat/effect.h"
#include "core/sp.h"

namespace {

struct Payload {
  virtual ~Payload() = default;
  int value = 0;
};

void BM_Copy(benchmark::State& state) {
  sp<Payload> holder(new Payload);
  for (auto _ : state) {
    sp<Payload> copy(holder);
    benchmark::DoNotOptimize(copy.Get());
  }
}
BENCHMARK(BM_Copy);

void BM_ResetNewObject(benchmark::State& state) {
  sp<Payload> holder;
  for (auto _ : state) {
    holder.Reset(new Payload);
    benchmark::DoNotOptimize(holder.Get());
  }
}
BENCHMARK(BM_ResetNewObject);

void BM_QueueOf100Effects(benchmark::State& state) {
  for (auto _ : state) {
    std::list<sp<Effect>> queue;
    for (int i = 0; i < 100; ++i) queue.push_back(sp<Effect>(new Effect));
    for (const sp<Effect>& effect : queue) effect->Apply();
    queue.clear();
  }
}
BENCHMARK(BM_QueueOf100Effects);

}  // namespace

BENCHMARK_MAIN();
