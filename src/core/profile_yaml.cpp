#include "core/profile_yaml.h"

#include "foundation/util/text_form.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <yaml.h>

namespace norvane::core {

ProfileFormatError::ProfileFormatError(QString message, int line, int column)
    : AppError(QStringLiteral("PROFILE_FORMAT_ERROR"), std::move(message)), m_line(line),
      m_column(column) {}

namespace {

// Nesting beyond this would overflow the stack of the recursive JSON encoder later on.
constexpr size_t kMaxDepth = 512;
// Aliases may repeat anchored content; this caps what a document can expand to, so a small
// hostile document cannot exhaust memory.
constexpr size_t kMaxAliasNodes = 1'000'000;

constexpr std::string_view kTagPrefix = "tag:yaml.org,2002:";

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    for (const auto word : words)
        if (text == word)
            return true;
    return false;
}

bool allOf(std::string_view text, bool (*accept)(char)) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (!accept(c))
            return false;
    return true;
}

std::optional<Json> resolveInteger(std::string_view text) {
    int base = 10;
    std::string_view digits = text;
    bool negative = false;
    if (digits.starts_with("0x")) {
        base = 16;
        digits.remove_prefix(2);
        if (!allOf(digits,
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return std::nullopt;
    } else if (digits.starts_with("0o")) {
        base = 8;
        digits.remove_prefix(2);
        if (!allOf(digits, [](char c) { return c >= '0' && c <= '7'; }))
            return std::nullopt;
    } else {
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        if (!allOf(digits, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
    }
    quint64 magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    // Beyond 64 bits the text is kept as it stands rather than rounded.
    if (error != std::errc() || end != digits.data() + digits.size() || magnitude > limit)
        return Json(std::string(text));
    if (negative)
        return Json(magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude));
    return Json(qint64(magnitude));
}

bool isFloatText(std::string_view text) {
    // [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
    size_t i = 0;
    auto digitsAt = [&](size_t from) {
        size_t j = from;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        return j - from;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const size_t whole = digitsAt(i);
    i += whole;
    size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digitsAt(i);
        i += fraction;
    }
    if (whole == 0 && fraction == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const size_t exponent = digitsAt(i);
        if (exponent == 0)
            return false;
        i += exponent;
    }
    return i == text.size();
}

std::optional<Json> resolveFloat(std::string_view text) {
    if (isOneOf(text, {".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF"}))
        return Json(std::numeric_limits<double>::infinity());
    if (isOneOf(text, {"-.inf", "-.Inf", "-.INF"}))
        return Json(-std::numeric_limits<double>::infinity());
    if (isOneOf(text, {".nan", ".NaN", ".NAN"}))
        return Json(std::numeric_limits<double>::quiet_NaN());
    if (!isFloatText(text))
        return std::nullopt;
    std::string_view digits = text;
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() && error != std::errc::result_out_of_range)
        return std::nullopt;
    (void)end;
    return Json(value);
}

// The YAML 1.2 core schema: "yes", "on" and "0.0.0.0" stay texts.
Json resolvePlain(std::string_view text) {
    if (isOneOf(text, {"", "~", "null", "Null", "NULL"}))
        return Json();
    if (isOneOf(text, {"true", "True", "TRUE"}))
        return Json(true);
    if (isOneOf(text, {"false", "False", "FALSE"}))
        return Json(false);
    if (auto integer = resolveInteger(text))
        return *integer;
    if (auto real = resolveFloat(text))
        return *real;
    return Json(std::string(text));
}

Json resolveScalar(const yaml_event_t& event) {
    const std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value),
                                event.data.scalar.length);
    const char* tag = reinterpret_cast<const char*>(event.data.scalar.tag);
    if (tag) {
        std::string_view name(tag);
        if (name.starts_with(kTagPrefix)) {
            name.remove_prefix(kTagPrefix.size());
            if (name == "null" || name == "bool" || name == "int" || name == "float") {
                Json value = resolvePlain(text);
                return value.is_string() ? Json(std::string(text)) : value;
            }
        }
        return Json(std::string(text));
    }
    if (event.data.scalar.style != YAML_PLAIN_SCALAR_STYLE)
        return Json(std::string(text));
    return resolvePlain(text);
}

// A map key's text form: 80 -> "80", true -> "true", 1.0 -> "1.0".
std::string keyText(const Json& key) {
    if (key.is_string())
        return key.get<std::string>();
    if (key.is_null())
        return "null";
    if (key.is_number_float())
        return foundation::realText(key.get<double>()).toStdString();
    return key.dump();
}

size_t nodeCount(const Json& value) {
    size_t count = 1;
    if (value.is_structured())
        for (const auto& item : value)
            count += nodeCount(item);
    return count;
}

