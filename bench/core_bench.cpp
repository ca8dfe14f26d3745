/*
 * Times the handling of configuration text: parsing a profile's YAML, passing the stored
 * configuration through JSON and back, and generating a raw configuration from a large profile.
 * The inputs are built in code before the timed loops. Two of the cases also run libyaml's event
 * parse over the same text in each iteration, so their ratio shows the cost above bare scanning on
 * the same machine. Generation is asynchronous and is driven to its end on this thread's event
 * loop, so main creates an application object first.
 */
#include "bench_support.h"
#include "core/config.h"
#include "core/core_config_generator.h"
#include "core/profile_store.h"
#include "core/profile_yaml.h"
#include "foundation/files/app_path.h"
#include "foundation/state/container_scope.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <yaml.h>

using namespace norvane::core;
using norvane::bench::runToEnd;

// A subscription-sized profile: ~2 MB of proxies, groups and rules.
static QByteArray largeProfile() {
    QByteArray text = "mixed-port: 7890\nallow-lan: false\nproxies:\n";
    for (int i = 0; i < 8000; ++i)
        text += "  - {name: 'node-" + QByteArray::number(i) +
                "', type: ss, server: 10.0.0.1, port: 8388, cipher: aes-256-gcm, password: "
                "\"secret\", udp: true}\n";
    text += "proxy-groups:\n  - name: Proxy\n    type: select\n    proxies:\n";
    // The single group names each of the 8,000 proxies, in block style, while the proxies
    // themselves are flow maps, so the parser meets both forms.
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
    // Gives a rate in bytes per second. The cast comes first so that the product is computed in 64
    // bits.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseProfileYaml)->Unit(benchmark::kMillisecond);

// Decoding and encoding the stored configuration happens at start-up and on every save.
static void BM_ConfigRoundTrip(benchmark::State& state) {
    Config config;
    for (int i = 0; i < 50; ++i) {
        Profile profile = Profile::normal();
        // Replaces whatever id normal() gave, so the 50 profiles have the distinct ids "0" to
        // "49".
        profile.id = QString::number(i);
        // Twenty choices in each of 50 profiles make 1,000 map entries to encode and decode.
        for (int g = 0; g < 20; ++g)
            profile.selectedMap.insert(QStringLiteral("group-%1").arg(g), QStringLiteral("node"));
        config.profiles.append(profile);
    }
    // One iteration encodes twice, decodes once and writes the text once; the text itself is not
    // parsed again.
    for (auto _ : state)
        benchmark::DoNotOptimize(Config::fromJson(config.toJson()).toJson().dump());
}
BENCHMARK(BM_ConfigRoundTrip)->Unit(benchmark::kMicrosecond);

// 5,000 proxies of seven types, 200 groups of 25 to 500 members and 30,000 rules of four kinds,
// with providers, a hosts map, DNS and a sniffer: about 2.3 MB.
static QByteArray generationProfile() {
    QByteArray text =
        "mixed-port: 7890\nmode: rule\ndns:\n  enable: true\n  nameserver: [1.1.1.1]\n"
        "sniffer:\n  sniff:\n    HTTP: {ports: [80, 8080]}\n    TLS: {ports: [443]}\n"
        "proxy-providers:\n  sub: {type: http, url: 'https://sub.example/p', interval: 3600}\n"
        "hosts:\n";
    // Splitting the index by 250 keeps both last parts of the address below 256 and the addresses
    // distinct: entry 999 becomes 10.1.3.249.
    for (int i = 0; i < 1000; ++i)
        text += "  'h" + QByteArray::number(i) + ".example': 10.1." + QByteArray::number(i / 250) +
                "." + QByteArray::number(i % 250) + "\n";
    static const char* const kinds[] = {
        "type: ss, cipher: aes-256-gcm, password: 'secret-password'",
        "type: vmess, uuid: 0f4d3a6e-2c1b-4b7a-9d55-3c2e1f0a9b8c, alterId: 0, cipher: auto, tls: "
        "true, network: ws, ws-opts: {path: /ray, headers: {Host: cdn.example}}",
        "type: vless, uuid: 0f4d3a6e-2c1b-4b7a-9d55-3c2e1f0a9b8c, tls: true, servername: "
        "cdn.example, network: grpc, grpc-opts: {grpc-service-name: svc}",
        "type: trojan, password: 'secret-password', sni: cdn.example, skip-cert-verify: false",
        "type: hysteria2, password: 'secret-password', up: '30 Mbps', down: '200 Mbps', sni: "
        "cdn.example",
        "type: tuic, uuid: 0f4d3a6e-2c1b-4b7a-9d55-3c2e1f0a9b8c, password: 'secret', alpn: [h3], "
        "congestion-controller: bbr",
        "type: wireguard, private-key: cGrsM4Ynu2yqVLTgz2V5VT6rgTmgZv0iGFByuhDe, public-key: "
        "cGrsM4Ynu2yqVLTgz2V5VT6rgTmgZv0iGFByuhDe, ip: 172.16.0.2, mtu: 1280"};
    text += "proxies:\n";
    // The types take turns, so each seventh of the nodes exercises another set of fields. Ports
    // run from 1000 to 5999.
    for (int i = 0; i < 5000; ++i)
        text += "  - {name: 'node-" + QByteArray::number(i) + "', server: n" +
                QByteArray::number(i) + ".example, port: " + QByteArray::number(1000 + i % 60000) +
                ", " + kinds[i % 7] + "}\n";
    // Many small groups and a few large ones, their members in flow lists.
    text += "proxy-groups:\n";
    for (int g = 0; g < 200; ++g) {
        text += "  - name: group-" + QByteArray::number(g) +
                "\n    type: " + (g % 2 ? "url-test" : "select") +
                "\n    url: https://t.example/\n    proxies: [";
        // Sizes grow with the square of g: group 0 has 25 members, group 100 has 25 + 119 = 144
        // and group 199 has 500. Multiplying before dividing matters, because g * g / (199 * 199)
        // alone would be 0 for all but the last group.
        const int size = 25 + 475 * g * g / (199 * 199);
        // The modulo keeps each member among the 5,000 proxies written above, so no group names a
        // missing node.
        for (int m = 0; m < size; ++m)
            text += (m ? ", node-" : "node-") + QByteArray::number((g * 131 + m * 7) % 5000);
        text += "]\n";
    }
    static const char* const rules[] = {"DOMAIN-SUFFIX,s%1.cn", "DOMAIN,d%1.io",
                                        "DOMAIN-KEYWORD,k%1", "IP-CIDR,10.%1.0.0/16"};
    text += "rules:\n";
    for (int i = 0; i < 30000; ++i)
        text +=
            "  - " +
            QByteArray(rules[i % 4]).replace("%1", QByteArray::number(i % 4 == 3 ? i % 250 : i)) +
            ",group-" + QByteArray::number(i % 200) + "\n";
    return text;
}

// The floor: libyaml's event parse of the same text, building nothing.
static size_t libyamlEvents(const QByteArray& text) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // libyaml reads from this buffer without copying it, so the text must stay alive and unchanged
    // until the parser is deleted.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.constData()),
                                 static_cast<size_t>(text.size()));
    size_t events = 0;
    for (;;) {
        yaml_event_t event;
        // A parse error ends the loop as well, with no event to free; the count then covers the
        // events before the error.
        if (!yaml_parser_parse(&parser, &event))
            break;
        // The type has to be read before yaml_event_delete, which clears the event along with
        // freeing what it owns.
        const bool end = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
        ++events;
        if (end)
            break;
    }
    yaml_parser_delete(&parser);
    return events;
}

