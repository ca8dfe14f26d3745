/*
 * Turns YAML text into a Json value and refuses what a profile cannot hold. Builder pulls events
 * from libyaml and keeps a stack of open lists and maps; each finished value passes through emit,
 * which hands it to the innermost open collection or makes it the root. Scalars get their type
 * from the resolve functions, while merge keys are held back until their map ends. Copies made for
 * anchors and aliases draw on one budget, and nesting is bounded, so a short text cannot expand
 * without limit. After parsing, normaliseRulesKey can rename an older-looking key in the result.
 */
#include "core/profile_yaml.h"

#include "foundation/util/text_form.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <yaml.h>

namespace norvane::core {

ProfileFormatError::ProfileFormatError(QString message, int line, int column)
    : AppError(QStringLiteral("PROFILE_FORMAT_ERROR"), std::move(message)), m_line(line),
      m_column(column) {}

namespace {

// libyaml expands the "!!" shorthand to this prefix, so "!!int" arrives as the prefix followed by
// "int".
constexpr std::string_view kTagPrefix = "tag:yaml.org,2002:";

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    for (const auto word : words)
        if (text == word)
            return true;
    return false;
}

// Empty text is refused, which is what keeps a bare "0x", "0o" or "-" from being read as a number.
bool allOf(std::string_view text, bool (*accept)(char)) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (!accept(c))
            return false;
    return true;
}

// There are three outcomes: none when the text is not an integer, a number when it fits in 64
// signed bits, and a text when it is an integer too large for that. "0x1F" gives 31, and "010" is
// decimal and gives 10.
std::optional<Json> resolveInteger(std::string_view text) {
    int base = 10;
    std::string_view digits = text;
    bool negative = false;
    if (digits.starts_with("0x")) {
        base = 16;
        digits.remove_prefix(2);
        // The cast is needed because isxdigit is undefined for negative values, which a plain char
        // can have with bytes above 127.
        if (!allOf(digits,
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return std::nullopt;
    } else if (digits.starts_with("0o")) {
        base = 8;
        digits.remove_prefix(2);
        if (!allOf(digits, [](char c) { return c >= '0' && c <= '7'; }))
            return std::nullopt;
    } else {
        // A sign is accepted for decimals only: "-0x1F" comes here, loses its sign and then fails
        // on the "x".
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
    // The negative side reaches one further: -9223372036854775808 is a number, while
    // 9223372036854775808 stays text.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    // Beyond 64 bits the text is kept as it stands rather than rounded.
    if (error != std::errc() || end != digits.data() + digits.size() || magnitude > limit)
        return Json(std::string(text));
    // The smallest value is returned directly, because its magnitude does not fit in a qint64 and
    // could not be negated there.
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
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "e5"
    // do not.
    if (whole == 0 && fraction == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const size_t exponent = digitsAt(i);
        // An exponent mark needs digits after it, so "1e" and "1e+" stay texts.
        if (exponent == 0)
            return false;
        i += exponent;
    }
    // Anything left over makes it no number: "1.2.3" stops at the second point.
    return i == text.size();
}

// For a real that does not fit a double: whether it is too large rather than too small,
// from the place of its first significant digit and its exponent.
bool magnitudeOverflows(std::string_view text) {
    long long place = 0; // 10^place is the first significant digit's magnitude, plus one
    bool seen = false;
    bool fraction = false;
    size_t i = 0;
    // "123.4e400" counts three whole digits, so place is 3 and the sum 403: too large.
    // "0.001e-400" counts two zeros after the point, so place is -2 and the sum -402: too small.
    // The sign must already be removed by the caller.
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            fraction = true;
        } else if (!seen && text[i] != '0') {
            seen = true;
            if (!fraction)
                ++place;
        } else if (!seen && fraction) {
            --place;
        } else if (seen && !fraction) {
            ++place;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (i < text.size()) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        // The cap after each digit keeps an exponent of any length from overflowing the counter.
        for (; i < text.size(); ++i)
            exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000);
    }
    return place + (negative ? -exponent : exponent) > 0;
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
    // std::from_chars accepts a leading minus but no plus, so the plus is removed first.
    std::string_view digits = text;
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    // The same error code reports numbers that are too large and too small, and gives no value for
    // either. "1e400" becomes infinity, which build() then refuses, and "-1e-400" becomes -0.0.
    if (error == std::errc::result_out_of_range) {
        const bool negative = digits.starts_with('-');
        if (magnitudeOverflows(negative ? digits.substr(1) : digits))
            return Json(negative ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity());
        return Json(negative ? -0.0 : 0.0);
    }
    if (error != std::errc())
        return std::nullopt;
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
    // Integers go first because "5" is also valid float text and would become 5.0. An integer
    // beyond 64 bits comes back as text here and so does not reach the float branch, which would
    // round it.
    if (auto integer = resolveInteger(text))
        return *integer;
    if (auto real = resolveFloat(text))
        return *real;
    return Json(std::string(text));
}

// An explicit tag decides before the quoting does, and only untagged plain scalars are resolved by
// their form.
Json resolveScalar(const yaml_event_t& event) {
    const std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value),
                                event.data.scalar.length);
    const char* tag = reinterpret_cast<const char*>(event.data.scalar.tag);
    if (tag) {
        std::string_view name(tag);
        if (name.starts_with(kTagPrefix)) {
            name.remove_prefix(kTagPrefix.size());
            // The style is not looked at here, so a quoted "80" tagged !!int becomes the number
            // 80. With any other tag, such as !!str, the value stays text.
            if (name == "null" || name == "bool" || name == "int" || name == "float") {
                Json value = resolvePlain(text);
                return value.is_string() ? Json(std::string(text)) : value;
            }
        }
        return Json(std::string(text));
    }
    // Quoted and block scalars stay texts: "80" in quotes is not a number.
    if (event.data.scalar.style != YAML_PLAIN_SCALAR_STYLE)
        return Json(std::string(text));
    return resolvePlain(text);
}

