/*
 * Checks how the providers page state updates, syncs and uploads external providers, with scripted
 * actions in place of the core, the file picker and the tip display. A test publishes a provider
 * list into the scope, puts the core's error texts into answers and calls make(). The page state
 * then calls the scripted actions and writes its results back to the same scope list. The tests
 * read that list, the recorders and the files on disk. One test also loads the QML page over this
 * state, and the last one covers the text helpers without a fixture.
 */
#include "screens/proxy/providers_page_state.h"

#include "app/state/app_state_providers.h"
#include "app/state/state_fixture.h"
#include "foundation/async/completer.h"
#include "screens/proxy/shown_failures.h"
#include "shell/qml_fixture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using core::ExternalProvider;
using screens::ProvidersPageState;

namespace {

// Leaves isUpdating and count at their defaults, so a later count of 7 can only come from the
// scripted reload in make().
ExternalProvider provider(const QString& name, const QString& type, const QString& vehicle,
                          std::optional<QString> path = std::nullopt) {
    ExternalProvider p;
    p.name = name;
    p.type = type;
    p.vehicleType = vehicle;
    p.path = std::move(path);
    return p;
}

// The "<missing>" marker keeps a file that cannot be opened apart from an empty one, so a lost
// file fails the comparison.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Member order matters: guard is built from loading and failures, and providersDir from home, so
// each source is declared first. The page state comes last and is therefore destroyed first, while
// the members its lambdas reach through this still exist.
class ProvidersPageStateTest : public StateTest {
protected:
    void setProviders(QList<ExternalProvider> list) {
        scope.set(app::providersProvider,
                  app::SharedList<ExternalProvider>(
                      std::make_shared<const QList<ExternalProvider>>(std::move(list))));
    }
    // Returns a copy, so a loop over it is not disturbed when the page state publishes a new list
    // meanwhile.
    [[nodiscard]] QList<ExternalProvider> providers() {
        return *scope.read(app::providersProvider);
    }

