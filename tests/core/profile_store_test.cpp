/*
 * Checks how the profile store names, saves, reads and deletes profiles, each test on its own
 * ProfileWorld over a temporary directory. Label and list tests put a profile in through
 * addOrUpdate and read the result back through the scope's providers. File tests write through the
 * store and then look at the disk as well, so that a wrong answer from the store cannot hide a
 * wrong file. The shakingStore tests also need a running core, which their fixture starts on
 * request.
 */
#include "core/core_controller.h"
#include "core/profile_store.h"
#include "foundation/files/file_system_error.h"
#include "profile_world.h"
#include "standin_fixture.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace norvane::core;
using namespace norvane::test;

namespace {

Profile labelled(const char* id, std::optional<const char*> label) {
    Profile p = Profile::normal();
    p.id = QString::fromLatin1(id);
    p.label = label ? std::optional<QString>(QString::fromUtf8(*label)) : std::nullopt;
    return p;
}

// Reads through the provider and not the store, so a case also fails if a change to the list is
// not published. List order is kept, which lets a case check places as well as labels.
QStringList labelsOf(ProfileWorld& world) {
    QStringList out;
    for (const Profile& p : *world.scope.read(profilesProvider))
        out << p.id + u'=' + p.label.value_or(QStringLiteral("<none>"));
    return out;
}

struct LabelCase {
    const char* name;
    std::vector<Profile> stored;
    Profile added;
    QStringList expected; // id=label after adding, in list order
};

class UniqueLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(UniqueLabels, areGivenOnAddOrUpdate) {
    const auto& c = GetParam();
    Config config;
    // The stored profiles go in with the config and not through addOrUpdate, so their labels stand
    // as written and only c.added has its label chosen.
    config.profiles = QList<Profile>(c.stored.begin(), c.stored.end());
    ProfileWorld world(config);
    world.store.addOrUpdate(c.added);
    EXPECT_EQ(labelsOf(world), c.expected);
}

// Labels clash only when the text is identical, case and blanks included. The newcomer then gets a
// counter: Home becomes Home(1), or Home(2) if Home(1) is taken too. An existing counter is
// raised, so Office(9) gives Office(10) and not Office(9)(1). The counter made of nines is beyond
// the 64-bit range, so the raise must not depend on a machine integer. A profile without a label
// is compared by its id: id 2 meets the label 2 and becomes 2(1).
INSTANTIATE_TEST_SUITE_P(
    ProfileStore, UniqueLabels,
    ::testing::Values(
        LabelCase{"secondGetsOne",
                  {labelled("1", "Home")},
                  labelled("2", "Home"),
                  {"1=Home", "2=Home(1)"}},
        LabelCase{"thirdGetsTwo",
                  {labelled("1", "Home"), labelled("2", "Home(1)")},
                  labelled("3", "Home"),
                  {"1=Home", "2=Home(1)", "3=Home(2)"}},
        LabelCase{"counterGrows",
                  {labelled("1", "Office(9)")},
                  labelled("2", "Office(9)"),
                  {"1=Office(9)", "2=Office(10)"}},
        LabelCase{"threeDigitCounter",
                  {labelled("1", "(100)")},
                  labelled("2", "(100)"),
                  {"1=(100)", "2=(101)"}},
        LabelCase{"onlyACounter", {labelled("1", "(3)")}, labelled("2", "(3)"), {"1=(3)", "2=(4)"}},
        LabelCase{"hugeCounterDoesNotOverflow",
                  {labelled("1", "x(99999999999999999999)")},
                  labelled("2", "x(99999999999999999999)"),
                  {"1=x(99999999999999999999)", "2=x(100000000000000000000)"}},
        LabelCase{"updateKeepsItsOwnLabelAndPlace",
                  {labelled("1", "Home"), labelled("2", "Work")},
                  labelled("1", "Home"),
                  {"1=Home", "2=Work"}},
        LabelCase{"noLabelStaysNone",
                  {labelled("1", "Home")},
                  labelled("2", std::nullopt),
                  {"1=Home", "2=<none>"}},
        LabelCase{"noLabelTakenByItsIdGetsIdOne",
                  {labelled("1", "2")},
                  labelled("2", std::nullopt),
                  {"1=2", "2=2(1)"}},
        LabelCase{"caseDiffersNoConflict",
                  {labelled("1", "home")},
                  labelled("2", "Home"),
                  {"1=home", "2=Home"}},
        LabelCase{
            "blanksCount", {labelled("1", "Home ")}, labelled("2", "Home"), {"1=Home ", "2=Home"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileStoreList, anAddedProfileIsStoredNotUpdatingAndMirroredIntoTheHeldConfig) {
    ProfileWorld world;
    Profile p = labelled("1", "Home");
    // Set so that the false read back below can only come from the store.
    p.isUpdating = true;
    world.store.addOrUpdate(p);
    world.scope.set(currentProfileIdProvider, std::optional<QString>(QStringLiteral("1")));
    const auto current = world.scope.read(currentProfileProvider);
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->isUpdating);
    EXPECT_EQ(HeldConfig::read().profiles.size(), 1);
    EXPECT_EQ(HeldConfig::read().currentProfileId, QStringLiteral("1"));
}

TEST(ProfileStoreFiles, removingAProfileRemovesItsFileAndOnlyThatProfile) {
    Config config;
    config.profiles = {labelled("1", "A"), labelled("2", "B")};
    ProfileWorld world(config);
    world.writeProfile(QStringLiteral("1"), QStringLiteral("mode: rule\n"));
    world.writeProfile(QStringLiteral("2"), QStringLiteral("mode: rule\n"));
    await(world.store.removeProfile(QStringLiteral("1")));
    EXPECT_EQ(labelsOf(world), QStringList{QStringLiteral("2=B")});
    EXPECT_FALSE(QFile::exists(world.profilesDir() + QStringLiteral("/1.yaml")));
    EXPECT_TRUE(QFile::exists(world.profilesDir() + QStringLiteral("/2.yaml")));
    EXPECT_EQ(await(world.store.readProfileText(QStringLiteral("2"))),
              QStringLiteral("mode: rule\n"));
}

TEST(ProfileStoreFiles, profileFilesAreSealedStampedInMicrosecondsAndAMissingOneIsReported) {
    ProfileWorld world;
    world.writeProfile(QStringLiteral("7"), QStringLiteral("mixed-port: 7890\n"));
    QFile sealed(world.profilesDir() + QStringLiteral("/7.yaml"));
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sealed.readAll().startsWith("ORVP")); // never plain text despite the name

    const std::optional<qint64> stamp = await(world.store.lastModified(QStringLiteral("7")));
    ASSERT_TRUE(stamp.has_value());
    // Both sides are in microseconds, and 60e6 allows one minute between the write and this check.
    // A stamp in milliseconds would be a thousand times too small.
    EXPECT_NEAR(double(*stamp), double(QDateTime::currentMSecsSinceEpoch()) * 1000, 60e6);

    // A missing file is not made up as an empty one that then fails as a bad envelope.
    EXPECT_EQ(await(world.store.lastModified(QStringLiteral("8"))), std::nullopt);
    EXPECT_FALSE(QFile::exists(world.profilesDir() + QStringLiteral("/8.yaml")));
    try {
        (void)await(world.store.readProfileText(QStringLiteral("8")));
        // Reached only if the call returned without throwing, so a missing exception cannot pass
        // unnoticed. An exception of another type leaves the test body and fails it too.
        ADD_FAILURE() << "read";
    } catch (const norvane::foundation::FileSystemError& error) {
        EXPECT_TRUE(error.toString().startsWith(
            QStringLiteral("FileSystemError(FILE_SYSTEM_ERROR): The profile file is missing")))
            << error.toString().toStdString();
    }

    // The id becomes part of a file name, so one that would climb out of the profiles directory
    // has to raise ProfileIdException instead of giving a path.
    try {
        (void)await(world.store.profilePath(QStringLiteral("../escape")));
        ADD_FAILURE() << "accepted";
    } catch (const ProfileIdException&) {
    }
}

TEST(ProfileStoreFiles, aFileThatCannotBeDeletedIsLoggedNotRaised) {
    ProfileWorld world;
    // A directory with something in it cannot be removed as if it were a file, so the deletion
    // fails whatever rights the test runs with.
    QDir().mkpath(world.profilesDir() +
                  QStringLiteral("/stuck.yaml/inside")); // a directory in its place
    LogCapture log;
    await(world.store.deleteProfileById(QStringLiteral("stuck")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("deleteProfileById: failed to delete profile file for stuck: ")));
}

class ShakingStoreTest : public StandinTest {
protected:
    // Writes two profiles and one provider file for each, below a folder named after the profile's
    // id. Neither is added to the store's list: the ids handed to shakingStore decide what is
    // owned.
    void fill() {
        world.writeProfile(QStringLiteral("keep"), QStringLiteral("mode: rule\n"));
        world.writeProfile(QStringLiteral("gone"), QStringLiteral("mode: rule\n"));
        for (const QString& path : {world.providersDir() + QStringLiteral("/keep/proxies/a"),
                                    world.providersDir() + QStringLiteral("/gone/rules/b")}) {
            QDir().mkpath(QFileInfo(path).path());
            QFile(path).open(QIODevice::WriteOnly);
        }
    }
    // The order matters: startedService fills the service that the controller is built on, and
    // initCore passes on this world's home directory before any deletion is asked for.
    CoreController& core() {
        startedService();
        controller = std::make_unique<CoreController>(*service);
        await(controller->initCore(13, world.home.path()));
        return *controller;
    }
    ProfileWorld world;
    std::unique_ptr<CoreController> controller;
};

TEST_F(ShakingStoreTest, theCoreDeletesFilesNoProfileOwns) {
    fill();
    await(world.store.shakingStore({QStringLiteral("keep")}, true, core()));
    EXPECT_TRUE(QFile::exists(world.profilesDir() + QStringLiteral("/keep.yaml")));
    EXPECT_TRUE(QFile::exists(world.providersDir() + QStringLiteral("/keep/proxies/a")));
    EXPECT_FALSE(QFile::exists(world.profilesDir() + QStringLiteral("/gone.yaml")));
    EXPECT_FALSE(QFileInfo::exists(world.providersDir() + QStringLiteral("/gone")));
}

// An empty id set would make both profiles look unowned. The false flag marks the config as one
// that did not load, so shakingStore must skip the deletion and log that it did.
TEST_F(ShakingStoreTest, afterAQuarantinedOrFailedLoadNothingIsDeleted) {
    fill();
    LogCapture log;
    // The Config in hand is the default one: it names no profile at all.
    await(world.store.shakingStore({}, false, core()));
    EXPECT_TRUE(QFile::exists(world.profilesDir() + QStringLiteral("/keep.yaml")));
    EXPECT_TRUE(QFile::exists(world.profilesDir() + QStringLiteral("/gone.yaml")));
    EXPECT_TRUE(QFileInfo::exists(world.providersDir() + QStringLiteral("/gone")));
    EXPECT_TRUE(log.contains(QStringLiteral("shakingStore: skipped")));
}

TEST(ProfileStoreFiles, orphanListingToleratesMissingDirectories) {
    ProfileWorld world;
    EXPECT_TRUE(await(world.store.orphanFiles({})).isEmpty());
}

} // namespace
