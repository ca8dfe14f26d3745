#include "app/controllers/group_builder.h"

#include "core/core_protocol.h"
#include "foundation/records/json_codec.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norvane::app {

using core::Group;
using core::GroupType;
using foundation::Json;
using foundation::ProxiesSortType;

namespace {

const std::string kGlobal = "GLOBAL";

// The proxies answer's entries by name, made once per answer: ordered_json looks keys up one by
// one. An entry read as a member gets a slot, so what is worked out per member later is looked up
// by position, not by name.
struct IndexedEntry {
    const Json* json = nullptr;
    int slot = -1;
};
using EntryIndex = std::unordered_map<std::string_view, IndexedEntry>;

EntryIndex indexEntries(const Json& map) {
    EntryIndex index;
    index.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it)
        index.emplace(it.key(), IndexedEntry{&it.value()});
    return index;
}

IndexedEntry* entryOf(EntryIndex& index, const Json& name) {
    if (!name.is_string())
        return nullptr;
    const auto found = index.find(name.get_ref<const std::string&>());
    return found == index.end() ? nullptr : &found->second;
}

bool isGroupEntry(const Json& entry) {
    if (!entry.is_object())
        return false;
    const auto type = entry.find("type");
    return type != entry.end() && type->is_string() &&
           core::enumFromWireName<GroupType>(type->get_ref<const std::string&>()).has_value();
}

bool present(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// One group read from its entry without copying it: only the group's own small fields are taken
// out. Its members are read once each, as slots; the group's list is filled in its final order.
class GroupReader {
public:
    explicit GroupReader(EntryIndex& index) : m_index(index) {}

    Group read(const Json& entry, std::vector<int>& slots) {
        if (!entry.is_object())
            return foundation::fromJson<Group>(entry); // reports the type error
        const auto all = entry.find("all");
        if (all != entry.end() && !all->is_array() && !all->is_null())
            return foundation::fromJson<Group>(entry); // not a list: the decoding reports it
        Json head = Json::object();
        for (const char* key : {"type", "now", "hidden", "testUrl", "icon", "name"})
            if (const auto value = entry.find(key); value != entry.end())
                head[key] = *value;
        Group group = foundation::fromJson<Group>(head);
        if (all != entry.end() && all->is_array()) {
            slots.reserve(all->size());
            for (const Json& name : *all)
                if (IndexedEntry* member = entryOf(m_index, name))
                    slots.push_back(slotOf(*member));
        }
        return group;
    }

    [[nodiscard]] const core::Proxy& proxy(int slot) const {
        return m_proxies[static_cast<std::size_t>(slot)];
    }
    [[nodiscard]] std::size_t slotCount() const { return m_proxies.size(); }

private:
    // A node is a member of many groups: each entry is read once.
    int slotOf(IndexedEntry& entry) {
        if (entry.slot < 0) {
            m_proxies.push_back(foundation::fromJson<core::Proxy>(*entry.json));
            entry.slot = static_cast<int>(m_proxies.size()) - 1;
        }
        return entry.slot;
    }

    EntryIndex& m_index;
    std::vector<core::Proxy> m_proxies;
};

using DelayTable = foundation::OrderedMap<QString, std::optional<int>>;

// Follows current choices through nested groups, remembering where each name leads and, per
// member slot, the delay it sorts by.
class DelayResolver {
public:
    DelayResolver(const QList<Group>& groups, const GroupInputs& inputs, std::size_t slots = 0)
        : m_inputs(inputs), m_slots(slots) {
        m_groups.reserve(groups.size());
        for (const Group& group : groups)
            m_groups.try_emplace(group.name, &group);
    }

    const ResolvedProxy& resolve(const QString& name) {
        if (const auto found = m_resolved.find(name); found != m_resolved.end())
            return found->second;
        return m_resolved.emplace(name, walkFrom(name)).first->second;
    }

    ResolvedProxy walkFrom(const QString& name) const {
        ResolvedProxy walk{name, std::nullopt};
        std::vector<const Group*> visited; // walks are short: a list beats a set
        for (;;) {
            const auto found = m_groups.find(walk.name);
            if (found == m_groups.end())
                break;
            const Group* group = found->second;
            if (std::find(visited.begin(), visited.end(), group) != visited.end())
                break; // groups that choose each other end the walk here
            visited.push_back(group);
            const QString choice =
                GroupBuilder::currentChoice(*group, m_inputs.selected.value(group->name));
            if (choice.isEmpty())
                break;
            walk.name = choice;
            walk.testUrl = group->testUrl;
        }
        return walk;
    }

    // The delays of the URL a member of `group` is measured against when its walk passes no
    // group with one of its own.
    const DelayTable* tableOf(const Group& group) const {
        return m_inputs.delays.find(present(group.testUrl) ? *group.testUrl : m_inputs.testUrl);
    }

    int delayOf(const Group& group, const QString& member) {
        const ResolvedProxy& walk = resolve(member);
        return delayIn(present(walk.testUrl) ? m_inputs.delays.find(*walk.testUrl) : tableOf(group),
                       walk.name);
    }

    // delayOf for the member in `slot`, with `table` from tableOf(group).
    int delayOf(const DelayTable* table, int slot, const QString& member) {
        Slot& known = m_slots[static_cast<std::size_t>(slot)];
        if (!known.walk) {
            known.walk = walkFrom(member);    // each slot is walked once: no memo by name needed
            if (present(known.walk->testUrl)) // passes a group: its own URL, whatever the group
                known.delay = delayIn(m_inputs.delays.find(*known.walk->testUrl), known.walk->name);
        }
        if (present(known.walk->testUrl))
            return known.delay;
        if (!known.tableKnown || known.table != table) {
            known.table = table;
            known.tableKnown = true;
            known.delay = delayIn(table, known.walk->name);
        }
        return known.delay;
    }

private:
    struct Slot {
        std::optional<ResolvedProxy> walk;
        const DelayTable* table = nullptr;
        bool tableKnown = false;
        int delay = 0;
    };

    static int delayIn(const DelayTable* table, const QString& name) {
        if (!table)
            return 0;
        const auto* delay = table->find(name);
        return delay ? delay->value_or(0) : 0;
    }

    const GroupInputs& m_inputs;
    std::unordered_map<QString, const Group*> m_groups;
    std::unordered_map<QString, ResolvedProxy> m_resolved; // node-based: references stay valid
    std::vector<Slot> m_slots;
};

// Puts a group's member slots in the order the user chose, then fills its list in that order.
void fillMembers(const GroupReader& reader, DelayResolver& delays, Group& group,
                 std::vector<int>& slots, ProxiesSortType sortType) {
    switch (sortType) {
    case ProxiesSortType::none:
        break;
    case ProxiesSortType::name:
        std::stable_sort(slots.begin(), slots.end(), [&reader](int a, int b) {
            return reader.proxy(a).name < reader.proxy(b).name;
        });
        break;
    case ProxiesSortType::delay: {
        const DelayTable* table = delays.tableOf(group);
        // Keys in delayLess's order, the position breaking ties: a plain sort keeps it stable.
        std::vector<std::pair<qint64, int>> keyed;
        keyed.reserve(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const int delay = delays.delayOf(table, slots[i], reader.proxy(slots[i]).name);
            const qint64 key = delay > 0    ? delay
                               : delay == 0 ? qint64(1) << 32
                                            : (qint64(1) << 33) + (qint64(delay) - INT_MIN);
            keyed.emplace_back(key, static_cast<int>(i));
        }
        std::sort(keyed.begin(), keyed.end());
        std::vector<int> ordered;
        ordered.reserve(slots.size());
        for (const auto& [_, position] : keyed)
            ordered.push_back(slots[static_cast<std::size_t>(position)]);
        slots = std::move(ordered);
        break;
    }
    }
    group.all.reserve(static_cast<qsizetype>(slots.size()));
    for (const int slot : slots)
        group.all.append(reader.proxy(slot));
}

} // namespace

