#include "panel/net/config_file_loader.h"

#include "core/profile_yaml.h"
#include "foundation/async/task_util.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/protection/crypto.h"
#include "panel/net/asset_key/panel_asset_key.h"

#include <QCoreApplication>
#include <QDir>

namespace norvane::panel {

using foundation::describeError;

struct ConfigFileLoader::Flight {
    std::optional<foundation::SharedTask<QString>> pending;
};

ConfigFileLoader::Options ConfigFileLoader::standard() {
    return Options{[]() -> QCoro::Task<QByteArray> {
                       const QString path = QDir(QCoreApplication::applicationDirPath())
                                                .filePath(QString::fromLatin1(assetPath));
                       co_return co_await foundation::readFileBytes(path);
                   },
                   &panelAssetKey};
}

ConfigFileLoader::ConfigFileLoader(Options options)
    : m_options(std::move(options)), m_flight(std::make_shared<Flight>()) {}

QCoro::Task<QString> ConfigFileLoader::decrypt(Options options) {
    QByteArray bytes;
    try {
        auto reading = options.read();
        bytes = co_await std::move(reading);
    } catch (...) {
        throw ConfigLoadException(ConfigLoadException::assetLoadFailed,
                                  describeError(std::current_exception()));
    }
    QByteArray key;
    try {
        key = options.key();
    } catch (...) {
        throw ConfigLoadException(ConfigLoadException::decryptFailed);
    }
    if (bytes.size() < foundation::aesCbcBlockLength + 1)
        throw ConfigLoadException(ConfigLoadException::assetTooShort);
    QByteArray plaintext;
    try {
        plaintext = foundation::decryptAes256Cbc(key, bytes.left(foundation::aesCbcBlockLength),
                                                 bytes.mid(foundation::aesCbcBlockLength));
    } catch (...) {
        throw ConfigLoadException(ConfigLoadException::decryptFailed);
    }
    try {
        co_return foundation::decodeUtf8Strict(plaintext);
    } catch (const foundation::FormatError&) {
        throw ConfigLoadException(ConfigLoadException::invalidUtf8);
    }
}

QCoro::Task<QString> ConfigFileLoader::loadAsset() {
    auto flight = m_flight;
    if (!flight->pending || flight->pending->isDone())
        flight->pending.emplace(decrypt(m_options));
    const foundation::SharedTask<QString> pending = *flight->pending;
    std::exception_ptr failure;
    QString text;
    try {
        text = co_await pending.get();
    } catch (...) {
        failure = std::current_exception();
    }
    // The shared load is forgotten once it ended, and with it the decrypted text.
    if (flight->pending && flight->pending->isDone())
        flight->pending.reset();
    if (failure)
        std::rethrow_exception(failure);
    co_return text;
}

Json ConfigFileLoader::readXboardSection(const QString& text) {
    const Json document = core::parseProfileYaml(text.toUtf8());
    if (!document.is_object())
        throw foundation::FormatError(QStringLiteral("configuration is not a mapping"));
    const auto section = document.find("xboard");
    if (section == document.end() || section->is_null())
        return Json::object();
    if (!section->is_object())
        throw foundation::FormatError(QStringLiteral("xboard is not a mapping"));
    return *section;
}

QCoro::Task<Json> ConfigFileLoader::readSection() {
    auto loading = loadAsset();
    const QString text = co_await std::move(loading);
    try {
        co_return readXboardSection(text);
    } catch (...) {
        throw ConfigLoadException(ConfigLoadException::invalidYaml,
                                  describeError(std::current_exception()));
    }
}

QCoro::Task<ConfigSettings> ConfigFileLoader::loadModuleConfig() {
    auto reading = readSection();
    const Json section = co_await std::move(reading);
    ConfigSettings settings;
    try {
        settings = ConfigSettings::read(section);
    } catch (...) {
        throw ConfigLoadException(ConfigLoadException::invalidYaml,
                                  describeError(std::current_exception()));
    }
    if (!settings.isValid())
        throw ConfigLoadException(ConfigLoadException::validationFailed,
                                  settings.validate().join(QStringLiteral(", ")));
    m_log.info(QStringLiteral("从 assets 加载并解密配置成功: ") + QLatin1String(assetPath));
    co_return settings;
}

QCoro::Task<Json> ConfigFileLoader::subsection(const char* name) {
    try {
        auto reading = readSection();
        const Json section = co_await std::move(reading);
        const auto found = section.find(name);
        if (found != section.end() && found->is_object())
            co_return *found;
    } catch (...) {
    }
    co_return Json::object();
}

QCoro::Task<Json> ConfigFileLoader::securitySection() {
    return subsection("security");
}

QCoro::Task<Json> ConfigFileLoader::appSection() {
    return subsection("app");
}

QCoro::Task<Json> ConfigFileLoader::subscriptionSection() {
    return subsection("subscription");
}

QCoro::Task<std::optional<QString>> ConfigFileLoader::text(const char* section, const char* key) {
    auto reading = subsection(section);
    const Json values = co_await std::move(reading);
    const auto found = values.find(key);
    if (found == values.end() || !found->is_string() || found->get<std::string>().empty())
        co_return std::nullopt;
    co_return QString::fromStdString(found->get<std::string>());
}

QString websiteLink(const QString& website) {
    return website.startsWith(u"http") ? website : QStringLiteral("https://") + website;
}

QCoro::Task<QString> ConfigFileLoader::website() {
    auto reading = text("app", "website");
    co_return (co_await std::move(reading)).value_or(QString::fromLatin1(placeholderWebsite));
}

QCoro::Task<QString> ConfigFileLoader::title() {
    auto reading = text("app", "title");
    co_return (co_await std::move(reading)).value_or(QString::fromLatin1(defaultTitle));
}

QCoro::Task<QString> ConfigFileLoader::localPassword() {
    auto reading = text("security", "sec_password");
    co_return (co_await std::move(reading)).value_or(QString());
}

QCoro::Task<std::optional<QString>> ConfigFileLoader::obfuscationPrefix() {
    try {
        auto reading = readSection();
        const Json section = co_await std::move(reading);
        const auto security = section.find("security");
        if (security == section.end() || !security->is_object())
            co_return std::nullopt;
        const auto prefix = security->find("obfuscation_prefix");
        if (prefix == security->end() || !prefix->is_string() || prefix->get<std::string>().empty())
            co_return std::nullopt;
        co_return QString::fromStdString(prefix->get<std::string>());
    } catch (...) {
        m_log.warning(QStringLiteral("获取混淆前缀失败: ") +
                      describeError(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<QString> ConfigFileLoader::userAgent(QString scenario) {
    auto reading = subsection("security");
    const Json security = co_await std::move(reading);
    const auto agents = security.find("user_agents");
    if (agents == security.end() || !agents->is_object())
        co_return QString();
    const auto found = agents->find(scenario.toStdString());
    if (found == agents->end() || !found->is_string())
        co_return QString();
    co_return QString::fromStdString(found->get<std::string>());
}

} // namespace norvane::panel