// Generation from the profile's text to the raw configuration (the YAML read included), next to
// the bare event parse of the same text, both timed in every iteration.
static void BM_GenerateLargeProfile(benchmark::State& state) {
    using namespace norvane;
    const QByteArray text = generationProfile();
    QTemporaryDir home;
    // The four path lookups answer with the same temporary folder, so the store is not pointed at
    // the user's own data. The folder is removed when home goes out of scope.
    auto fixed = [dir = home.path()]() -> QCoro::Task<std::optional<QString>> {
        co_return QString(dir);
    };
    foundation::AppPath paths({fixed, fixed, fixed, fixed});
    foundation::ContainerScope scope;
    core::ProfileStore store(scope, {&paths, nullptr});
    core::Profile profile = core::Profile::normal();
    core::Config config;
    config.profiles = {profile};
    config.currentProfileId = profile.id;
    // The lambda keeps its own copy of config, so the profile list and current id must be set
    // before this line; later changes would not reach the generator.
    core::CoreConfigGenerator generator(store, {[config] { return config; }, {}, {}});
    core::TolvekConfig effective;
    effective.hosts.insert(QStringLiteral("a.example"), QStringLiteral("1.1.1.1, 2.2.2.2"));

    double generateSeconds = 0;
    double readSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Parsed afresh in each iteration because finish() is given the document by move.
        core::Json document = core::normaliseRulesKey(core::parseProfileYaml(text));
        // The read is a part of the generation time, not an addition to it: 30 ms of reading and
        // 20 ms of finishing are reported as 50 ms with a read of 30 ms.
        readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        core::Json raw =
            runToEnd(generator.finish(std::move(document), config, profile, effective));
        // Ends the generation span and starts the floor's. The raw result lives until the end of
        // the iteration, so freeing it falls in neither.
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(libyamlEvents(text));
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(raw);
        generateSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["generate_ms"] = generateSeconds / n * 1000;
    state.counters["libyaml_floor_ms"] = floorSeconds / n * 1000;
    // Both sums cover the same iterations, so the count cancels out and the ratio needs no
    // division by n.
    state.counters["ratio"] = generateSeconds / floorSeconds;
    // The library's own clock covers the whole loop body, the floor included, so the generation
    // time is to be read from the counters.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    std::printf("generation of a %.1f MB profile: %.1f ms (the YAML read %.1f ms); floor (libyaml "
                "event parse) %.1f ms; ratio %.2f; goal <= 2.0\n",
                text.size() / 1e6, generateSeconds / n * 1000, readSeconds / n * 1000,
                floorSeconds / n * 1000, generateSeconds / floorSeconds);
}
BENCHMARK(BM_GenerateLargeProfile)->Unit(benchmark::kMillisecond)->Iterations(5);

