/*
 * These tests run the Geo asset installer against real files in a temporary directory, with the
 * package contents, the build revision and the write step replaced by hooks that a test can alter
 * or make fail. One run resolves the revision, marks the state sidecar invalid, writes the assets
 * that need it and then writes a valid sidecar. The recorded list of writes is the main evidence,
 * because it shows both which files were touched and in what order. The failure cases stop that
 * sequence at different points and check what is left on disk.
 */
#include "core/core_errors.h"
#include "core/geo_assets.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/records/json_codec.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::core;
using norvane::foundation::Json;
using norvane::test::await;

namespace {

// A package of four small assets, real files in a temporary home, and a log of every write.
struct GeoWorld {
    // The lengths of these texts matter: 9, 8, 10 and 6 bytes are the sizes expected in the
    // sidecar. The keys are bare file names because the load hook strips the directory from the
    // path it is given.
    GeoWorld() {
        bundle = {{QStringLiteral("GEOIP.metadb"), "metadb-v1"},
                  {QStringLiteral("GEOIP.dat"), "geoip-v1"},
                  {QStringLiteral("GEOSITE.dat"), "geosite-v1"},
                  {QStringLiteral("ASN.mmdb"), "asn-v1"}};
    }

    // The hooks capture this and read the fields when they are called. The world must therefore
    // outlive the installer, and a test can still change the revision or a failure switch after
    // creating it.
    GeoAssets installer() {
        GeoAssetOptions files = GeoAssetOptions::standard();
        files.loadBundled = [this](QString path) -> QCoro::Task<QByteArray> {
            // This switch is compared with the full package path, such as assets/data/GEOSITE.dat,
            // while the write switch below is compared with the bare file name.
            if (failBundle == path)
                throw std::runtime_error("no such asset");
            // A name missing from the hash gives an empty array, which the installer sees just
            // like an asset of zero bytes.
            co_return bundle.value(QFileInfo(path).fileName());
        };
        files.writeFileAtomically = [this](QString path, QByteArray bytes) -> QCoro::Task<void> {
            // The name is logged before the failure check, so the list holds attempted writes,
            // including those that throw.
            writes << QFileInfo(path).fileName();
            if (failWrite == QFileInfo(path).fileName())
                throw std::runtime_error("disk full");
            co_await norvane::foundation::writeFileAtomically(path, std::move(bytes));
        };
        return GeoAssets({files, [this]() -> QCoro::Task<QString> { co_return home.path(); },
                          [this]() -> QCoro::Task<QString> {
                              // An empty revision stands for a package whose information cannot be
                              // read.
                              if (revision.isEmpty())
                                  throw std::runtime_error("no package information");
                              co_return QString(revision);
                          }});
    }
    QByteArray read(const QString& name) const {
        QFile file(home.filePath(name));
        // A file that cannot be opened reads as empty, so a missing file and an empty one look the
        // same to the caller.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(home.filePath(name));
        // A fatal assertion returns from this helper alone and needs a void return type; the
        // calling test carries on after it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A new installer per call imitates a new start of the app: whatever the second run knows must
    // come from the disk.
    void ensure() {
        auto subject = installer();
        await(subject.ensure());
    }

    QTemporaryDir home;
    QHash<QString, QByteArray> bundle;
    QString revision = QStringLiteral("1.0.0+7");
    QString failBundle, failWrite;
    QStringList writes;
};

class GeoAssetsTest : public ::testing::Test, public GeoWorld {};

const QString sidecar = QStringLiteral(".geo-assets-state.json");

TEST_F(GeoAssetsTest, theFirstStartCopiesEveryAssetAndWritesTheSidecarInListOrder) {
    ensure();
    // The sidecar comes first because it is invalidated before any asset changes, and last because
    // it becomes valid once all assets are in place. An interruption in between cannot leave a
    // sidecar that vouches for half an installation.
    EXPECT_EQ(writes,
              (QStringList{sidecar, QStringLiteral("GEOIP.metadb"), QStringLiteral("GEOIP.dat"),
                           QStringLiteral("GEOSITE.dat"), QStringLiteral("ASN.mmdb"), sidecar}));
    for (auto it = bundle.cbegin(); it != bundle.cend(); ++it)
        EXPECT_EQ(read(it.key()), it.value());
    // The comparison is byte for byte, so spacing and key order count as well as the values. Each
    // number is a length in bytes, for example 10 for "geosite-v1".
    EXPECT_EQ(
        read(sidecar),
        QByteArray(
            R"({"schema":1,"revision":"1.0.0+7","assets":{"GEOIP.metadb":9,"GEOIP.dat":8,"GEOSITE.dat":10,"ASN.mmdb":6}})"));
}

TEST_F(GeoAssetsTest, theSameRevisionWithTheRightSizesWritesNothing) {
    ensure();
    writes.clear();
    ensure();
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(GeoAssetsTest, aDamagedFileIsDetectedAndOnlyItIsWrittenAgain) {
    ensure();
    // The file shrinks from 10 bytes to 3 while the sidecar still records 10, so the size check
    // alone exposes the damage.
    write(QStringLiteral("GEOSITE.dat"), "geo"); // truncated
    writes.clear();
    ensure();
    EXPECT_EQ(writes, (QStringList{sidecar, QStringLiteral("GEOSITE.dat"), sidecar}));
    EXPECT_EQ(read(QStringLiteral("GEOSITE.dat")), QByteArray("geosite-v1"));
}

TEST_F(GeoAssetsTest, aNewBuildRewritesOnlyTheChangedAssets) {
    ensure();
    revision = QStringLiteral("1.0.0+8");
    // The new content is 6 bytes long like the old one, so sizes cannot reveal the change. The new
    // revision makes the sidecar stale, and contents then decide that the other three files stay.
    bundle[QStringLiteral("ASN.mmdb")] = "asn-v2";
    writes.clear();
    ensure();
    EXPECT_EQ(writes, (QStringList{sidecar, QStringLiteral("ASN.mmdb"), sidecar}));
    EXPECT_TRUE(read(sidecar).contains("\"revision\":\"1.0.0+8\""));
}

TEST_F(GeoAssetsTest, theQuickCheckReadsSizesNotContents) {
    ensure();
    write(QStringLiteral("GEOIP.dat"), "GEOIP-v1"); // same size, other bytes
    auto subject = installer();
    EXPECT_TRUE(subject.readState(home.path(), revision));
    EXPECT_FALSE(subject.readState(home.path(), QStringLiteral("2.0.0+1")));

    // The revision and the four real sizes stay correct here, so the refusal can come only from
    // the extra entry.
    Json state = Json::parse(read(sidecar).toStdString());
    state["assets"]["EXTRA.dat"] = 3;
    write(sidecar, QByteArray::fromStdString(state.dump()));
    EXPECT_FALSE(subject.readState(home.path(), revision)); // five members: stale
    // Malformed JSON must count as a stale state, not escape as an exception, or a damaged sidecar
    // would block its own repair.
    write(sidecar, "{not json");
    EXPECT_FALSE(subject.readState(home.path(), revision));
}

TEST_F(GeoAssetsTest, verifyFileNeedsTheLengthAndTheDigest) {
    write(QStringLiteral("f"), "abc");
    const QString digest =
        QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto subject = installer();
    // The first call matches in full; each later one changes a single input: the length, the
    // digest or the path. A missing file gives false and does not throw.
    EXPECT_TRUE(await(subject.verifyFile(home.filePath(QStringLiteral("f")), 3, digest)));
    EXPECT_FALSE(await(subject.verifyFile(home.filePath(QStringLiteral("f")), 4, digest)));
    EXPECT_FALSE(
        await(subject.verifyFile(home.filePath(QStringLiteral("f")), 3, QString(64, u'0'))));
    EXPECT_FALSE(await(subject.verifyFile(home.filePath(QStringLiteral("missing")), 3, digest)));
}

// The message is compared as a prefix. The last field is false for the two cases that fail before
// the invalid sidecar is written, and the sidecar is then not examined.
struct FailureCase {
    const char* name;
    std::function<void(GeoWorld&)> arrange;
    const char* code;
    const char* message;
    bool leavesInvalidSidecar = true;
};

class GeoAssetFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GeoAssetFailureTest, raiseTheirCodeAndLeaveTheSidecarInvalid) {
    GeoWorld world;
    GetParam().arrange(world);
    auto subject = world.installer();
    try {
        await(subject.ensure());
        // Reached when the installation succeeds although it was arranged to fail.
        ADD_FAILURE() << "installed";
    } catch (const GeoAssetException& e) {
        EXPECT_EQ(e.code(), QLatin1String(GetParam().code));
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().message)))
            << e.message().toStdString();
        EXPECT_TRUE(e.toString().startsWith(QStringLiteral("GeoAssetException(") + e.code() +
                                            QStringLiteral("): ")));
    }
    if (GetParam().leavesInvalidSidecar) {
        // Schema 0 with an empty revision is what the invalidating write leaves behind. It stays
        // when a later step throws, so the next start cannot take the files as complete.
        EXPECT_EQ(world.read(sidecar), QByteArray(R"({"schema":0,"revision":""})"));
    }
}

