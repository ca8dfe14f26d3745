// The opened remote configuration document: validation, parsing for a provider, the checked
// parse and the conversion of the legacy {"panel_urls": [...]} form.
#include "fuzz_input.h"
#include "panel/net/parsed_configuration.h"

#include <array>

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the provider, so an empty input has no selector to read.
    if (size == 0)
        return 0;
    static const std::array<QString, 3> providers{QStringLiteral("Norvane"),
                                                  QStringLiteral("Other"), QString()};
    // The remainder keeps the index within the array: a first byte of 7 gives 7 % 3 = 1, "Other",
    // and 2 gives the null provider.
    const QString& provider = providers[data[0] % providers.size()];
    // With exceptions off, malformed text comes back as a discarded value, and so does the empty
    // range left by a one-byte input.
    const auto document = foundation::Json::parse(data + 1, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    const panel::ConfigurationParser parser;
    fuzz::expectThrowOrValue([&] {
        if (parser.isValid(document) != parser.validate(document).isEmpty())
            __builtin_trap();
    });
    // A throw skips the rest of its own lambda, which is why the parse paths sit in separate ones.
    fuzz::expectThrowOrValue([&] {
        const panel::ParsedConfiguration parsed = parser.parse(document, provider);
        (void)parsed.toJson().dump();
        (void)parsed.toString();
        (void)panel::PanelService(parsed.panels).panels();
        (void)panel::UpdateService(parsed.updates).versions();
        (void)panel::OnlineSupportService(parsed.onlineSupport).primary();
    });
    fuzz::expectThrowOrValue([&] { (void)parser.parseWithValidation(document, provider); });
    fuzz::expectThrowOrValue([&] {
        if (const auto converted = panel::ConfigurationParser::convertLegacy(document))
            (void)parser.parse(*converted, provider);
    });
    return 0;
}
