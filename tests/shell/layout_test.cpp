/*
 * Checks what the shell derives from the window width, the text scale and the open-logs setting,
 * first through plain functions and then through LayoutState. One test binds the state to
 * containers in a scope and follows values both ways: a size set on the state reaches the app's
 * record, and a value set in the scope comes back as change signals. The last test loads an
 * AppFrame, which reports its size to the state installed as the app instance.
 */
#include "shell/layout/layout_state.h"
#include "shell/layout/text_scale.h"
#include "shell/state/shell_state.h"
#include "shell/theme/theme.h"

#include "shell/qml_fixture.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

using namespace norvane::shell;
using norvane::foundation::ContainerScope;
using norvane::shell::containerSlot;

TEST(ViewMode, Breakpoints) {
    // A breakpoint belongs to the narrower mode: 600 is still mobile and 840 still laptop. NaN
    // compares false with any bound and so ends in desktop.
    const std::pair<double, ViewMode> cases[] = {
        {0, ViewMode::mobile},
        {600, ViewMode::mobile},
        {600.5, ViewMode::laptop},
        {840, ViewMode::laptop},
        {840.5, ViewMode::desktop},
        {1920, ViewMode::desktop},
        {std::nan(""), ViewMode::desktop},
    };
    for (const auto& [width, mode] : cases)
        EXPECT_EQ(viewModeForWidth(width), mode) << width;
    EXPECT_EQ(norvane::foundation::toText(ViewMode::mobile), QStringLiteral("ViewMode.mobile"));
}

