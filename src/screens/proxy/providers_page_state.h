#pragma once

#include "core/payload/proxy_records.h"
#include "foundation/async/clock.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::screens {

// "5 Minutes Ago", "2 Days Ago", "Just": whole units of the time since `at`, remainder dropped.
[[nodiscard]] QString formatTimeAgo(const QDateTime& at, const QDateTime& now);
// Base 1024, one decimal without trailing zeros, the unit joined: 1536 -> "1.5KB".
[[nodiscard]] QString formatTrafficValue(qint64 bytes);
// "used / total · expiry"; empty without figures or with a total of 0.
[[nodiscard]] QString subscriptionLine(const std::optional<core::SubscriptionInfo>& info);

// Whether `path` names a file inside `directory` (after resolving "..", and through the
// directory's real location when it exists).
[[nodiscard]] bool isInsideDirectory(const QString& directory, const QString& path);

// The providers view: the core's proxy and rule providers, refreshed all at once, one HTTP
// provider synced, or one provider's content replaced by a file the user picks.
class ProvidersPageState final : public norvane::shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(ProvidersPageState)
    Q_PROPERTY(norvane::shell::RowListModel* providers READ providers CONSTANT)
    Q_PROPERTY(bool updatingAll READ updatingAll NOTIFY updatingAllChanged)

public:
    // What the page asks of the core and the app; the root fills it.
    struct Actions {
        // The core's text: empty for success.
        std::function<QCoro::Task<QString>(QString)> updateExternalProvider;
        std::function<QCoro::Task<QString>(QString, QString)> sideLoadExternalProvider;
        std::function<QCoro::Task<std::optional<core::ExternalProvider>>(QString)>
            requestExternalProvider;
        // The open-file dialog from the downloads directory: the file's bytes, none on cancel.
        std::function<QCoro::Task<std::optional<QByteArray>>()> pickFile;
        std::function<QCoro::Task<QString>()> providersDirectory;
        // Atomic; none: the app's atomic writer.
        std::function<QCoro::Task<>(QString, QByteArray)> writeFile;
        std::function<void()> updateGroupsDebounced;
        std::function<void(const QString&)> showTip;
    };

    ProvidersPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                       foundation::Clock* clock = nullptr, QObject* parent = nullptr);
    ~ProvidersPageState() override;

    [[nodiscard]] shell::RowListModel* providers() { return &m_providers; }
    [[nodiscard]] bool updatingAll() const { return m_updatingAll; }

    // Every provider at once; the failures in one tip afterwards.
    Q_INVOKABLE void updateAll();
    // One HTTP provider; other vehicle types do nothing.
    Q_INVOKABLE void sync(const QString& name);
    // The picked file becomes the provider's content once it is UTF-8 text that the core took.
    Q_INVOKABLE void upload(const QString& name);

    // The steps of the actions, for tests and the root; each returns when done.
    [[nodiscard]] QCoro::Task<> runUpdateAll();
    [[nodiscard]] QCoro::Task<> runSync(QString name);
    [[nodiscard]] QCoro::Task<> runUpload(QString name);

Q_SIGNALS:
    void updatingAllChanged();

private:
    struct Row {
        core::ExternalProvider provider;
        QString section;
        QString ago;

        bool operator==(const Row&) const = default;
    };
    void launchStep(QCoro::Task<> (ProvidersPageState::*step)(QString), QString name,
                    shell::SafeRunOptions options, std::function<void(bool)> done = {});
    [[nodiscard]] QCoro::Task<> runUpdateAllOf(QString);
    [[nodiscard]] QList<Row>
    rowsOf(const std::shared_ptr<const QList<core::ExternalProvider>>& providers) const;

    foundation::ContainerScope& m_scope;
    Actions m_actions;
    foundation::Clock* m_clock;
    shell::KeyedListModel<Row> m_providers;
    bool m_updatingAll = false;
};

} // namespace norvane::screens