// A map key's text form: 80 -> "80", true -> "true", 1.0 -> "1.0". The core's configuration
// has text keys only, so a map or list as a key is refused rather than turned into its JSON
// text (which doubles with every level of nesting).
std::optional<std::string> keyText(const Json& key) {
    if (key.is_string())
        return key.get<std::string>();
    if (key.is_null())
        return "null";
    if (key.is_number_float())
        return foundation::realText(key.get<double>()).toStdString();
    if (key.is_structured())
        return std::nullopt;
    // Only booleans and integers are left here, and their JSON form is already the wanted text.
    return key.dump();
}

bool isMergeKey(const yaml_event_t& event) {
    if (event.type != YAML_SCALAR_EVENT)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value),
                                event.data.scalar.length);
    const char* tag = reinterpret_cast<const char*>(event.data.scalar.tag);
    // An explicit tag settles the question, so "<<" tagged !!str is an ordinary key, as is a
    // quoted "<<".
    if (tag)
        return std::string_view(tag) == "tag:yaml.org,2002:merge";
    return text == "<<" && event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
}

// What a value weighs when aliases copy it: its text plus a node's share, so that a list of
// one-letter items costs about what it takes in memory.
constexpr size_t kNodeWeight = 16;

// A built value with what the limits need to know of it.
struct Node {
    Json value;
    size_t height = 0; // levels of lists and maps, 0 for a scalar
    size_t weight = 0;
};

// One key with its value, or one "<<" with its sources. A merge entry has an empty key, so
// look-ups must skip it or it would be taken for a real key "".
struct Entry {
    std::string key;
    Json value;
    bool merge = false; // value: the maps a "<<" key merges, in order
};

// A list or map that is still open. The flag map tells which fields are in use: list for a list,
// entries, index and key for a map.
struct Frame {
    bool map = false;
    Json list;                  // lists
    std::vector<Entry> entries; // maps, in the order keys first appear
    // Keys to entries, made once a map outgrows a look through its entries.
    std::unordered_map<std::string, size_t> index;
    std::optional<std::string> key; // maps: the key waiting for its value
    bool keyIsMerge = false;
    std::string anchor;
    // An empty list or map is already one level high and weighs one node.
    size_t height = 1;
    size_t weight = kNodeWeight;
    yaml_mark_t start;
};

// Most maps have a handful of keys: those are looked through, which costs less than hashing
// and allocating; a larger map gets its index, so inserting stays constant in its size.
constexpr size_t kIndexFrom = 16;

