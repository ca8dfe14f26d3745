/*
 * Follows the configuration asset from sealed bytes to settings. ConfigFileLoader gets its bytes
 * and its key through two callbacks, so the tests feed it assets sealed in memory, unreadable
 * ones, or a read that is held open. A load checks the length, decrypts, decodes UTF-8, parses the
 * YAML and validates, and a fault at a step has its own error code. The section getters sit on top
 * of the load and fall back to defaults when it fails. The last tests run the real build tool and
 * check the key it shares with the app.
 */
#include "foundation/errors/app_error.h"
#include "foundation/protection/crypto.h"
#include "panel/net/asset_key/panel_asset_key.h"
#include "panel/net/config_file_loader.h"
#include "support/log_capture.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::foundation::Completer;
using norvane::foundation::errorCode;
using norvane::test::await;
using norvane::test::TaggedLogCapture;
using norvane::test::TaskProbe;

namespace {

// Both keys are 32 bytes, the length AES-256 needs, so a load with the wrong one fails in
// decryption and not on the key's size.
const QByteArray testKey = QByteArray("0123456789abcdefghijklmnopqrstuv");
const QByteArray otherKey = QByteArray("vutsrqponmlkjihgfedcba9876543210");
// As long as one AES block. A fixed value makes the sealed bytes the same on every run.
const QByteArray iv = QByteArray(16, '\x07');

// Puts the IV in front of the ciphertext, because the loader takes it from the start of the asset.
QByteArray seal(const QByteArray& plaintext, const QByteArray& key = testKey) {
    return iv + norvane::foundation::encryptAes256Cbc(key, iv, plaintext);
}

// Has an app section without a title, so that the getters can be tested for both a present and an
// absent value.
const QByteArray validYaml = R"(xboard:
  provider: Norvane
  remote_config:
    sources:
      - name: gitee
        url: https://localhost/config
        encryption_key: a2V5
  security:
    sec_password: local-password
    obfuscation_prefix: "OBFS:"
    user_agents:
      api_encrypted: Agent/1
  app:
    website: https://panel.example
)";

// Must outlive the loader it hands out, because the read callback keeps a pointer to this object.
struct Asset {
    QByteArray bytes;
    int reads = 0;
    bool unreadable = false;

    std::shared_ptr<ConfigFileLoader> loader() {
        return std::make_shared<ConfigFileLoader>(ConfigFileLoader::Options{
            [this]() -> QCoro::Task<QByteArray> {
                ++reads;
                if (unreadable)
                    throw norvane::foundation::StateError(QStringLiteral("no such asset"));
                co_return QByteArray(bytes); // a copy: co_return would move the member
            },
            [] { return testKey; }});
    }
};

// The read callback never suspends, so the load must be finished as soon as the probe has started
// it. A load that succeeds gives an empty string, which equals none of the expected codes.
QString loadFailure(Asset& asset) {
    TaskProbe<ConfigSettings> probe(asset.loader()->loadModuleConfig());
    EXPECT_TRUE(probe.done());
    return probe.failed() ? errorCode(probe.error()) : QString();
}

} // namespace

TEST(PanelAssetTest, EachFaultOfTheAssetHasItsCode) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* code;
    };
    // The cases follow the order of the load. 16 bytes are an IV with nothing after it, hence too
    // short; 17 bytes pass that check but leave one byte of ciphertext, which is no whole block,
    // so decryption fails. "other: 1" is good YAML without an xboard section, which reads as empty
    // and fails only in validation, for want of sources.
    for (const Case& c : {
             Case{"16 bytes", QByteArray(16, 'a'), "XB_CONFIG_ASSET_TOO_SHORT"},
             Case{"17 bytes", QByteArray(17, 'a'), "XB_CONFIG_DECRYPT_FAILED"},
             Case{"wrong key", seal(validYaml, otherKey), "XB_CONFIG_DECRYPT_FAILED"},
             Case{"invalid UTF-8", seal("xboard: \xff\xfe"), "XB_CONFIG_INVALID_UTF8"},
             Case{"bad YAML", seal("xboard: [unclosed"), "XB_CONFIG_INVALID_YAML"},
             Case{"section not a map", seal("xboard: 5"), "XB_CONFIG_INVALID_YAML"},
             Case{"wrong key type", seal("xboard:\n  provider: [1]\n"), "XB_CONFIG_INVALID_YAML"},
             Case{"no sources", seal("other: 1\n"), "XB_CONFIG_VALIDATION_FAILED"},
         }) {
        Asset asset{c.bytes};
        EXPECT_EQ(loadFailure(asset), QLatin1String(c.code)) << c.name;
    }
    Asset missing{{}, 0, true};
    EXPECT_EQ(loadFailure(missing), QLatin1String("XB_CONFIG_ASSET_LOAD_FAILED"));
    EXPECT_EQ(ConfigLoadException(ConfigLoadException::assetTooShort).toString(),
              QLatin1String("ConfigLoadException(XB_CONFIG_ASSET_TOO_SHORT)"));
}

