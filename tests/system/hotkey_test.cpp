/*
 * Checks how global hotkeys are registered, dispatched and captured, with fakes in place of the
 * system facility. HotkeyManager turns usable bindings into registrations on FakeHotkeys; a test
 * plays a key press by calling a stored handler, which ends as a name in FakeHotkeyActions. Both
 * fakes keep ordered call lists, so expectations compare sequences as well as counts. The
 * remaining tests check the tables between native key codes and HID usages, and feed synthetic key
 * events to HotkeyCapture; the capture tests use X11 codes and are left out on macOS.
 */
#include "foundation/async/completer.h"
#include "foundation/async/keyed_task_runner.h"
#include "foundation/util/text_form.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/hid_usage.h"
#include "system/hotkey_capture.h"
#include "system/hotkey_manager.h"
#include "system_test_support.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::system;
using foundation::HotAction;
using foundation::HotKeyAction;
using foundation::KeyboardModifier;

namespace {

// Records the facility calls; unregistering can be held open to watch the queue.
class FakeHotkeys final : public GlobalHotkeys {
public:
    // Calls in order of arrival, refused registrations included.
    QStringList calls;
    // What currently holds: emptied by unregisterAll, so its size shows live registrations and not
    // the total ever made.
    QList<std::pair<HotKeyRegistration, Handler>> registered;
    // While set, unregisterAll stays suspended until the test completes it.
    std::optional<foundation::Completer<void>> holdUnregister;
    // A registration with this usage throws; the default 0 matches no binding used here.
    quint32 refusedUsage = 0;

