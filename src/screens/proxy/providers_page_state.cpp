/*
 * Lists the external providers as rows and runs their update, sync and upload steps. The rows are
 * rebuilt from the providers list in the scope, and the steps write their progress and results
 * back to that same list, so the view follows without being told. Each step is a coroutine started
 * through launchStep(), which hands it to the page's guarded runner. Before their first wait the
 * steps copy the actions and take a reference to the scope, because the page state may be gone
 * when they resume; the scope itself must outlive them.
 */
#include "screens/proxy/providers_page_state.h"

#include "app/state/app_state_providers.h"
#include "app/state/state_operations.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/protection/crypto.h"
#include "foundation/util/format.h"
#include "l10n/app_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace norvane::screens {

namespace {

// Carries a message meant for the user, with a code to tell the cases apart. Thrown inside a step,
// it reaches the runner once the step has finished its closing work.
class ProviderActionError : public foundation::AppError {
public:
    explicit ProviderActionError(const QString& code, const QString& message)
        : AppError(code, message) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("ProviderActionError");
    }
    // The core's text is what the user reads.
    [[nodiscard]] QString toString() const override { return message(); }
};

// Returns a copy of the first match, so the result stays valid across waits while the list in the
// scope is replaced. A null list gives nothing.
std::optional<core::ExternalProvider> providerNamed(foundation::ContainerScope& scope,
                                                    const QString& name) {
    const auto providers = scope.read(app::providersProvider);
    if (providers)
        for (const core::ExternalProvider& provider : *providers)
            if (provider.name == name)
                return provider;
    return std::nullopt;
}

// Publishes a changed copy, as the entries of the shared list are not edited in place.
void markUpdating(foundation::ContainerScope& scope, const core::ExternalProvider& provider) {
    core::ExternalProvider updating = provider;
    updating.isUpdating = true;
    app::updateProvider(scope, updating);
}

// The match is exact and case-sensitive. The empty result for other types makes rowsOf() leave the
// provider out.
QString sectionOf(const QString& type) {
    if (type == u"Proxy")
        return QStringLiteral("proxy");
    if (type == u"Rule")
        return QStringLiteral("rule");
    return {};
}

} // namespace

// Uses the largest unit that fits and rounds down: 400 days give 1 year, 364 days give 12 months
// (364 / 30), 119 seconds give 1 minute. Months count 30 days and years 365.
QString formatTimeAgo(const QDateTime& at, const QDateTime& now) {
    const auto texts = l10n::AppTexts::placeholder();
    // A time ahead of `now`, as after a clock change, counts as 0 seconds and reads as "just".
    const qint64 seconds = std::max<qint64>(at.secsTo(now), 0);
    const qint64 days = seconds / 86400;
    const auto ago = [&](qint64 count, const QString& unit) {
        return QString::number(count) + u' ' + unit + texts->ago();
    };
    if (days >= 365)
        return ago(days / 365, texts->years());
    if (days >= 30)
        return ago(days / 30, texts->months());
    if (days >= 1)
        return ago(days, texts->days());
    if (seconds >= 3600)
        return ago(seconds / 3600, texts->hours());
    if (seconds >= 60)
        return ago(seconds / 60, texts->minutes());
    return texts->just();
}

QString formatTrafficValue(qint64 bytes) {
    return foundation::trafficShow(static_cast<double>(bytes)).text();
}

// Gives "used / total · expiry", where used is upload plus download. Without subscription info or
// with a total of 0 the line is empty. An expiry of 0 means no end and shows the text for that;
// other values are seconds since the epoch, shown as a local date.
QString subscriptionLine(const std::optional<core::SubscriptionInfo>& info) {
    if (!info || info->total == 0)
        return {};
    const QString expiry =
        info->expire != 0
            ? QDateTime::fromSecsSinceEpoch(info->expire).toLocalTime().toString(u"yyyy-MM-dd")
            : l10n::AppTexts::placeholder()->infiniteTime();
    return formatTrafficValue(info->upload + info->download) + QStringLiteral(" / ") +
           formatTrafficValue(info->total) + QStringLiteral(" · ") + expiry;
}

// Tests the cleaned paths first and then the real ones behind links. An empty directory or path is
// refused, and so is the directory itself.
bool isInsideDirectory(const QString& directory, const QString& path) {
    if (directory.isEmpty() || path.isEmpty())
        return false;
    // Cleaning resolves "..", so /data/providers/../x becomes /data/x and fails the prefix test.
    const QString dir = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps a sibling such as /data/providers2/a from passing for /data/providers.
    if (!file.startsWith(dir + u'/'))
        return false;
    // A link inside the directory must not lead out of it.
    const QString realDir = QFileInfo(dir).canonicalFilePath();
    const QFileInfo parent(QFileInfo(file).absolutePath());
    // A canonical path is empty for something that does not exist, so here there is nothing to
    // compare and the test above decides alone.
    if (realDir.isEmpty() || !parent.exists())
        return true;
    const QString realParent = parent.canonicalFilePath();
    if (realParent != realDir && !realParent.startsWith(realDir + u'/'))
        return false;
    const QFileInfo target(file);
    // A link is judged by its target. A dangling one has an empty canonical path and is refused; a
    // resolved target is no link itself, so the recursion ends after one step.
    return !target.isSymLink() || isInsideDirectory(realDir, target.canonicalFilePath());
}