struct Frame {
    Json value;
    std::string anchor;
    std::optional<std::string> key; // maps: the key waiting for its value
};

class Builder {
public:
    explicit Builder(const QByteArray& text) {
        yaml_parser_initialize(&m_parser);
        yaml_parser_set_input_string(&m_parser,
                                     reinterpret_cast<const unsigned char*>(text.constData()),
                                     static_cast<size_t>(text.size()));
    }
    ~Builder() { yaml_parser_delete(&m_parser); }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    Json build() {
        for (;;) {
            yaml_event_t event;
            if (!yaml_parser_parse(&m_parser, &event))
                throw parseError();
            struct Release {
                yaml_event_t* e;
                ~Release() { yaml_event_delete(e); }
            } release{&event};
            switch (event.type) {
            case YAML_SCALAR_EVENT:
                emit(resolveScalar(event), anchorOf(event.data.scalar.anchor), event);
                break;
            case YAML_SEQUENCE_START_EVENT:
                push(Json::array(), event.data.sequence_start.anchor, event);
                break;
            case YAML_MAPPING_START_EVENT:
                push(Json::object(), event.data.mapping_start.anchor, event);
                break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: {
                Frame frame = std::move(m_stack.back());
                m_stack.pop_back();
                emit(std::move(frame.value), frame.anchor, event);
                break;
            }
            case YAML_ALIAS_EVENT: {
                const std::string name(reinterpret_cast<const char*>(event.data.alias.anchor));
                const auto found = m_anchors.find(name);
                if (found == m_anchors.end())
                    throw positioned("unknown alias \"" + name + "\"", event.start_mark);
                m_aliasNodes += found->second.nodes;
                if (m_aliasNodes > kMaxAliasNodes)
                    throw positioned("aliases expand beyond the size limit", event.start_mark);
                emit(Json(found->second.value), {}, event);
                break;
            }
            case YAML_DOCUMENT_END_EVENT:
            case YAML_STREAM_END_EVENT:
                return std::move(m_root);
            default:
                break;
            }
        }
    }

private:
    struct Anchor {
        Json value;
        size_t nodes;
    };

    static std::string anchorOf(const yaml_char_t* anchor) {
        return anchor ? std::string(reinterpret_cast<const char*>(anchor)) : std::string();
    }

    ProfileFormatError positioned(const std::string& problem, const yaml_mark_t& mark) const {
        const int line = static_cast<int>(mark.line) + 1;
        const int column = static_cast<int>(mark.column) + 1;
        return ProfileFormatError(QStringLiteral("YAML error at line %1, column %2: %3")
                                      .arg(line)
                                      .arg(column)
                                      .arg(QString::fromStdString(problem)),
                                  line, column);
    }

    ProfileFormatError parseError() const {
        std::string problem = m_parser.problem ? m_parser.problem : "unreadable YAML";
        if (m_parser.context)
            problem += std::string(" ") + m_parser.context;
        return positioned(problem, m_parser.problem_mark);
    }

    void push(Json value, const yaml_char_t* anchor, const yaml_event_t& event) {
        if (m_stack.size() >= kMaxDepth)
            throw positioned("nested too deeply", event.start_mark);
        m_stack.push_back(Frame{std::move(value), anchorOf(anchor), std::nullopt});
    }

    void emit(Json value, const std::string& anchor, const yaml_event_t&) {
        if (!anchor.empty())
            m_anchors.insert_or_assign(anchor, Anchor{value, nodeCount(value)});
        if (m_stack.empty()) {
            m_root = std::move(value);
            return;
        }
        Frame& top = m_stack.back();
        if (top.value.is_array()) {
            top.value.push_back(std::move(value));
        } else if (!top.key) {
            top.key = keyText(value);
        } else {
            top.value[*top.key] = std::move(value);
            top.key.reset();
        }
    }

    yaml_parser_t m_parser;
    std::vector<Frame> m_stack;
    std::unordered_map<std::string, Anchor> m_anchors;
    size_t m_aliasNodes = 0;
    Json m_root;
};

} // namespace

Json parseProfileYaml(const QByteArray& text) {
    Json root = Builder(text).build();
    if (!root.is_object())
        throw ProfileFormatError(QStringLiteral("Profile YAML root must be a map"));
    return root;
}

Json normaliseRulesKey(Json document) {
    const auto found = document.find("rule");
    if (found == document.end())
        return document;
    Json value = std::move(*found);
    document.erase(found);
    if (!value.is_null() && !document.contains("rules"))
        document["rules"] = std::move(value);
    return document;
}

} // namespace norvane::core