TEST(TextScale, StoredOrSystemScaleIsClamped) {
    struct Case {
        bool enable;
        double stored;
        double system;
        double expected;
    };
    const Case cases[] = {
        {true, 2.0, 1.0, 1.4},          {true, 0.5, 1.0, 0.8},  {true, 1.1, 3.0, 1.1},
        {false, 2.0, 0.5, 0.8},         {false, 0.5, 1.6, 1.4}, {false, 2.0, 1.2, 1.2},
        {true, std::nan(""), 1.0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(effectiveTextScale({c.enable, c.stored}, c.system), c.expected)
            << c.enable << " " << c.stored << " " << c.system;
}

TEST(NavigationItems, LogEntryIsOfferedOnlyWithOpenLogs) {
    using M = NavigationItemMode;
    const NavigationItemsState off = navigationItems(false);
    // Stops the test on a wrong size, because the lines below index up to 3.
    ASSERT_EQ(off.value.size(), 4);
    const QList<PageLabel> labels{off.value[0].label, off.value[1].label, off.value[2].label,
                                  off.value[3].label};
    EXPECT_EQ(labels, (QList<PageLabel>{PageLabel::xboard, PageLabel::plans, PageLabel::invite,
                                        PageLabel::logs}));
    EXPECT_EQ(off.value[0].modes, (QList<M>{M::desktop, M::mobile}));
    EXPECT_EQ(off.value[1].modes, (QList<M>{M::desktop}));
    // Without open logs the entry keeps its place but has no modes, so the list has the same
    // length and order either way.
    EXPECT_TRUE(off.value[3].modes.isEmpty());
    EXPECT_EQ(navigationItems(true).value[3].modes, (QList<M>{M::more}));

    // The same shared icons and pages compare equal; another list of modes does not.
    EXPECT_EQ(navigationItems(false), off);
    EXPECT_EQ(norvane::foundation::hashValue(navigationItems(false)),
              norvane::foundation::hashValue(off));
    EXPECT_NE(navigationItems(true), off);
    EXPECT_TRUE(
        norvane::foundation::toText(off.value[0])
            .startsWith(QStringLiteral("NavigationItem(icon: home, label: PageLabel.xboard")));

    LayoutState state(nullptr);
    QSignalSpy changed(&state, &LayoutState::navigationItemsChanged);
    // The state starts with logs closed, so this repeats the current value and must stay silent.
    state.setOpenLogs(false);
    EXPECT_EQ(changed.count(), 0);
    state.setOpenLogs(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.navigationItemsState().value[3].modes, (QList<M>{M::more}));
}

TEST(LayoutState, RealTestUrlAndTopInset) {
    const QString configured = QStringLiteral("https://configured.example/generate_204");
    // Both an unset and an empty address fall back to the configured one. The text is not trimmed,
    // so blanks around an address are kept.
    EXPECT_EQ(realTestUrl(std::nullopt, configured), configured);
    EXPECT_EQ(realTestUrl(QString(), configured), configured);
    EXPECT_EQ(realTestUrl(QStringLiteral(" x "), configured), QStringLiteral(" x "));

    // At a height of 700 an inset of 210, 30% of it, is still taken as it is, whereas 250 is given
    // up for 20.
    EXPECT_EQ(LayoutState::frameTopInset(250, 700), 20);
    EXPECT_EQ(LayoutState::frameTopInset(200, 700), 200);
    EXPECT_EQ(LayoutState::frameTopInset(210, 700), 210);
}

TEST(LayoutState, BoundToContainersOfTheAppState) {
    // Containers as the app declares them: the view size in a record type of its own, with a
    // write-back into the app's state.
    struct AppViewSize {
        double width = 0, height = 0;
        bool operator==(const AppViewSize&) const = default;
    };
    QList<AppViewSize> recorded;
    const norvane::foundation::ValueProvider<AppViewSize> viewSize{
        QStringLiteral("viewSizeProvider"), [](ContainerScope&) { return AppViewSize{}; },
        [&](const AppViewSize& size) { recorded.append(size); }};
    const norvane::foundation::ValueProvider<qreal> sideWidth{
        QStringLiteral("sideWidthProvider"), [](ContainerScope&) { return qreal(0); }};
    ContainerScope scope;

    // Starts from local slots and replaces only the two this test drives through the scope.
    ShellStateSlots slots = ShellStateSlots::local();
    // The slot speaks QSizeF and the container AppViewSize, so a conversion is needed for each
    // direction. The side width has one type on both sides and needs none.
    slots.viewSize = containerSlot<QSizeF>(
        scope, viewSize, [](const AppViewSize& s) { return QSizeF(s.width, s.height); },
        [](const QSizeF& s) {
            return AppViewSize{s.width(), s.height()};
        });
    slots.sideWidth = containerSlot<qreal>(scope, sideWidth);
    // The state gets a pointer to the slots, so they and the scope are declared above it and are
    // destroyed after it.
    LayoutState state(&slots);
    QSignalSpy sized(&state, &LayoutState::viewSizeChanged);
    QSignalSpy moded(&state, &LayoutState::viewModeChanged);
    QSignalSpy content(&state, &LayoutState::contentWidthChanged);

    state.setViewSize(1000, 700);
    state.setViewSize(1000, 700); // equal: nobody hears it
    EXPECT_EQ(recorded.size(), 1);
    EXPECT_EQ(sized.count(), 2); // width and height
    EXPECT_EQ(state.viewMode(), ViewMode::desktop);

    scope.set(sideWidth, qreal(88));
    // 1000 - 88 = 912. The signal has come twice by now, once for the view width and once for the
    // side width, since the content width depends on both.
    EXPECT_EQ(state.contentWidth(), 912);
    EXPECT_EQ(content.count(), 2);

    // The view mode tells only of its breakpoints.
    moded.clear();
    // 900 is desktop just like 1000, so no mode signal comes. The step to 500 passes both
    // breakpoints but gives one signal, for the mode it ends in.
    scope.set(viewSize, AppViewSize{900, 700});
    EXPECT_EQ(moded.count(), 0);
    scope.set(viewSize, AppViewSize{500, 700});
    EXPECT_EQ(moded.count(), 1);
    EXPECT_TRUE(state.isMobileView());
    EXPECT_EQ(state.viewWidth(), 500);
}

TEST(AppFrame, ReportsTheViewSizeAfterLayout) {
    Theme theme(nullptr);
    // The QML takes no theme or state from this test directly, so both are installed as app
    // instances before it is loaded.
    Theme::setAppInstance(&theme);
    LayoutState state(nullptr);
    LayoutState::setAppInstance(&state);
    EXPECT_EQ(state.viewMode(), ViewMode::mobile); // 0 × 0 before the first layout

    norvane::test::QmlFixture qml;
    QQuickItem* frame = qml.load("AppFrame { Rectangle { anchors.fill: parent } }", {1000, 700});
    ASSERT_TRUE(frame);
    EXPECT_EQ(state.viewSize(), QSizeF(1000, 700));
    EXPECT_EQ(state.viewMode(), ViewMode::desktop);
    EXPECT_EQ(state.contentWidth(), 1000);

    QSignalSpy modeChanged(&state, &LayoutState::viewModeChanged);
    frame->setWidth(500);
    EXPECT_EQ(state.viewWidth(), 1000); // written after the frame, not during the layout
    qml.settle();
    EXPECT_EQ(state.viewWidth(), 500);
    EXPECT_TRUE(state.isMobileView());
    EXPECT_EQ(modeChanged.count(), 1);

    // Each build at a new text scale gives a fresh text-metrics holder at that scale.
    const auto first = state.textMetrics();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textScale(), 1.0);
    // 1.3 lies within the limits of 0.8 and 1.4, so it arrives unchanged.
    theme.setSystemTextScale(1.3);
    ASSERT_NE(state.textMetrics(), first);
    EXPECT_DOUBLE_EQ(state.textMetrics()->textScale(), 1.3);
    EXPECT_DOUBLE_EQ(state.textScale(), 1.3);
    // Both objects are locals of this test; left installed, the pointers would dangle in whatever
    // runs next.
    LayoutState::setAppInstance(nullptr);
    Theme::setAppInstance(nullptr);
}
