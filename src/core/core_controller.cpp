#include "core/core_controller.h"

#include "core/core_config_generator.h"
#include "core/core_errors.h"
#include "core/geo_assets.h"
#include "foundation/async/task_util.h"
#include "foundation/files/background_job.h"

namespace norvane::core {

namespace {
QString answerText(const std::optional<Json>& answer) {
    if (!answer || !answer->is_string())
        return {};
    return QString::fromStdString(answer->get<std::string>());
}

Json parseJson(const QString& text) {
    return Json::parse(text.toStdString());
}

QString methodName(ActionMethod method) {
    return QString::fromStdString(enumWireName(method));
}

// A text answer that must arrive: none fails with CoreNoAnswerException.
QString requiredAnswer(ActionMethod method, const std::optional<Json>& answer) {
    if (!answer)
        throw CoreNoAnswerException(methodName(method));
    return answerText(answer);
}
} // namespace

QCoro::Task<QString> CoreController::prepareForService() {
    co_await m_service.start();
    co_return QString();
}

QCoro::Task<> CoreController::stopCore() {
    co_await m_service.shutdown();
}

QCoro::Task<> CoreController::releaseServer() {
    co_await m_service.releaseServer();
}

QCoro::Task<bool> CoreController::boolRequest(ActionMethod method, Json data) {
    const auto answer = co_await m_service.invoke(method, std::move(data));
    co_return answer && answer->is_boolean() && answer->get<bool>();
}

QCoro::Task<QString> CoreController::requiredText(ActionMethod method, Json data) {
    const auto answer = co_await m_service.invoke(method, std::move(data));
    co_return requiredAnswer(method, answer);
}

void CoreController::fireAndForget(ActionMethod method, Json data) {
    foundation::runDetached(m_service.invoke(method, std::move(data)),
                            QStringLiteral("CoreController.") + methodName(method));
}

QCoro::Task<bool> CoreController::isInit() {
    return boolRequest(ActionMethod::getIsInit);
}

QCoro::Task<bool> CoreController::initCore(GeoAssets& geodata, int osMajorVersion) {
    QString home = co_await geodata.ensure();
    co_return co_await initCore(osMajorVersion, std::move(home));
}

QCoro::Task<bool> CoreController::initCore(int osMajorVersion, QString homeDir) {
    const InitParams params{std::move(homeDir), osMajorVersion};
    return boolRequest(ActionMethod::initTolvek, Json(params.toJson().dump()));
}

QCoro::Task<QString> CoreController::setupConfig(CoreConfigGenerator& generator,
                                                 TolvekConfig effective) {
    Json raw = co_await generator.generate(std::move(effective));
    co_return co_await sendSetupConfig(generator.buildSetupParams(std::move(raw)));
}

QCoro::Task<void> CoreController::setupConfigOrThrow(CoreConfigGenerator& generator,
                                                     TolvekConfig effective) {
    const QString answer = co_await setupConfig(generator, std::move(effective));
    if (!answer.isEmpty())
        throw CoreConfigException(answer);
}

QCoro::Task<QString> CoreController::sendSetupConfig(SetupParams setupParams) {
    const auto executor = foundation::threadPoolExecutor();
    std::function<std::string()> encode = [params = std::move(setupParams)]() mutable {
        // The configuration is moved into the record's JSON, not copied, then serialised and
        // escaped into the request's data in one pass: nothing is left for the interface thread.
        Json raw = std::exchange(params.rawConfig, Json::object());
        Json record = foundation::encodeValue(params);
        record["raw-config"] = std::move(raw);
        return encodeAsJsonText(record);
    };
    std::string encoded =
        co_await foundation::runBlocking<std::string>(executor, std::move(encode));
    const auto answer =
        co_await m_service.invokeEncoded(ActionMethod::setupConfig, std::move(encoded));
    co_return requiredAnswer(ActionMethod::setupConfig, answer);
}

QCoro::Task<QString> CoreController::updateConfig(Json updateParams) {
    return requiredText(ActionMethod::updateConfig, Json(updateParams.dump()));
}

QCoro::Task<QString> CoreController::validateConfig(QString configText) {
    return requiredText(ActionMethod::validateConfig, Json(configText.toStdString()));
}

QCoro::Task<QString> CoreController::changeProxy(ChangeProxyParams params) {
    return requiredText(ActionMethod::changeProxy, Json(params.toJson().dump()));
}

QCoro::Task<QString> CoreController::deleteFile(QString path) {
    return requiredText(ActionMethod::deleteFile, Json(path.toStdString()));
}

QCoro::Task<> CoreController::forceGc() {
    co_await m_service.invoke(ActionMethod::forceGc);
}

QCoro::Task<Json> CoreController::getProxies() {
    const auto answer = co_await m_service.invoke(ActionMethod::getProxies);
    co_return answer && answer->is_object() ? *answer : Json::object();
}

QCoro::Task<Traffic> CoreController::trafficRequest(ActionMethod method, bool onlyStatisticsProxy) {
    const QString text = answerText(co_await m_service.invoke(method, Json(onlyStatisticsProxy)));
    if (text.isEmpty())
        co_return Traffic{};
    co_return foundation::fromJson<Traffic>(parseJson(text));
}

QCoro::Task<Traffic> CoreController::getTraffic(bool onlyStatisticsProxy) {
    return trafficRequest(ActionMethod::getTraffic, onlyStatisticsProxy);
}

QCoro::Task<Traffic> CoreController::getTotalTraffic(bool onlyStatisticsProxy) {
    return trafficRequest(ActionMethod::getTotalTraffic, onlyStatisticsProxy);
}

void CoreController::resetTraffic() {
    fireAndForget(ActionMethod::resetTraffic);
}
void CoreController::closeConnections() {
    fireAndForget(ActionMethod::closeConnections);
}
void CoreController::startLog() {
    fireAndForget(ActionMethod::startLog);
}
void CoreController::stopLog() {
    fireAndForget(ActionMethod::stopLog);
}

QCoro::Task<bool> CoreController::startListener() {
    return boolRequest(ActionMethod::startListener);
}
QCoro::Task<bool> CoreController::stopListener() {
    return boolRequest(ActionMethod::stopListener);
}

QCoro::Task<Delay> CoreController::testDelay(QString testUrl, QString proxyName) {
    const Json request{{"proxy-name", proxyName.toStdString()},
                       {"timeout", delayTestCoreTimeoutMs},
                       {"test-url", testUrl.toStdString()}};
    const auto answer = co_await m_service.invoke(ActionMethod::asyncTestDelay,
                                                  Json(request.dump()), delayTestTimeout);
    if (!answer)
        co_return Delay{proxyName, testUrl, -1};
    co_return foundation::fromJson<Delay>(parseJson(answerText(answer)));
}

QCoro::Task<QList<ExternalProvider>> CoreController::getExternalProviders() {
    const QString text = answerText(co_await m_service.invoke(ActionMethod::getExternalProviders));
    if (text.isEmpty())
        co_return QList<ExternalProvider>{};
    const auto executor = foundation::threadPoolExecutor();
    std::function<QList<ExternalProvider>()> decode = [text] {
        return decodeExternalProviders(parseJson(text));
    };
    co_return co_await foundation::runBlocking<QList<ExternalProvider>>(executor,
                                                                        std::move(decode));
}

QCoro::Task<std::optional<ExternalProvider>> CoreController::requestExternalProvider(QString name) {
    const QString text = answerText(
        co_await m_service.invoke(ActionMethod::getExternalProvider, Json(name.toStdString())));
    if (text.isEmpty())
        co_return std::nullopt;
    const Json provider = parseJson(text);
    if (!provider.is_object())
        throw foundation::DecodeError(QStringLiteral("a provider answer must be an object"));
    co_return ExternalProvider::fromJson(provider);
}

QCoro::Task<QString> CoreController::updateExternalProvider(QString name) {
    return requiredText(ActionMethod::updateExternalProvider, Json(name.toStdString()));
}

QCoro::Task<QString> CoreController::sideLoadExternalProvider(QString name, QString content) {
    const Json data{{"providerName", name.toStdString()}, {"data", content.toStdString()}};
    return requiredText(ActionMethod::sideLoadExternalProvider, Json(data.dump()));
}

} // namespace norvane::core