    // The lambdas capture the fixture and read answers, picked and providersDir when they are
    // called, so a test may still change these after make(). A second call would replace the
    // earlier state.
    ProvidersPageState& make() {
        ProvidersPageState::Actions actions;
        actions.updateExternalProvider = [this](QString name) -> QCoro::Task<QString> {
            updated << name;
            // Every row shows progress while the core works on it.
            for (const ExternalProvider& p : providers()) {
                // Runs inside the action, so it sees the scope at the moment of the call: the page
                // state must have published the busy flag before it asks the core.
                if (p.name == name) {
                    EXPECT_TRUE(p.isUpdating) << name.toStdString();
                }
            }
            // A name without an entry yields a default-constructed string, which counts as
            // success; any text put in answers is the core's error.
            co_return answers.value(name);
        };
        // Plays the core's fresh record: the loop variable is a copy, so the cleared flag and the
        // count of 7 reach the scope only if the page state stores what it gets back. An unknown
        // name gives nullopt.
        actions.requestExternalProvider =
            [this](QString name) -> QCoro::Task<std::optional<ExternalProvider>> {
            for (ExternalProvider p : providers())
                if (p.name == name) {
                    p.isUpdating = false;
                    p.count = 7;
                    co_return p;
                }
            co_return std::nullopt;
        };
        actions.sideLoadExternalProvider = [this](QString name,
                                                  QString content) -> QCoro::Task<QString> {
            // Records name and content before answering, so a rejected upload still shows that the
            // core was asked.
            sideLoaded << name + u':' + content;
            co_return answers.value(name);
        };
        actions.pickFile = [this]() -> QCoro::Task<std::optional<QByteArray>> { co_return picked; };
        actions.providersDirectory = [this]() -> QCoro::Task<QString> { co_return providersDir; };
        actions.updateGroupsDebounced = [this] { ++groupRefreshes; };
        actions.showTip = [this](const QString& text) { tips << text; };
        state = std::make_unique<ProvidersPageState>(scope, guard, std::move(actions));
        return *state;
    }

    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    QHash<QString, QString> answers;
    QStringList updated;
    QStringList sideLoaded;
    QStringList tips;
    std::optional<QByteArray> picked;
    QTemporaryDir home;
    QString providersDir = home.filePath(u"providers"_s);
    int groupRefreshes = 0;
    std::unique_ptr<ProvidersPageState> state;
};

// Refresh all asks for every provider, listed or not; the failures come in one tip, one line
// each, and every row gets the core's fresh record.
TEST_F(ProvidersPageStateTest, RefreshAllCollectsTheFailuresInOneTip) {
    setProviders({provider(u"a"_s, u"Proxy"_s, u"HTTP"_s), provider(u"b"_s, u"Rule"_s, u"File"_s),
                  provider(u"c"_s, u"Other"_s, u"HTTP"_s),
                  provider(u"d"_s, u"Proxy"_s, u"HTTP"_s)});
    answers.insert(u"b"_s, u"file broken"_s);
    answers.insert(u"d"_s, u"timeout"_s);
    ProvidersPageState& page = make();
    EXPECT_EQ(page.providers()->rowCount(), 3); // "Other" is not listed

    await(page.runUpdateAll());
    // Pins the order to that of the list, and "c" is there although the page does not list it.
    EXPECT_EQ(updated, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // Each failure becomes "name: message", a space and a newline. "a" and "c" have no answer and
    // so add no line.
    EXPECT_EQ(tips, QStringList{u"b: file broken \nd: timeout \n"_s});
    // One group refresh serves the whole run rather than one per provider.
    EXPECT_EQ(groupRefreshes, 1);
    for (const ExternalProvider& p : providers()) {
        EXPECT_FALSE(p.isUpdating) << p.name.toStdString();
        EXPECT_EQ(p.count, 7) << p.name.toStdString();
    }

    // The answers are gone, so the second run has no failures and must raise no tip at all, not an
    // empty one.
    tips.clear();
    answers.clear();
    await(page.runUpdateAll());
    EXPECT_TRUE(tips.isEmpty());
}

// Sync works for HTTP providers only; a failure is raised after the row is reloaded.
TEST_F(ProvidersPageStateTest, SyncReloadsTheRowWhateverTheOutcome) {
    setProviders(
        {provider(u"web"_s, u"Proxy"_s, u"HTTP"_s), provider(u"local"_s, u"Proxy"_s, u"File"_s)});
    answers.insert(u"web"_s, u"404"_s);
    ProvidersPageState& page = make();
    // A File provider is turned away before the update action, so neither the core nor the group
    // refresh is reached.
    await(page.runSync(u"local"_s));
    EXPECT_TRUE(updated.isEmpty());
    EXPECT_EQ(groupRefreshes, 0);

    const std::exception_ptr failure = errorOf(page.runSync(u"web"_s));
    ASSERT_TRUE(failure);
    EXPECT_EQ(foundation::describeError(failure), u"404"_s);
    // The first provider is "web". Its cleared flag and count of 7 prove that the reload took
    // place even though the update failed.
    EXPECT_FALSE(providers().first().isUpdating);
    EXPECT_EQ(providers().first().count, 7);
    EXPECT_EQ(groupRefreshes, 1);
}

// fails and sentToCore are separate because a failure can come before or after the core is asked:
// bad UTF-8 fails without reaching it, while a YAML error is the core's own answer. A cancelled or
// empty pick is neither a failure nor sent.
struct UploadCase {
    const char* name;
    std::optional<QByteArray> picked;
    const char* path; // relative to the providers directory; "../x" leaves it
    const char* coreAnswer;
    bool fails;
    bool sentToCore;
    QByteArray fileAfter;
};

class ProviderUpload : public ProvidersPageStateTest,
                       public ::testing::WithParamInterface<UploadCase> {};

// The file is replaced only by UTF-8 text that the core took, and only inside the providers
// directory; anything else leaves the old bytes. A group refresh follows in every case.
TEST_P(ProviderUpload, ReplacesTheFileOnlyWithAcceptedText) {
    const UploadCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(providersDir + u"/p"_s));
    // Resolves the ".." by text alone: "../elsewhere.yaml" becomes a file beside the providers
    // directory, still inside the temporary home that is removed afterwards.
    const QString path = QDir::cleanPath(providersDir + u'/' + QString::fromLatin1(c.path));
    {
        // The inner block closes the file, so the old bytes are on disk before the upload looks at
        // it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    setProviders({provider(u"set"_s, u"Proxy"_s, u"File"_s, path)});
    answers.insert(u"set"_s, QString::fromUtf8(c.coreAnswer));
    picked = c.picked;

    const std::exception_ptr failure = errorOf(make().runUpload(u"set"_s));
    // Compares whether an error was raised with what the case expects, so an unexpected failure is
    // caught as well as a missing one.
    EXPECT_EQ(failure != nullptr, c.fails) << c.name;
    EXPECT_EQ(!sideLoaded.isEmpty(), c.sentToCore) << c.name;
    EXPECT_EQ(contentOf(path), c.fileAfter) << c.name;
    EXPECT_EQ(groupRefreshes, 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUpload,
    ::testing::Values(
        UploadCase{"accepted", QByteArray("proxies: []\n"), "p/set.yaml", "", false, true,
                   "proxies: []\n"},
        UploadCase{"rejected by the core", QByteArray("garbage"), "p/set.yaml", "yaml: bad", true,
                   true, "old bytes"},
        UploadCase{"not UTF-8", QByteArray("\xff\xfe bad"), "p/set.yaml", "", true, false,
                   "old bytes"},
        UploadCase{"outside the directory", QByteArray("proxies: []\n"), "../elsewhere.yaml", "",
                   true, false, "old bytes"},
        UploadCase{"cancelled", std::nullopt, "p/set.yaml", "", false, false, "old bytes"},
        UploadCase{"empty file", QByteArray(), "p/set.yaml", "", false, false, "old bytes"}),
    [](const auto& info) {
        // GoogleTest does not accept spaces or hyphens in a parameter name, so "not UTF-8" becomes
        // "not_UTF8". Names must stay unique after this change.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_');
        name.remove(u'-');
        return name.toStdString();
    });

// As a user sees it: proxy providers, then rule providers, each with Upload; Sync only for HTTP
// ones and a busy ring in its place while one updates; the title bar's refresh runs them all.
TEST_F(ProvidersPageStateTest, ThePageListsTheProvidersWithTheirActions) {
    ExternalProvider updating = provider(u"busy"_s, u"Proxy"_s, u"HTTP"_s);
    updating.isUpdating = true;
    // The rule provider is listed first on purpose: the position check further down can then pass
    // only if the page itself puts the proxy section on top.
    setProviders({provider(u"rules"_s, u"Rule"_s, u"File"_s),
                  provider(u"web"_s, u"Proxy"_s, u"HTTP"_s), updating});
    answers.insert(u"web"_s, u"404"_s);
    QmlFixture qml;
    // The Loader stays inactive until pageState is set, so ProvidersPage is not built with a null
    // state.
    QQuickItem* root = qml.load(R"(
        import Norvane.Screens.Proxy
        Item {
            id: root
            property ProvidersPageState pageState: null
            Loader {
                anchors.fill: parent
                active: root.pageState !== null
                sourceComponent: ProvidersPage { state: root.pageState }
            }
        }
    )",
                                {420, 800});
    ASSERT_TRUE(root);
    root->setProperty("pageState", QVariant::fromValue<QObject*>(&make()));
    qml.settle();

    // For an HTTP provider, sync and busy exclude each other; for a File provider both are false.
    struct Shown {
        const char* card;
        bool sync;
        bool busy;
    };
    for (const Shown& c :
         {Shown{"web", true, false}, Shown{"busy", false, true}, Shown{"rules", false, false}}) {
        QQuickItem* card = qml.item(u"providerCard:"_s + QString::fromLatin1(c.card));
        ASSERT_TRUE(card) << c.card;
        EXPECT_TRUE(QmlFixture::findItem(card, u"uploadButton"_s)->isVisible()) << c.card;
        EXPECT_EQ(QmlFixture::findItem(card, u"syncButton"_s)->isVisible(), c.sync) << c.card;
        EXPECT_EQ(QmlFixture::findItem(card, u"syncBusy"_s)->isVisible(), c.busy) << c.card;
    }
    // The proxy section comes first.
    EXPECT_LT(qml.item(u"providerCard:web"_s)->y(), qml.item(u"providerCard:rules"_s)->y());

    qml.click(qml.item(u"updateAllButton"_s));
    // The click only starts the run. The tip comes once the failures are collected, so its arrival
    // is what the test waits for.
    EXPECT_TRUE(waitUntil([&] { return !tips.isEmpty(); }));
    EXPECT_EQ(tips, QStringList{u"web: 404 \n"_s});
    qml.unload();
}

// Units are cut, not rounded: 359 seconds give 5 minutes. A month is 30 days, so 364 days give 12
// months, and from 365 days on years are counted.
TEST(ProviderTexts, TimeAgoCountsWholeUnits) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    struct Case {
        qint64 secondsAgo;
        const char* text;
    };
    for (const Case& c : {Case{30, "Just"}, Case{59, "Just"}, Case{60, "1 Minutes Ago"},
                          Case{5 * 60 + 59, "5 Minutes Ago"}, Case{3600, "1 Hours Ago"},
                          Case{2 * 86400 + 7, "2 Days Ago"}, Case{29 * 86400, "29 Days Ago"},
                          Case{30 * 86400, "1 Months Ago"}, Case{364 * 86400, "12 Months Ago"},
                          Case{365 * 86400, "1 Years Ago"}})
        EXPECT_EQ(screens::formatTimeAgo(now.addSecs(-c.secondsAgo), now),
                  QString::fromLatin1(c.text))
            << c.secondsAgo;
    // 1536 / 1024 gives 1.5, while a whole value such as 1024 loses its decimals.
    EXPECT_EQ(screens::formatTrafficValue(1536), u"1.5KB"_s);
    EXPECT_EQ(screens::formatTrafficValue(1024), u"1KB"_s);
    // A zero in the third field, the total, gives no line at all. With a total of 1 << 30 the
    // first two fields are added, 512 + 1024 = 1536, and shown against 1GB; the zero in the fourth
    // field gives the long-term text.
    EXPECT_EQ(screens::subscriptionLine(core::SubscriptionInfo{512, 1024, 0, 0}), QString());
    EXPECT_EQ(screens::subscriptionLine(core::SubscriptionInfo{512, 1024, 1LL << 30, 0}),
              u"1.5KB / 1GB · Long term effective"_s);
}

} // namespace