// An empty index means that none has been built, not that the map has no keys, so the entries are
// searched instead. The result is a position in entries, which stays valid because entries are
// only appended while the map is open.
std::optional<size_t> findEntry(const Frame& frame, const std::string& key) {
    if (!frame.index.empty()) {
        const auto found = frame.index.find(key);
        return found == frame.index.end() ? std::nullopt : std::optional(found->second);
    }
    for (size_t i = 0; i < frame.entries.size(); ++i)
        if (!frame.entries[i].merge && frame.entries[i].key == key)
            return i;
    return std::nullopt;
}

void addEntry(Frame& frame, std::string key, Json value) {
    frame.entries.push_back(Entry{std::move(key), std::move(value)});
    const size_t at = frame.entries.size() - 1;
    // Once an index exists, each new key must go into it, or findEntry would miss the key and a
    // repeat would be stored twice.
    if (!frame.index.empty()) {
        frame.index.emplace(frame.entries[at].key, at);
    } else if (frame.entries.size() > kIndexFrom) {
        // The seventeenth entry triggers this. Merge entries count towards the size but are left
        // out of the index.
        frame.index.reserve(frame.entries.size() * 2);
        for (size_t i = 0; i < frame.entries.size(); ++i)
            if (!frame.entries[i].merge)
                frame.index.emplace(frame.entries[i].key, i);
    }
}

// Builds one Json value from one document and is used for a single build() call. Start events push
// a Frame, end events pop it and emit the finished Node into its parent, and aliases emit a copy
// of a stored Node. The parser reads the caller's bytes in place, so the text must outlive the
// builder. Copying is ruled out because yaml_parser_delete in both destructors would free the same
// buffers twice.
class Builder {
public:
    // The budget scales with the text within fixed bounds: 1,000 bytes would give 16,000, which is
    // raised to 1,048,576.
    explicit Builder(const QByteArray& text)
        : m_copyBudget(
              std::clamp(size_t(text.size()) * kCopyFactor, kMinCopyBudget, kMaxCopyBudget)) {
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
            // Frees the event at the end of each round, also when a case throws or returns. It is
            // set up only after a successful parse.
            struct Release {
                yaml_event_t* e;
                ~Release() { yaml_event_delete(e); }
            } release{&event};
            switch (event.type) {
            case YAML_SCALAR_EVENT: {
                Json value = resolveScalar(event);
                // Taken from the source text and not the resolved value: "abc" weighs 3 + 16 = 19.
                const size_t weight = event.data.scalar.length + kNodeWeight;
                // Resolving turns an oversized number into infinity. Only a written ".inf" may
                // stand; "1e400" is reported with its position instead of being changed silently.
                if (value.is_number_float() && std::isinf(value.get<double>()) &&
                    !isInfinityWord(event))
                    throw positioned("number out of range", event.start_mark);
                emit(Node{std::move(value), 0, weight}, anchorOf(event.data.scalar.anchor),
                     event.start_mark, isMergeKey(event));
                break;
            }
            case YAML_SEQUENCE_START_EVENT:
                push(false, event.data.sequence_start.anchor, event);
                break;
            case YAML_MAPPING_START_EVENT:
                push(true, event.data.mapping_start.anchor, event);
                break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: {
                // The frame leaves the stack before its value is emitted, so that emit finds the
                // parent on top. libyaml pairs each end event with a start event, so the stack is
                // not empty here.
                Frame frame = std::move(m_stack.back());
                m_stack.pop_back();
                Node node{frame.map ? finishMap(frame) : std::move(frame.list), frame.height,
                          frame.weight};
                emit(std::move(node), frame.anchor, frame.start, false);
                break;
            }
            case YAML_ALIAS_EVENT: {
                const std::string name(reinterpret_cast<const char*>(event.data.alias.anchor));
                // An anchor is stored only when its value is complete. A list that holds an alias
                // to itself, such as "&a [*a]", therefore finds no such anchor and is refused, and
                // no endless structure can arise.
                const auto found = m_anchors.find(name);
                if (found == m_anchors.end())
                    throw positioned("unknown alias \"" + name + "\"", event.start_mark);
                const Node& anchored = found->second;
                // Charged before the copy is made, so an expansion over the budget stops without
                // using the memory.
                charge(anchored.weight, event.start_mark);
                emit(Node{anchored.value, anchored.height, anchored.weight}, {}, event.start_mark,
                     false);
                break;
            }
            // Reading stops at the end of the first document, and later ones in the same text are
            // ignored. A text without any document returns a null value, which parseProfileYaml
            // refuses.
            case YAML_DOCUMENT_END_EVENT:
            case YAML_STREAM_END_EVENT:
                return std::move(m_root);
            default:
                break;
            }
        }
    }