// Rows are keyed by provider name. A null clock means the app's current clock.
ProvidersPageState::ProvidersPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                       Actions actions, foundation::Clock* clock, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_actions(std::move(actions)),
      m_clock(clock),
      m_providers(
          [](const Row& row) { return row.provider.name; },
          {{"name", [](const Row& row) { return QVariant(row.provider.name); }},
           {"section", [](const Row& row) { return QVariant(row.section); }},
           {"ago", [](const Row& row) { return QVariant(row.ago); }},
           {"count", [](const Row& row) { return QVariant(row.provider.count); }},
           {"subscription",
            [](const Row& row) {
                return QVariant(subscriptionLine(row.provider.subscriptionInfo));
            }},
           {"usedRatio",
            [](const Row& row) {
                const auto& info = row.provider.subscriptionInfo;
                // Avoids dividing by a total of 0. Otherwise the ratio is clamped, as use can
                // exceed the quota: 120 used of 100 gives 1.0, not 1.2.
                if (!info || info->total == 0)
                    return QVariant(0.0);
                return QVariant(std::clamp(
                    double(info->upload + info->download) / double(info->total), 0.0, 1.0));
            }},
           {"isHttp", [](const Row& row) { return QVariant(row.provider.vehicleType == u"HTTP"); }},
           {"isUpdating", [](const Row& row) { return QVariant(row.provider.isUpdating); }}},
          this) {
    feed(m_providers, app::providersProvider,
         [this](const app::SharedList<core::ExternalProvider>& next) { return rowsOf(next); });
}

ProvidersPageState::~ProvidersPageState() = default;

// Puts proxies before rules and keeps the list's order within each. The age text is fixed here
// against one `now` shared by all rows, so it does not advance until the rows are built again.
QList<ProvidersPageState::Row> ProvidersPageState::rowsOf(
    const std::shared_ptr<const QList<core::ExternalProvider>>& providers) const {
    const QDateTime now = (m_clock ? *m_clock : foundation::Clock::current()).now();
    QList<Row> proxies;
    QList<Row> rules;
    if (providers)
        for (const core::ExternalProvider& provider : *providers) {
            const QString section = sectionOf(provider.type);
            if (section.isEmpty())
                continue;
            (section == u"proxy" ? proxies : rules)
                << Row{provider, section, formatTimeAgo(provider.updateAt, now)};
        }
    return proxies + rules;
}