    bool isAvailable() const override { return true; }
    // Records and clears before it suspends, so a test that holds it open already sees an empty
    // list of registrations.
    QCoro::Task<> unregisterAll() override {
        calls << QStringLiteral("unregisterAll");
        registered.clear();
        if (holdUnregister)
            co_await *holdUnregister;
    }
    QCoro::Task<> registerHotKey(HotKeyRegistration r, Handler h) override {
        QStringList mods;
        for (auto m : r.modifiers)
            mods << foundation::toText(m);
        // The usage is written in hex without a prefix, so control with keyA reads "register 70004
        // KeyboardModifier.control".
        calls << QStringLiteral("register %1 %2").arg(r.usage, 0, 16).arg(mods.join(u'+'));
        if (r.usage == refusedUsage)
            throw foundation::AppError(QStringLiteral("HOTKEY_REGISTRATION_FAILED"),
                                       QStringLiteral("taken"));
        registered << std::pair{r, h};
        // Makes the function a coroutine, so the exception above is kept in the task and reaches
        // whoever awaits it.
        co_return;
    }
};

class FakeHotkeyActions final : public HotkeyActions {
public:
    QStringList calls;
    QCoro::Task<> toggleStart() override { return note(QStringLiteral("toggleStart")); }
    QCoro::Task<> toggleWindow() override { return note(QStringLiteral("toggleWindow")); }
    QCoro::Task<> cycleMode() override { return note(QStringLiteral("cycleMode")); }
    QCoro::Task<> toggleSystemProxy() override { return note(QStringLiteral("toggleSystemProxy")); }
    QCoro::Task<> toggleTun() override { return note(QStringLiteral("toggleTun")); }

private:
    // The text is taken by value, so the coroutine owns its copy and does not depend on the
    // caller's temporary.
    QCoro::Task<> note(QString c) {
        calls << c;
        co_return;
    }
};

// An empty key stands for an action that has no key assigned; the modifiers keep the order given,
// which the expected register texts rely on.
HotKeyAction binding(HotAction action, std::optional<qint64> key,
                     std::initializer_list<KeyboardModifier> mods) {
    HotKeyAction b;
    b.action = action;
    b.key = key;
    b.modifiers = foundation::OrderedSet<KeyboardModifier>(mods);
    return b;
}

// The manager is declared last because it is built from the other members and holds a pointer to
// the runner; being destroyed first, it cannot outlive them.
class HotkeyFixture : public ::testing::Test {
protected:
    foundation::KeyedTaskRunner runner;
    std::shared_ptr<FakeHotkeys> facility = std::make_shared<FakeHotkeys>();
    std::shared_ptr<FakeHotkeyActions> actions = std::make_shared<FakeHotkeyActions>();
    HotkeyManager manager{facility, actions, &runner};
};

// Of four bindings, view lacks a modifier and mode lacks a key, so just start and tun reach the
// facility, after one unregisterAll.
TEST_F(HotkeyFixture, RegistersOnlyBindingsWithAKeyAndAModifier) {
    const QList<HotKeyAction> bindings = {
        binding(HotAction::start, hid::keyA, {KeyboardModifier::control}),
        binding(HotAction::view, hid::keyA, {}),
        binding(HotAction::mode, std::nullopt, {KeyboardModifier::shift}),
        binding(HotAction::tun, hid::keyF, {KeyboardModifier::shift, KeyboardModifier::alt}),
    };
    test::await(manager.onBindingsChanged(std::nullopt, bindings));
    EXPECT_EQ(facility->calls,
              (QStringList{"unregisterAll", "register 70004 KeyboardModifier.control",
                           "register 70009 KeyboardModifier.shift+KeyboardModifier.alt"}));
    ASSERT_EQ(facility->registered.size(), 2);
    EXPECT_NE(facility->registered[0].first.identifier, facility->registered[1].first.identifier);
}

// An equal list must not even cause an unregisterAll, while a change to one binding registers the
// unchanged one again too.
TEST_F(HotkeyFixture, AnEditReRegistersEverythingAndAnEqualListNothing) {
    QList<HotKeyAction> first = {binding(HotAction::start, hid::keyA, {KeyboardModifier::control}),
                                 binding(HotAction::tun, hid::keyF, {KeyboardModifier::meta})};
    test::await(manager.onBindingsChanged(std::nullopt, first));
    facility->calls.clear();

    test::await(manager.onBindingsChanged(first, first));
    EXPECT_TRUE(facility->calls.isEmpty());

    QList<HotKeyAction> edited = first;
    edited[1].modifiers.insert(KeyboardModifier::shift);
    test::await(manager.onBindingsChanged(first, edited));
    EXPECT_EQ(facility->calls,
              (QStringList{"unregisterAll", "register 70004 KeyboardModifier.control",
                           "register 70009 KeyboardModifier.meta+KeyboardModifier.shift"}));
    // Two and not four, because unregisterAll emptied the list before the second round.
    EXPECT_EQ(facility->registered.size(), 2);
}

// Nothing is set before the first wait, so the first registration can come just from the value the
// feed already holds. The inner block ends the manager's life early to show that it stops
// listening.
TEST(HotkeyManagerTest, FollowsTheStoredBindingsFromTheStart) {
    foundation::KeyedTaskRunner runner;
    auto facility = std::make_shared<FakeHotkeys>();
    test::FeedValue<QList<HotKeyAction>> stored(
        {binding(HotAction::start, hid::keyA, {KeyboardModifier::control})});
    {
        HotkeyManager manager(facility, std::make_shared<FakeHotkeyActions>(), &runner);
        manager.watch(stored.feed());
        ASSERT_TRUE(test::waitUntil([&] { return facility->registered.size() == 1; }));

        stored.set({binding(HotAction::start, hid::keyF, {KeyboardModifier::control})});
        // Waits on the call count, since the number of registrations is 1 both before and after
        // the change. Each round adds two calls: unregisterAll and one register.
        ASSERT_TRUE(test::waitUntil([&] { return facility->calls.size() == 4; }));
        EXPECT_EQ(facility->calls,
                  (QStringList{"unregisterAll", "register 70004 KeyboardModifier.control",
                               "unregisterAll", "register 70009 KeyboardModifier.control"}));
    }
    EXPECT_EQ(stored.listenerCount(), 0u);
}

TEST_F(HotkeyFixture, PressesDispatchByAction) {
    QList<HotKeyAction> bindings;
    const HotAction all[] = {HotAction::start, HotAction::view, HotAction::mode, HotAction::proxy,
                             HotAction::tun};
    // Consecutive usages, 70004 to 70008 in hex, give each action a key of its own.
    quint32 usage = hid::keyA;
    for (HotAction a : all)
        bindings << binding(a, usage++, {KeyboardModifier::control});
    test::await(manager.onBindingsChanged(std::nullopt, bindings));
    ASSERT_EQ(facility->registered.size(), 5);
    for (const auto& [registration, handler] : facility->registered)
        handler(registration);
    // The handlers were called without awaiting anything, so the test polls until all five actions
    // have been noted.
    ASSERT_TRUE(test::waitUntil([&] { return actions->calls.size() == 5; }));
    EXPECT_EQ(actions->calls, (QStringList{"toggleStart", "toggleWindow", "cycleMode",
                                           "toggleSystemProxy", "toggleTun"}));
}

// Holds a re-registration open inside unregisterAll, runs hotkey actions meanwhile, then checks
// that the new key is still registered once the hold ends.
TEST_F(HotkeyFixture, APressDoesNotDropAPendingRegistration) {
    const QList<HotKeyAction> old = {
        binding(HotAction::view, hid::keyA, {KeyboardModifier::control})};
    test::await(manager.onBindingsChanged(std::nullopt, old));
    // Copies the pair: the coming unregisterAll clears the list, and the handler must stay
    // callable after that.
    auto [registration, handler] = facility->registered.first();

    // Set after the first registration, so that just the second unregisterAll is held.
    facility->holdUnregister.emplace();
    QList<HotKeyAction> next = old;
    next[0].key = hid::keyF;
    // Starts the change without waiting for it; awaiting it here would block, as the hold is
    // released further down.
    test::TaskProbe<foundation::TaskResult> run(manager.onBindingsChanged(old, next));
    handler(registration); // pressed while the re-registration is under way
    // Finishes while unregisterAll is still held, so an action must not queue behind the
    // registration work.
    test::await(manager.onHotKey(HotAction::start));
    facility->holdUnregister->complete();
    ASSERT_TRUE(test::waitUntil([&] { return run.done(); }));

    EXPECT_TRUE(run.get().isSuccess());
    EXPECT_TRUE(
        facility->calls.contains(QStringLiteral("register 70009 KeyboardModifier.control")));
    EXPECT_TRUE(actions->calls.contains(QStringLiteral("toggleStart")));
}

// The refusal comes second, after control with keyA was accepted. The task reports failure, and
// the log line joins the code and the message the fake threw.
TEST_F(HotkeyFixture, AFailedRegistrationIsLoggedAndShown) {
    test::LogCapture log;
    facility->refusedUsage = hid::keyF;
    const auto result = test::await(manager.onBindingsChanged(
        std::nullopt, {binding(HotAction::start, hid::keyA, {KeyboardModifier::control}),
                       binding(HotAction::tun, hid::keyF, {KeyboardModifier::control})}));
    EXPECT_TRUE(result.isFailure());
    EXPECT_TRUE(log.contains(QStringLiteral(
        "[APP] Hotkey registration failed: AppError(HOTKEY_REGISTRATION_FAILED): taken")));
    EXPECT_EQ(facility->registered.size(), 1); // the other binding still holds
}

// Each row is checked in four directions: X11 and Mac codes to the usage, and the usage back to
// both.
TEST(HidTables, NativeCodesMapBothWays) {
    struct Case {
        const char* name;
        quint32 x11;
        quint32 mac;
        quint32 usage;
    };
    const Case cases[] = {
        {"A", 38, 0x00, hid::keyA},
        {"F", 41, 0x03, hid::keyF},
        {"Left control", 37, 0x3B, hid::controlLeft},
        {"Right shift", 62, 0x3C, hid::shiftRight},
        {"Left alt", 64, 0x3A, hid::altLeft},
        {"Left meta", 133, 0x37, hid::metaLeft},
        {"Escape", 9, 0x35, hid::usage(0x29)},
        {"F12", 96, 0x6F, hid::usage(0x45)},
        {"Up", 111, 0x7E, hid::usage(0x52)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hidFromX11Keycode(c.x11), c.usage);
        EXPECT_EQ(x11KeycodeFromHid(c.usage), c.x11);
        EXPECT_EQ(hidFromMacKeyCode(c.mac), c.usage);
        EXPECT_EQ(macKeyCodeFromHid(c.usage), c.mac);
    }
    // The X11 lookups answer 0 for "no such key". The Mac lookup needs an empty optional instead,
    // because 0x00 is a real Mac code, that of A in the table above.
    EXPECT_EQ(hidFromX11Keycode(3), 0u);
    EXPECT_EQ(x11KeycodeFromHid(hid::fn), 0u);
    EXPECT_EQ(macKeyCodeFromHid(hid::fn), 0x3Fu);
    // Differs from keyA (0x00070004) in the upper half alone, so the lookup must compare the whole
    // usage and not just its low 16 bits.
    EXPECT_EQ(macKeyCodeFromHid(0x00080004), std::nullopt);
}

#if !defined(Q_OS_MACOS)
// A synthetic key event carrying the X11 key code of the physical key and the modifier flags
// the platform reports with it.
QKeyEvent keyEvent(QEvent::Type type, quint32 x11Code, Qt::KeyboardModifiers flags = {}) {
    // The Qt key is 0 and the text is empty, which leaves the native scan code and the modifier
    // flags as the information a capture can use.
    return QKeyEvent(type, 0, flags, x11Code, 0, 0, QString());
}

TEST(HotkeyCaptureTest, TurnsKeyPressesIntoBindings) {
    constexpr quint32 ctrl = 37, shift = 50, alt = 64, caps = 66, a = 38, f = 41;
    // Flags left out mean the platform reports no modifier as held with that event.
    struct Step {
        QEvent::Type type;
        quint32 code;
        Qt::KeyboardModifiers flags = {};
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        quint32 key;
        QStringList modifiers;
    };
    const auto press = QEvent::KeyPress;
    const auto release = QEvent::KeyRelease;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    // The rows separate two sources of modifiers. The flags decide for control: present without an
    // earlier press it counts, absent without a seen release it is dropped. Caps lock has no Qt
    // modifier flag, so its own key press has to be remembered. In the Shift+Alt+F row shift goes
    // down first, yet alt is listed first, since the result follows the enumeration and not the
    // order of pressing.
    const Case cases[] = {
        {"Ctrl+A",
         {{press, ctrl, control}, {press, a, control}},
         hid::keyA,
         {"KeyboardModifier.control"}},
        {"Shift+Alt+F in enumeration order",
         {{press, shift, Qt::ShiftModifier}, {press, alt, shiftAlt}, {press, f, shiftAlt}},
         hid::keyF,
         {"KeyboardModifier.alt", "KeyboardModifier.shift"}},
        {"control alone is its own key", {{press, ctrl, control}}, hid::controlLeft, {}},
        {"a released modifier no longer counts",
         {{press, ctrl, control}, {release, ctrl}, {press, a}},
         hid::keyA,
         {}},
        {"a key release changes nothing",
         {{press, ctrl, control}, {press, a, control}, {release, a, control}},
         hid::keyA,
         {"KeyboardModifier.control"}},
        {"control held since before the capture",
         {{press, a, control}},
         hid::keyA,
         {"KeyboardModifier.control"}},
        {"control released while another window had the focus",
         {{press, ctrl, control}, {press, a}},
         hid::keyA,
         {}},
        {"caps lock counts while its key is down",
         {{press, caps}, {press, a}},
         hid::keyA,
         {"KeyboardModifier.capsLock"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject source;
        // A new capture for each row, so keys held in one row do not leak into the next. It is
        // declared after its source and therefore destroyed before it.
        HotkeyCapture capture(binding(HotAction::mode, std::nullopt, {}), &source);
        for (const auto& step : c.steps) {
            QKeyEvent event = keyEvent(step.type, step.code, step.flags);
            // Delivery is synchronous, so the event may live on the stack and the binding can be
            // read right after the loop.
            QCoreApplication::sendEvent(&source, &event);
        }
        // The action given at construction must survive; a capture replaces just the key and the
        // modifiers.
        EXPECT_EQ(capture.binding().action, HotAction::mode);
        EXPECT_EQ(capture.binding().key, std::optional<qint64>(c.key));
        QStringList mods;
        for (auto m : capture.binding().modifiers)
            mods << foundation::toText(m);
        EXPECT_EQ(mods, c.modifiers);
    }
}

TEST(HotkeyCaptureTest, LeavesEventsToTheRestOfTheApp) {
    QObject source;
    HotkeyCapture capture(HotKeyAction{}, &source);
    QKeyEvent event = keyEvent(QEvent::KeyPress, 38);
    // False means the event is not consumed, even though the capture has seen a key it can use.
    EXPECT_FALSE(capture.handleKeyEvent(event));
}
#endif

} // namespace