// ASN.mmdb is the last asset in list order, so its write fails after the other three have been
// handled, and the sidecar must still be invalid.
INSTANTIATE_TEST_SUITE_P(
    GeoAssets, GeoAssetFailureTest,
    ::testing::Values(
        FailureCase{"emptyAsset", [](GeoWorld& t) { t.bundle[QStringLiteral("GEOIP.dat")] = {}; },
                    "GEO_ASSET_BUNDLE_READ_FAILED", "bundled Geo asset \"GEOIP.dat\" is empty"},
        FailureCase{
            "unreadableAsset",
            [](GeoWorld& t) { t.failBundle = QStringLiteral("assets/data/GEOSITE.dat"); },
            "GEO_ASSET_BUNDLE_READ_FAILED",
            "failed to read bundled Geo asset \"GEOSITE.dat\" from the app package: no such asset"},
        FailureCase{"assetWriteFails",
                    [](GeoWorld& t) { t.failWrite = QStringLiteral("ASN.mmdb"); },
                    "GEO_ASSET_WRITE_FAILED",
                    "failed to write verified Geo asset \"ASN.mmdb\" to disk: disk full"},
        FailureCase{"invalidatingFails", [](GeoWorld& t) { t.failWrite = sidecar; },
                    "GEO_ASSET_WRITE_FAILED",
                    "failed to invalidate Geo asset state sidecar before repair: disk full", false},
        FailureCase{"noRevision", [](GeoWorld& t) { t.revision.clear(); },
                    "GEO_ASSET_REVISION_UNAVAILABLE",
                    "failed to resolve the Geo asset revision: no package information", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