private:
    // Depth of the whole document, what aliases expand to included: the JSON encoder and
    // copies recurse once per level.
    static constexpr size_t kMaxDepth = 512;
    // Copies made for anchors and aliases may weigh this many times the document, within
    // these bounds.
    static constexpr size_t kCopyFactor = 16;
    // These bounds are 1 MiB and 64 MiB: small documents can still use aliases freely, while large
    // ones cannot multiply without end.
    static constexpr size_t kMinCopyBudget = size_t(1) << 20;
    static constexpr size_t kMaxCopyBudget = size_t(64) << 20;

    static std::string anchorOf(const yaml_char_t* anchor) {
        return anchor ? std::string(reinterpret_cast<const char*>(anchor)) : std::string();
    }

    // Tells a written infinity from a number that overflowed to one, since both have the same
    // value once resolved.
    static bool isInfinityWord(const yaml_event_t& event) {
        std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value),
                              event.data.scalar.length);
        if (!text.empty() && (text[0] == '-' || text[0] == '+'))
            text.remove_prefix(1);
        return isOneOf(text, {".inf", ".Inf", ".INF"});
    }

    ProfileFormatError positioned(const std::string& problem, const yaml_mark_t& mark) const {
        // libyaml counts lines and columns from zero, while the message and the stored position
        // count from one.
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

    // The total runs over the whole document and is not given back, so many small aliases are
    // limited just like one large one.
    void charge(size_t weight, const yaml_mark_t& mark) {
        m_copied += weight;
        if (m_copied > m_copyBudget)
            throw positioned("aliases expand beyond the size limit", mark);
    }

    void push(bool map, const yaml_char_t* anchor, const yaml_event_t& event) {
        // Checked before pushing, so at most 512 collections are open at once.
        if (m_stack.size() >= kMaxDepth)
            throw positioned("nested too deeply", event.start_mark);
        Frame frame;
        frame.map = map;
        if (!map)
            frame.list = Json::array();
        // Copied into the frame because the start event is freed long before the end event needs
        // its anchor and position.
        frame.anchor = anchorOf(anchor);
        frame.start = event.start_mark;
        m_stack.push_back(std::move(frame));
    }

    // Takes the frame's contents apart, so the frame must not be used as a map afterwards. For
    // "{<<: {a: 1, b: 2}, b: 3}" the merge adds a = 1 and skips b, which the map has itself, and
    // the result is a = 1, b = 3.
    static Json finishMap(Frame& frame) {
        Json out = Json::object();
        auto& object = out.get_ref<Json::object_t&>();
        object.reserve(frame.entries.size());
        // Keys are unique (a repeated key replaced its value); appending skips the map's linear
        // look-up. The merges below ask for the map's own keys after those have moved out.
        if (frame.index.empty() && std::any_of(frame.entries.begin(), frame.entries.end(),
                                               [](const Entry& entry) { return entry.merge; }))
            for (size_t i = 0; i < frame.entries.size(); ++i)
                if (!frame.entries[i].merge)
                    frame.index.emplace(frame.entries[i].key, i);
        auto append = [&object](std::string key, Json value) {
            object.Json::object_t::Container::emplace_back(std::move(key), std::move(value));
        };
        // Shared by all merge entries of the map, so the rule that the first source wins holds
        // across several "<<" keys as well as within one list.
        std::unordered_set<std::string> merged;
        // Merged keys land where their "<<" stood among the map's own keys.
        for (Entry& entry : frame.entries) {
            if (!entry.merge) {
                append(std::move(entry.key), std::move(entry.value));
                continue;
            }
            // Keys of the map itself win; among merged maps the first to name a key wins.
            for (Json& source : entry.value)
                for (auto& [key, value] : source.get_ref<Json::object_t&>())
                    if (!findEntry(frame, key) && merged.insert(key).second)
                        append(key, std::move(value));
        }
        return out;
    }

    void addToMap(Frame& top, Node node, const yaml_mark_t& mark) {
        // Either form, a single map or a list of maps, is stored as a list, so finishMap has one
        // shape to handle.
        if (top.keyIsMerge) {
            Json sources = Json::array();
            if (node.value.is_object()) {
                sources.push_back(std::move(node.value));
            } else if (node.value.is_array()) {
                for (Json& item : node.value) {
                    if (!item.is_object())
                        throw positioned("a merge key takes a map or a list of maps", mark);
                    sources.push_back(std::move(item));
                }
            } else {
                throw positioned("a merge key takes a map or a list of maps", mark);
            }
            // Pushed directly and not through addEntry, because a merge entry must stay out of the
            // key index.
            top.entries.push_back(Entry{{}, std::move(sources), true});
        } else {
            // A repeated key keeps its first place and takes the last value: "{a: 1, b: 2, a: 3}"
            // gives a = 3, b = 2.
            if (const auto at = findEntry(top, *top.key))
                top.entries[*at].value = std::move(node.value);
            else
                addEntry(top, std::move(*top.key), std::move(node.value));
        }
        // Moving the text out leaves the optional set, so without this reset the next key would be
        // taken for a value.
        top.key.reset();
        top.keyIsMerge = false;
    }

    void emit(Node node, const std::string& anchor, const yaml_mark_t& mark, bool mergeKey) {
        // Open collections and the value's own levels are added up, which catches depth that comes
        // from aliases: a value 300 levels high placed under 300 open collections makes 600 and is
        // refused, though each part alone would pass.
        if (m_stack.size() + node.height > kMaxDepth)
            throw positioned("nested too deeply", mark);
        // The stored copy is charged even if no alias uses it. Defining an anchor again replaces
        // the earlier one for the aliases that follow.
        if (!anchor.empty()) {
            charge(node.weight, mark);
            m_anchors.insert_or_assign(anchor, Node{node.value, node.height, node.weight});
        }
        if (m_stack.empty()) {
            m_root = std::move(node.value);
            return;
        }
        Frame& top = m_stack.back();
        // The parent is one level above its highest child: in "[[1]]" the scalar has height 0, the
        // inner list 1 and the outer 2.
        top.height = std::max(top.height, node.height + 1);
        // Children add to their parent, so "[a, b]" weighs 16 + 17 + 17 = 50, and an alias to it
        // is charged the whole amount.
        top.weight += node.weight;
        if (!top.map) {
            top.list.push_back(std::move(node.value));
        } else if (!top.key) {
            // In a map, values arrive by turns as key and content, and an unset key means that
            // this one is the key. Text is moved as it is, while other scalars go through keyText.
            auto key = node.value.is_string()
                           ? std::optional(std::move(node.value.get_ref<std::string&>()))
                           : keyText(node.value);
            if (!key)
                throw positioned("a map or list cannot be a key", mark);
            top.key = std::move(*key);
            top.keyIsMerge = mergeKey;
        } else {
            addToMap(top, std::move(node), mark);
        }
    }

    yaml_parser_t m_parser;
    // Open collections from the outermost to the innermost, which is last; empty before and after
    // the root value.
    std::vector<Frame> m_stack;
    // Complete values only, each with its height and weight, so an alias can be checked without
    // walking the value again.
    std::unordered_map<std::string, Node> m_anchors;
    size_t m_copyBudget;
    size_t m_copied = 0;
    Json m_root;
};

} // namespace

// The builder is gone at the end of this statement, while the text it reads from is still alive.
// Empty text, a list or a single scalar fails the check below, and that error names no position.
Json parseProfileYaml(const QByteArray& text) {
    Json root = Builder(text).build();
    if (!root.is_object())
        throw ProfileFormatError(QStringLiteral("Profile YAML root must be a map"));
    return root;
}

// Moves the content of "rule" to "rules". The document must be a map, as parseProfileYaml returns
// it.
Json normaliseRulesKey(Json document) {
    const auto found = document.find("rule");
    if (found == document.end())
        return document;
    // The value is moved out first, because erase makes the iterator invalid.
    Json value = std::move(*found);
    document.erase(found);
    // An existing "rules" wins, even a null one: with both keys present the content of "rule" is
    // dropped. A null "rule" is removed without creating "rules".
    if (!value.is_null() && !document.contains("rules"))
        document["rules"] = std::move(value);
    return document;
}

} // namespace norvane::core