TEST(PanelAssetTest, AValidAssetGivesTheModuleConfigurationAndItsSections) {
    Asset asset{seal(validYaml)};
    auto loader = asset.loader();
    TaggedLogCapture logs;
    const ConfigSettings settings = await(loader->loadModuleConfig());
    EXPECT_EQ(settings.remoteConfig.sources.size(), 1);
    EXPECT_TRUE(logs.lines.join('\n').contains(QStringLiteral(
        "[config_file_loader] 从 assets 加载并解密配置成功: assets/config/config.dat")));
    EXPECT_EQ(await(loader->website()), QLatin1String("https://panel.example"));
    EXPECT_EQ(await(loader->title()), QLatin1String("XBoard")) << "no app title";
    EXPECT_EQ(await(loader->localPassword()), QLatin1String("local-password"));
    EXPECT_EQ(await(loader->obfuscationPrefix()), QStringLiteral("OBFS:"));
    EXPECT_EQ(await(loader->userAgent(QStringLiteral("api_encrypted"))), QLatin1String("Agent/1"));

    // Three bytes are too short to open. loadModuleConfig() would throw here, but the getters
    // catch the failure and return an empty object, the default title, the placeholder website or
    // no prefix; the prefix getter also logs it.
    Asset broken{QByteArray(3, 'x')};
    auto failing = broken.loader();
    EXPECT_EQ(await(failing->securitySection()), Json::object());
    EXPECT_EQ(await(failing->title()), QLatin1String("XBoard"));
    EXPECT_EQ(await(failing->website()), QLatin1String(ConfigFileLoader::placeholderWebsite));
    EXPECT_EQ(await(failing->obfuscationPrefix()), std::nullopt);
    EXPECT_TRUE(logs.lines.join('\n').contains(QStringLiteral("获取混淆前缀失败: ")));
}

// A missing section is not an error at this step, so the caller sees an empty object; nested maps
// and lists keep their shape in the JSON.
TEST(PanelAssetTest, AMissingSectionReadsAsEmpty) {
    EXPECT_EQ(ConfigFileLoader::readXboardSection(QStringLiteral("backend: xboard\n")),
              Json::object());
    EXPECT_EQ(ConfigFileLoader::readXboardSection(QStringLiteral("xboard:\n  a: {b: [1]}\n")),
              Json::parse(R"({"a": {"b": [1]}})"));
}

TEST(PanelAssetTest, ConcurrentLoadsShareOneReadAndALaterLoadReadsAgain) {
    Completer<QByteArray> answer;
    int reads = 0;
    // The read waits on `answer`, which keeps the first load open while the second one starts. The
    // capture is by reference, so replacing `answer` later changes what the next read waits for.
    ConfigFileLoader loader(ConfigFileLoader::Options{[&]() -> QCoro::Task<QByteArray> {
                                                          ++reads;
                                                          co_return co_await answer;
                                                      },
                                                      [] { return testKey; }});
    TaskProbe<QString> first(loader.loadAsset());
    TaskProbe<QString> second(loader.loadAsset());
    // Checked before the answer arrives: the second load has joined the read already under way.
    EXPECT_EQ(reads, 1);
    answer.complete(seal(validYaml));
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(first.get(), second.get());
    // The replacement is completed before it is awaited, so the third load does not wait. Its new
    // text and the second read show that a finished load is not cached.
    answer = Completer<QByteArray>();
    answer.complete(seal("xboard: {}\n"));
    EXPECT_EQ(await(loader.loadAsset()), QLatin1String("xboard: {}\n"));
    EXPECT_EQ(reads, 2);
}

TEST(PanelAssetTest, TheBuildToolSealsWhatTheAppOpens) {
    // The asset the build made from the checked-in loopback configuration opens with the key.
    QFile built(QStringLiteral(NORVANE_BINARY_DIR "/bin/assets/config/config.dat"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray shipped = built.readAll();
    ConfigFileLoader standardKey(ConfigFileLoader::Options{
        [shipped]() -> QCoro::Task<QByteArray> { co_return shipped; }, &panelAssetKey});
    EXPECT_TRUE(await(standardKey.loadModuleConfig()).isValid());

    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("panel.yaml"));
    // The folder `nested` does not exist yet, so the tool has to create it.
    const QString out = dir.filePath(QStringLiteral("nested/config.dat"));
    QFile yaml(in);
    ASSERT_TRUE(yaml.open(QIODevice::WriteOnly));
    yaml.write(validYaml);
    // Closing flushes the text to disk before the tool reads it.
    yaml.close();
    QProcess tool;
    tool.start(QStringLiteral(NORVANE_PANEL_CONFIG_BUILDER), {in, out});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QFile sealed(out);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray bytes = sealed.readAll();
    EXPECT_FALSE(bytes.contains("local-password"));
    ConfigFileLoader fromTool(ConfigFileLoader::Options{
        [bytes]() -> QCoro::Task<QByteArray> { co_return bytes; }, &panelAssetKey});
    EXPECT_EQ(await(fromTool.loadAsset()), QString::fromUtf8(validYaml));

    // An input that is missing must show in the exit code, even though `out` still holds the
    // result of the earlier run.
    QProcess refused;
    refused.start(QStringLiteral(NORVANE_PANEL_CONFIG_BUILDER),
                  {dir.filePath(QStringLiteral("missing.yaml")), out});
    ASSERT_TRUE(refused.waitForFinished(10000));
    EXPECT_NE(refused.exitCode(), 0);
}

TEST(PanelAssetTest, TheKeyIs32AsciiCharacters) {
    const QByteArray key = panelAssetKey();
    ASSERT_EQ(key.size(), 32);
    // Decoding must not change the count: a character of two bytes would turn 32 bytes into 31
    // characters.
    EXPECT_EQ(QString::fromUtf8(key).size(), 32);
    EXPECT_EQ(panelAssetKey(), key) << "the same on every call";
}
