#include "app/controllers/group_builder.h"

#include "foundation/records/json_codec.h"

#include <QSet>
#include <algorithm>

namespace norvane::app {

using core::Group;
using core::GroupType;
using foundation::Json;

namespace {

const std::string kGlobal = "GLOBAL";

bool isGroupEntry(const Json& entry) {
    if (!entry.is_object())
        return false;
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string())
        return false;
    return core::groupTypeNames().contains(QString::fromStdString(type->get<std::string>()));
}

const Group* findGroup(const QList<Group>& groups, const QString& name) {
    for (const Group& group : groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

bool present(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

void sortMembers(const QList<Group>& groups, Group& group, const GroupInputs& inputs) {
    switch (inputs.sortType) {
    case foundation::ProxiesSortType::none:
        return;
    case foundation::ProxiesSortType::name:
        std::stable_sort(
            group.all.begin(), group.all.end(),
            [](const core::Proxy& a, const core::Proxy& b) { return a.name < b.name; });
        return;
    case foundation::ProxiesSortType::delay: {
        QList<std::pair<int, core::Proxy>> keyed;
        keyed.reserve(group.all.size());
        for (const core::Proxy& member : group.all)
            keyed.emplace_back(GroupBuilder::delayOf(groups, group, member.name, inputs), member);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return GroupBuilder::delayLess(a.first, b.first);
        });
        group.all.clear();
        for (auto& [_, member] : keyed)
            group.all.append(std::move(member));
        return;
    }
    }
}

} // namespace

QList<Group> GroupBuilder::build(const GroupInputs& inputs) {
    const Json& map = inputs.proxies;
    if (!map.is_object() || map.empty())
        return {};
    const auto global = map.find(kGlobal);
    if (global == map.end())
        throw foundation::DecodeError(QStringLiteral("the proxies answer has no GLOBAL entry"));

    QList<std::string> names{kGlobal};
    if (global->is_object()) {
        if (const auto all = global->find("all"); all != global->end() && all->is_array()) {
            for (const Json& name : *all) {
                if (!name.is_string())
                    continue;
                const auto entry = map.find(name.get<std::string>());
                if (entry != map.end() && isGroupEntry(*entry))
                    names.append(name.get<std::string>());
            }
        }
    }

    QList<Group> groups;
    groups.reserve(names.size());
    for (const std::string& name : names) {
        Json entry = map.at(name);
        if (entry.is_object()) {
            Json members = Json::array();
            if (const auto all = entry.find("all"); all != entry.end() && all->is_array()) {
                for (const Json& member : *all) {
                    if (!member.is_string())
                        continue;
                    if (const auto found = map.find(member.get<std::string>()); found != map.end())
                        members.push_back(*found);
                }
            } else if (all != entry.end() && !all->is_null()) {
                members = *all; // not a list: the decoding below reports it
            }
            entry["all"] = std::move(members);
        }
        groups.append(foundation::fromJson<Group>(entry));
    }

    // Keys are computed over the unsorted list: sorting one group never changes another's.
    const QList<Group> unsorted = groups;
    for (Group& group : groups)
        sortMembers(unsorted, group, inputs);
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
    ResolvedProxy walk{name, std::nullopt};
    QSet<QString> visited;
    while (const Group* group = findGroup(groups, walk.name)) {
        if (visited.contains(group->name))
            break;
        visited.insert(group->name);
        const QString choice = currentChoice(*group, selected.value(group->name));
        if (choice.isEmpty())
            break;
        walk.name = choice;
        walk.testUrl = group->testUrl;
    }
    return walk;
}

int GroupBuilder::delayOf(const QList<Group>& groups, const Group& group, const QString& member,
                          const GroupInputs& inputs) {
    const QString startUrl = present(group.testUrl) ? *group.testUrl : inputs.testUrl;
    const ResolvedProxy walk = resolve(groups, inputs.selected, member);
    const QString url = present(walk.testUrl) ? *walk.testUrl : startUrl;
    const auto* byName = inputs.delays.find(url);
    if (!byName)
        return 0;
    return byName->value(walk.name).value_or(0);
}

bool GroupBuilder::delayLess(int a, int b) {
    const auto rank = [](int delay) { return delay > 0 ? 0 : delay == 0 ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    return a < b;
}

} // namespace norvane::app
