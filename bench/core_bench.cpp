#include "core/config.h"
#include "core/profile_yaml.h"

#include <benchmark/benchmark.h>

using namespace norvane::core;

// A subscription-sized profile: ~2 MB of proxies, groups and rules.
static QByteArray largeProfile() {
    QByteArray text = "mixed-port: 7890\nallow-lan: false\nproxies:\n";
    for (int i = 0; i < 8000; ++i)
        text += "  - {name: 'node-" + QByteArray::number(i) +
                "', type: ss, server: 10.0.0.1, port: 8388, cipher: aes-256-gcm, password: "
                "\"secret\", udp: true}\n";
    text += "proxy-groups:\n  - name: Proxy\n    type: select\n    proxies:\n";
    for (int i = 0; i < 8000; ++i)
        text += "      - node-" + QByteArray::number(i) + "\n";
    text += "rules:\n";
    for (int i = 0; i < 30000; ++i)
        text += "  - DOMAIN-SUFFIX,example" + QByteArray::number(i) + ".com,Proxy\n";
    return text;
}

static void BM_ParseProfileYaml(benchmark::State& state) {
    const QByteArray text = largeProfile();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseProfileYaml(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseProfileYaml)->Unit(benchmark::kMillisecond);

// Decoding and encoding the stored configuration happens at start-up and on every save.
static void BM_ConfigRoundTrip(benchmark::State& state) {
    Config config;
    for (int i = 0; i < 50; ++i) {
        Profile profile = Profile::normal();
        profile.id = QString::number(i);
        for (int g = 0; g < 20; ++g)
            profile.selectedMap.insert(QStringLiteral("group-%1").arg(g), QStringLiteral("node"));
        config.profiles.append(profile);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Config::fromJson(config.toJson()).toJson().dump());
}
BENCHMARK(BM_ConfigRoundTrip)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
