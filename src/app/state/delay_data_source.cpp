#include "app/state/delay_data_source.h"

namespace norvane::app {

const ValueProvider<std::shared_ptr<DelayTestMarks>> delayTestMarksProvider{
    QStringLiteral("delayTestMarksProvider"),
    [](foundation::ContainerScope&) { return std::make_shared<DelayTestMarks>(); },
    {},
    true};

DelayDataSource::DelayDataSource(foundation::ContainerScope& scope)
    : m_scope(scope), m_marks(*scope.read(delayTestMarksProvider)) {}

QString DelayDataSource::testKey(const QString& url, const QString& name) {
    return url + QChar(u'\0') + name;
}

void DelayDataSource::putDelay(const core::Delay& delay) {
    const std::shared_ptr<const DelayMap> current = m_scope.read(delayDataSourceProvider);
    if (current) {
        if (const auto* byName = current->find(delay.url)) {
            if (const auto* held = byName->find(delay.name); held && *held == delay.value)
                return;
        }
    }
    DelayMap next = current ? *current : DelayMap{};
    auto byName = next.value(delay.url);
    byName.insert(delay.name, delay.value);
    next.insert(delay.url, std::move(byName));
    m_scope.set(delayDataSourceProvider, std::make_shared<const DelayMap>(std::move(next)));
}

void DelayDataSource::setDelay(const core::Delay& delay, std::optional<int> token) {
    const QString key = testKey(delay.url, delay.name);
    if (!token) {
        if (!m_marks.pending.contains(key))
            putDelay(delay);
        return;
    }
    if (m_marks.latestToken.value(key) != *token)
        return;
    m_marks.pending.remove(key);
    putDelay(delay);
}

int DelayDataSource::beginTest(const QString& url, const QString& name) {
    const QString key = testKey(url, name);
    const int token = m_marks.latestToken.value(key) + 1;
    m_marks.latestToken.insert(key, token);
    m_marks.pending.insert(key);
    putDelay(core::Delay{name, url, 0});
    return token;
}

void DelayDataSource::endTest(const QString& url, const QString& name, int token) {
    const QString key = testKey(url, name);
    if (m_marks.latestToken.value(key) == token)
        m_marks.pending.remove(key);
}

} // namespace norvane::app