QList<Group> GroupBuilder::build(const GroupInputs& inputs) {
    const Json& map = inputs.proxies;
    if (!map.is_object() || map.empty())
        return {};
    EntryIndex index = indexEntries(map);
    const auto global = index.find(kGlobal);
    if (global == index.end())
        throw foundation::DecodeError(QStringLiteral("the proxies answer has no GLOBAL entry"));

    const Json& globalEntry = *global->second.json;
    std::vector<const Json*> entries{&globalEntry};
    if (globalEntry.is_object()) {
        if (const auto all = globalEntry.find("all"); all != globalEntry.end() && all->is_array()) {
            for (const Json& name : *all)
                if (const IndexedEntry* entry = entryOf(index, name);
                    entry && isGroupEntry(*entry->json))
                    entries.push_back(entry->json);
        }
    }

    GroupReader reader(index);
    QList<Group> groups;
    groups.reserve(static_cast<qsizetype>(entries.size()));
    std::vector<std::vector<int>> slots(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        groups.append(reader.read(*entries[i], slots[i]));

    // Sorting reorders members only; what a name resolves to depends on the groups' own fields,
    // so one group's order never changes another's keys.
    DelayResolver delays(groups, inputs, reader.slotCount());
    for (std::size_t i = 0; i < entries.size(); ++i)
        fillMembers(reader, delays, groups[static_cast<qsizetype>(i)], slots[i], inputs.sortType);
    return groups;
}

QString GroupBuilder::currentChoice(const Group& group, const QString& selected) {
    if (group.type == GroupType::URLTest || group.type == GroupType::Fallback)
        return present(group.now) ? *group.now : selected;
    if (!selected.isEmpty())
        return selected;
    return group.now.value_or(QString());
}

ResolvedProxy GroupBuilder::resolve(const QList<Group>& groups, const SelectedMap& selected,
                                    const QString& name) {
    GroupInputs inputs;
    inputs.selected = selected;
    return DelayResolver(groups, inputs).resolve(name);
}

SelectedProxyState GroupBuilder::resolveRealSelectedProxy(const QList<Group>& groups,
                                                          const SelectedMap& selected,
                                                          const QString& name) {
    if (name.isEmpty())
        return {};
    ResolvedProxy walk = resolve(groups, selected, name);
    return {std::move(walk.name), true, std::move(walk.testUrl)};
}

int GroupBuilder::delayOf(const QList<Group>& groups, const Group& group, const QString& member,
                          const GroupInputs& inputs) {
    return DelayResolver(groups, inputs).delayOf(group, member);
}

bool GroupBuilder::delayLess(int a, int b) {
    const auto rank = [](int delay) { return delay > 0 ? 0 : delay == 0 ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    return a < b;
}

} // namespace norvane::app
