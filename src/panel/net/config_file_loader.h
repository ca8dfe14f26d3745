#pragma once

#include "foundation/errors/app_error.h"
#include "foundation/log/tagged_logger.h"
#include "panel/net/module_config.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// A failure of the panel configuration asset, by its stable code.
class ConfigLoadException final : public foundation::AppError {
public:
    static constexpr const char* assetLoadFailed = "XB_CONFIG_ASSET_LOAD_FAILED";
    static constexpr const char* assetTooShort = "XB_CONFIG_ASSET_TOO_SHORT";
    static constexpr const char* decryptFailed = "XB_CONFIG_DECRYPT_FAILED";
    static constexpr const char* invalidUtf8 = "XB_CONFIG_INVALID_UTF8";
    static constexpr const char* invalidYaml = "XB_CONFIG_INVALID_YAML";
    static constexpr const char* validationFailed = "XB_CONFIG_VALIDATION_FAILED";

    explicit ConfigLoadException(const char* code, QString message = {})
        : AppError(QString::fromLatin1(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("ConfigLoadException");
    }
    [[nodiscard]] QString toString() const override { return typeName() + u'(' + code() + u')'; }
};

// The panel's web address as a link: "https://" put before one that does not begin with "http".
[[nodiscard]] QString websiteLink(const QString& website);

// The encrypted panel configuration that ships with the app: bytes 0-15 the vector, then the
// AES-256-CBC (PKCS7) ciphertext of a YAML document with an `xboard` section. Loaded on demand;
// concurrent loads share one decryption, and the text is not kept after it.
class ConfigFileLoader {
public:
    static constexpr const char* assetPath = NORVANE_PANEL_CONFIG_ASSET;
    static constexpr const char* defaultTitle = "XBoard";
    static constexpr const char* placeholderWebsite = "https://www.example.com";

    struct Options {
        std::function<QCoro::Task<QByteArray>()> read; // the asset's bytes
        std::function<QByteArray()> key;               // the asset key
    };
    // The asset beside the executable and the build's key.
    [[nodiscard]] static Options standard();

    explicit ConfigFileLoader(Options options = standard());

    [[nodiscard]] QCoro::Task<QString> loadAsset();
    // The `xboard` mapping of the YAML text as plain values; an empty map when it is missing.
    [[nodiscard]] static Json readXboardSection(const QString& text);
    [[nodiscard]] QCoro::Task<Json> readSection();
    // Decrypt, read and validate the module configuration; every failure is a
    // ConfigLoadException.
    [[nodiscard]] QCoro::Task<ConfigSettings> loadModuleConfig();

    // These never fail: a missing section or any failure falls back as documented.
    [[nodiscard]] QCoro::Task<Json> securitySection();
    [[nodiscard]] QCoro::Task<Json> appSection();
    [[nodiscard]] QCoro::Task<Json> subscriptionSection();
    [[nodiscard]] QCoro::Task<QString> website();
    [[nodiscard]] QCoro::Task<QString> title();
    [[nodiscard]] QCoro::Task<QString> localPassword();
    [[nodiscard]] QCoro::Task<std::optional<QString>> obfuscationPrefix();
    [[nodiscard]] QCoro::Task<QString> userAgent(QString scenario);

private:
    struct Flight;
    [[nodiscard]] static QCoro::Task<QString> decrypt(Options options);
    [[nodiscard]] QCoro::Task<Json> subsection(const char* name);
    [[nodiscard]] QCoro::Task<std::optional<QString>> text(const char* section, const char* key);

    Options m_options;
    std::shared_ptr<Flight> m_flight;
    foundation::TaggedLogger m_log{QStringLiteral("config_file_loader")};
};

} // namespace norvane::panel
