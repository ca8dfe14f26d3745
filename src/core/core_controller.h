#pragma once

#include "core/core_protocol.h"
#include "core/core_service.h"
#include "core/payload/connection_records.h"
#include "core/payload/proxy_records.h"
#include "core/tolvek_config.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

class CoreConfigGenerator;
class GeoAssets;

// The typed operations through which the app talks to the core. Each sends one request and
// replaces a missing answer (time-out or shutdown) by a fixed default; where only an answer can
// tell whether something was accepted, a missing answer fails with CoreNoAnswerException instead
// of reading as success.
class CoreController {
public:
    static constexpr foundation::Micros delayTestTimeout = std::chrono::seconds(6);
    static constexpr int delayTestCoreTimeoutMs = 5000;

    explicit CoreController(CoreService& service) : m_service(service) {}

    [[nodiscard]] CoreService& service() const { return m_service; }

    // Lifecycle.
    QCoro::Task<QString> prepareForService();
    QCoro::Task<> stopCore();
    QCoro::Task<> releaseServer();
    QCoro::Task<bool> isInit();
    // Installs the geodata files in the home directory (the app's data directory), then sends
    // `initTolvek`; fails with GeoAssetException.
    QCoro::Task<bool> initCore(GeoAssets& geodata, int osMajorVersion);
    // `initTolvek` alone, for a home directory that already holds the geodata.
    QCoro::Task<bool> initCore(int osMajorVersion, QString homeDir);

    // Configuration: the core's text, empty when accepted.
    // Generates the raw configuration from the current profile and `effective`, then sends it.
    QCoro::Task<QString> setupConfig(CoreConfigGenerator& generator, TolvekConfig effective);
    // As setupConfig, raising CoreConfigException with a non-empty answer.
    QCoro::Task<void> setupConfigOrThrow(CoreConfigGenerator& generator, TolvekConfig effective);
    QCoro::Task<QString> sendSetupConfig(SetupParams params); // encoded on a background worker
    QCoro::Task<QString> updateConfig(Json updateParams);
    QCoro::Task<QString> validateConfig(QString configText);
    QCoro::Task<QString> changeProxy(ChangeProxyParams params);
    QCoro::Task<QString> deleteFile(QString path);
    QCoro::Task<> forceGc();

    // State and statistics.
    QCoro::Task<Json> getProxies();
    QCoro::Task<Traffic> getTraffic(bool onlyStatisticsProxy);
    QCoro::Task<Traffic> getTotalTraffic(bool onlyStatisticsProxy);
    void resetTraffic();
    void closeConnections();
    void startLog();
    void stopLog();
    QCoro::Task<bool> startListener();
    QCoro::Task<bool> stopListener();

    // Value -1 when the core gave no answer in time.
    QCoro::Task<Delay> testDelay(QString testUrl, QString proxyName);

    // External providers.
    QCoro::Task<QList<ExternalProvider>> getExternalProviders(); // decoded on a background worker
    QCoro::Task<std::optional<ExternalProvider>> requestExternalProvider(QString name);
    QCoro::Task<QString> updateExternalProvider(QString name);
    QCoro::Task<QString> sideLoadExternalProvider(QString name, QString content);

private:
    QCoro::Task<bool> boolRequest(ActionMethod method, Json data = nullptr);
    // A text answer that must arrive: none fails with CoreNoAnswerException.
    QCoro::Task<QString> requiredText(ActionMethod method, Json data);
    QCoro::Task<Traffic> trafficRequest(ActionMethod method, bool onlyStatisticsProxy);
    void fireAndForget(ActionMethod method, Json data = nullptr);

    CoreService& m_service;
};

} // namespace norvane::core
