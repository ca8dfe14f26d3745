#include "app/controllers/group_builder.h"

#include "core/core_protocol.h"
#include "foundation/records/json_codec.h"

#include <algorithm>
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
// one.
using EntryIndex = std::unordered_map<std::string_view, const Json*>;

EntryIndex indexEntries(const Json& map) {
    EntryIndex index;
    index.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it)
        index.emplace(it.key(), &it.value());
    return index;
}

const Json* entryOf(const EntryIndex& index, const Json& name) {
    if (!name.is_string())
        return nullptr;
    const auto found = index.find(name.get_ref<const std::string&>());
    return found == index.end() ? nullptr : found->second;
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

// One group read from its entry and the member entries it names, without copying either: only
// the group's own small fields are taken out of its entry.
class GroupReader {
public:
    explicit GroupReader(const EntryIndex& index) : m_index(index) {}

    Group read(const Json& entry) {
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
            group.all.reserve(all->size());
            for (const Json& name : *all)
                if (const Json* member = entryOf(m_index, name))
                    group.all.append(proxyOf(*member));
        }
        return group;
    }

private:
    // A node is a member of many groups: each entry is read once.
    const core::Proxy& proxyOf(const Json& entry) {
        auto found = m_proxies.find(&entry);
        if (found == m_proxies.end())
            found = m_proxies.emplace(&entry, foundation::fromJson<core::Proxy>(entry)).first;
        return found->second;
    }

    const EntryIndex& m_index;
    std::unordered_map<const Json*, core::Proxy> m_proxies;
};

// Follows current choices through nested groups, remembering where each name leads.
class DelayResolver {
public:
    DelayResolver(const QList<Group>& groups, const GroupInputs& inputs) : m_inputs(inputs) {
        m_groups.reserve(groups.size());
        for (const Group& group : groups)
            m_groups.try_emplace(group.name, &group);
    }

    const ResolvedProxy& resolve(const QString& name) {
        if (const auto found = m_resolved.find(name); found != m_resolved.end())
            return found->second;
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
        return m_resolved.emplace(name, std::move(walk)).first->second;
    }

    int delayOf(const Group& group, const QString& member) {
        const ResolvedProxy& walk = resolve(member);
        const QString& url = present(walk.testUrl)    ? *walk.testUrl
                             : present(group.testUrl) ? *group.testUrl
                                                      : m_inputs.testUrl;
        const auto* byName = m_inputs.delays.find(url);
        if (!byName)
            return 0;
        const auto* delay = byName->find(walk.name);
        return delay ? delay->value_or(0) : 0;
    }

private:
    const GroupInputs& m_inputs;
    std::unordered_map<QString, const Group*> m_groups;
    std::unordered_map<QString, ResolvedProxy> m_resolved;
};

void sortMembers(DelayResolver& delays, Group& group, ProxiesSortType sortType) {
    switch (sortType) {
    case ProxiesSortType::none:
        return;
    case ProxiesSortType::name:
        std::stable_sort(
            group.all.begin(), group.all.end(),
            [](const core::Proxy& a, const core::Proxy& b) { return a.name < b.name; });
        return;
    case ProxiesSortType::delay: {
        std::vector<std::pair<int, qsizetype>> keyed;
        keyed.reserve(static_cast<std::size_t>(group.all.size()));
        for (qsizetype i = 0; i < group.all.size(); ++i)
            keyed.emplace_back(delays.delayOf(group, group.all[i].name), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return GroupBuilder::delayLess(a.first, b.first);
        });
        QList<core::Proxy> sorted;
        sorted.reserve(group.all.size());
        for (const auto& [_, index] : keyed)
            sorted.append(std::move(group.all[index]));
        group.all = std::move(sorted);
        return;
    }
    }
}

} // namespace

QList<Group> GroupBuilder::build(const GroupInputs& inputs) {
    const Json& map = inputs.proxies;
    if (!map.is_object() || map.empty())
        return {};
    const EntryIndex index = indexEntries(map);
    const auto global = index.find(kGlobal);
    if (global == index.end())
        throw foundation::DecodeError(QStringLiteral("the proxies answer has no GLOBAL entry"));

    std::vector<const Json*> entries{global->second};
    if (global->second->is_object()) {
        if (const auto all = global->second->find("all");
            all != global->second->end() && all->is_array()) {
            for (const Json& name : *all)
                if (const Json* entry = entryOf(index, name); entry && isGroupEntry(*entry))
                    entries.push_back(entry);
        }
    }

    GroupReader reader(index);
    QList<Group> groups;
    groups.reserve(static_cast<qsizetype>(entries.size()));
    for (const Json* entry : entries)
        groups.append(reader.read(*entry));

    // Sorting reorders members only; what a name resolves to depends on the groups' own fields,
    // so one group's order never changes another's keys.
    DelayResolver delays(groups, inputs);
    for (Group& group : groups)
        sortMembers(delays, group, inputs.sortType);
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