// Updates every listed provider at the same time. Messages returned by the core are gathered into
// one tip, while a thrown failure is passed on after all tasks have ended.
QCoro::Task<> ProvidersPageState::runUpdateAll() {
    const auto providers = m_scope.read(app::providersProvider);
    const QList<core::ExternalProvider> list =
        providers ? *providers : QList<core::ExternalProvider>{};
    auto lines = std::make_shared<QStringList>();
    foundation::ContainerScope& scope = m_scope;
    const Actions actions = m_actions;
    // The tasks read the captures through this closure, so it must outlive them; it does, as the
    // loop below awaits each one before the frame ends. The provider is taken by value because the
    // loop variable is gone by the time a task resumes.
    const auto one = [&scope, actions, lines](core::ExternalProvider provider) -> QCoro::Task<> {
        markUpdating(scope, provider);
        auto updating = actions.updateExternalProvider(provider.name);
        const QString message = co_await updating;
        // A message does not stop the task: the provider is still read back below. Lines are added
        // in the order the answers arrive, not in list order.
        if (!message.isEmpty())
            *lines << provider.name + QStringLiteral(": ") + message + QStringLiteral(" \n");
        auto requesting = actions.requestExternalProvider(provider.name);
        const std::optional<core::ExternalProvider> fresh = co_await requesting;
        if (fresh)
            app::updateProvider(scope, fresh);
    };
    // All started together, then awaited together; a failure waits for the others.
    std::vector<QCoro::Task<>> running;
    running.reserve(static_cast<size_t>(list.size()));
    // A QCoro task runs as soon as it is called, up to its first wait, so this loop already marks
    // the providers as updating.
    for (const core::ExternalProvider& provider : list)
        running.push_back(one(provider));
    std::exception_ptr failure;
    for (QCoro::Task<>& task : running) {
        try {
            co_await task;
        } catch (...) {
            // Only the first failure in list order is kept; leaving the loop here would abandon
            // tasks still running.
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Rethrown before the closing steps, so after a failure neither the groups update nor the tip
    // happens.
    if (failure)
        std::rethrow_exception(failure);
    if (actions.updateGroupsDebounced)
        actions.updateGroupsDebounced();
    if (!lines->isEmpty() && actions.showTip)
        actions.showTip(lines->join(QString()));
}

// Updates one HTTP provider; an unknown name or another vehicle type ends it silently. The name is
// taken by value since the coroutine outlives the caller's argument.
QCoro::Task<> ProvidersPageState::runSync(QString name) {
    const std::optional<core::ExternalProvider> provider = providerNamed(m_scope, name);
    if (!provider || provider->vehicleType != u"HTTP")
        co_return;
    foundation::ContainerScope& scope = m_scope;
    const Actions actions = m_actions;
    std::exception_ptr failure;
    try {
        markUpdating(scope, *provider);
        auto updating = actions.updateExternalProvider(name);
        const QString message = co_await updating;
        if (!message.isEmpty())
            throw ProviderActionError(QStringLiteral("PROVIDER_UPDATE_FAILED"), message);
    } catch (...) {
        // Held until the end, since co_await is not allowed inside a handler and the provider must
        // still be read back. That replaces the entry marked as updating also when the update
        // failed.
        failure = std::current_exception();
    }
    auto requesting = actions.requestExternalProvider(name);
    const std::optional<core::ExternalProvider> fresh = co_await requesting;
    app::updateProvider(scope, fresh);
    if (actions.updateGroupsDebounced)
        actions.updateGroupsDebounced();
    if (failure)
        std::rethrow_exception(failure);
}

// Replaces a provider's content with a file the user picks. The order is: check the path, let the
// core load the text, write the file, then read the provider back. Any throw skips the steps after
// it.
QCoro::Task<> ProvidersPageState::runUpload(QString name) {
    foundation::ContainerScope& scope = m_scope;
    const Actions actions = m_actions;
    std::exception_ptr failure;
    try {
        const std::optional<core::ExternalProvider> provider = providerNamed(scope, name);
        auto picking = actions.pickFile();
        const std::optional<QByteArray> bytes = co_await picking;
        const QString path = provider ? provider->path.value_or(QString()) : QString();
        // A cancelled pick, an empty file or a provider without a path changes nothing and raises
        // no error.
        if (bytes && !bytes->isEmpty() && !path.isEmpty()) {
            // Checked before the file is touched: a text the core refuses must not replace
            // the content it runs on.
            const QString text = foundation::decodeUtf8Strict(*bytes);
            auto locating = actions.providersDirectory();
            const QString directory = co_await locating;
            if (!isInsideDirectory(directory, path))
                throw ProviderActionError(QStringLiteral("PROVIDER_PATH_OUTSIDE"),
                                          QStringLiteral("The provider's file lies outside the "
                                                         "providers directory"));
            auto loading = actions.sideLoadExternalProvider(name, text);
            const QString message = co_await loading;
            if (!message.isEmpty())
                throw ProviderActionError(QStringLiteral("PROVIDER_SIDE_LOAD_FAILED"), message);
            if (actions.writeFile) {
                // Writes the bytes as picked, not the decoded text encoded again.
                auto writing = actions.writeFile(path, *bytes);
                co_await writing;
            } else {
                auto writing = foundation::AtomicFileWriter::instance().write(path, *bytes);
                co_await writing;
            }
            auto requesting = actions.requestExternalProvider(name);
            const std::optional<core::ExternalProvider> fresh = co_await requesting;
            app::updateProvider(scope, fresh);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success, failure and a cancelled pick alike; the failure follows afterwards.
    if (actions.updateGroupsDebounced)
        actions.updateGroupsDebounced();
    if (failure)
        std::rethrow_exception(failure);
}

// A run of one of the steps, on a guard that drops it once the page state has gone.
void ProvidersPageState::launchStep(QCoro::Task<> (ProvidersPageState::*step)(QString),
                                    QString name, shell::SafeRunOptions options,
                                    std::function<void(bool)> done) {
    QPointer<ProvidersPageState> self(this);
    std::function<QCoro::Task<>()> run = [self, step, name]() -> QCoro::Task<> {
        // The state may have gone between the launch and this call; the member step must not start
        // on a null pointer.
        if (!self)
            co_return;
        auto running = (self.data()->*step)(name);
        co_await running;
    };
    launch<void>(std::move(run), std::move(options), std::move(done));
}

void ProvidersPageState::updateAll() {
    if (m_updatingAll)
        return;
    // Set before the launch, so a second call returns early while the first runs. The callback
    // clears it whatever the outcome, or the button would stay blocked after a failure.
    m_updatingAll = true;
    Q_EMIT updatingAllChanged();
    launchStep(&ProvidersPageState::runUpdateAllOf, {},
               {.title = QStringLiteral("updateAll"), .failure = shell::FailureSurface::dialog},
               [this](bool) {
                   m_updatingAll = false;
                   Q_EMIT updatingAllChanged();
               });
}

void ProvidersPageState::sync(const QString& name) {
    launchStep(
        &ProvidersPageState::runSync, name,
        {.title = QStringLiteral("updateProvider"), .failure = shell::FailureSurface::dialog});
}

void ProvidersPageState::upload(const QString& name) {
    launchStep(&ProvidersPageState::runUpload, name, {.title = QStringLiteral("sideLoadProvider")});
}

// Gives runUpdateAll() the signature launchStep() takes; the name is unused, and the task is
// passed on without a coroutine of its own.
QCoro::Task<> ProvidersPageState::runUpdateAllOf(QString) {
    return runUpdateAll();
}

} // namespace norvane::screens