// One map of 100,000 keys (a large "hosts:" section): building it must stay linear in the keys,
// next to the bare event parse of the same text.
static void BM_ParseLargeMap(benchmark::State& state) {
    QByteArray text = "hosts:\n";
    // The 100,000 keys are distinct, so each insertion adds an entry and the map keeps growing to
    // its full size.
    for (int i = 0; i < 100'000; ++i)
        text += "  host" + QByteArray::number(i) + ".example: 10.0." + QByteArray::number(i % 250) +
                ".1\n";
    double parseSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The parsed map is a temporary freed at the end of this statement, so the time includes
        // taking it down again.
        benchmark::DoNotOptimize(parseProfileYaml(text));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(libyamlEvents(text));
        const auto t2 = std::chrono::steady_clock::now();
        parseSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["libyaml_floor_ms"] = floorSeconds / n * 1000;
    // Event parsing grows in line with the text, so a lookup over all earlier keys on each
    // insertion would show up here as a sharply higher ratio.
    state.counters["ratio"] = parseSeconds / floorSeconds;
    std::printf("map of 100000 keys: parse %.1f ms, libyaml event parse %.1f ms, ratio %.2f\n",
                parseSeconds / n * 1000, floorSeconds / n * 1000, parseSeconds / floorSeconds);
}
BENCHMARK(BM_ParseLargeMap)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the generation's tasks resume through the event loop
    return norvane::bench::runBenchmarks(app, argc, argv);
}
