#pragma once

#include "shell/color/color_scheme.h"
#include "shell/layout/shell_types.h"

#include "foundation/state/container_scope.h"

#include <QSizeF>
#include <optional>

namespace norvane::shell {

// The fields of the app's state record that the shell's containers mirror.
struct ShellState {
    QSizeF viewSize{0, 0};
    qreal sideWidth = 0;
    int sortNum = 0;
    PageLabel pageLabel = PageLabel::xboard;
    std::optional<qint64> runTime; // ms since the proxy started; none while stopped
    int checkIpNum = 0;
    color::Brightness brightness = color::Brightness::light;

    bool operator==(const ShellState&) const = default;
};

// Where those containers take their first value from and copy every accepted value to: the
// app's state record. A set while a container is not alive goes straight here, so values
// survive their containers.
class ShellStateMirror {
public:
    virtual ~ShellStateMirror() = default;
    [[nodiscard]] virtual ShellState read() const = 0;
    virtual void write(const ShellState& next) = 0;

    // The installed mirror, else a process-wide holder.
    [[nodiscard]] static ShellStateMirror& current();

    // Installs a mirror while it lives (the app's record adapter; a fresh holder per test).
    class Install {
    public:
        explicit Install(ShellStateMirror& mirror);
        ~Install();
        Install(const Install&) = delete;
        Install& operator=(const Install&) = delete;

    private:
        ShellStateMirror* m_previous;
    };
};

// A mirror that keeps the fields itself.
class ShellStateHolder final : public ShellStateMirror {
public:
    [[nodiscard]] ShellState read() const override { return m_state; }
    void write(const ShellState& next) override { m_state = next; }

private:
    ShellState m_state;
};

// Containers backed by the state record.
extern const foundation::ValueProvider<QSizeF> viewSizeProvider;
extern const foundation::ValueProvider<qreal> sideWidthProvider;
extern const foundation::ValueProvider<int> sortNumProvider;
extern const foundation::ValueProvider<PageLabel> currentPageLabelProvider;
extern const foundation::ValueProvider<std::optional<qint64>> runTimeProvider;
extern const foundation::ValueProvider<int> checkIpNumProvider;
extern const foundation::ValueProvider<color::Brightness> systemBrightnessProvider;

// Derived from them.
extern const foundation::DerivedProvider<qreal> viewWidthProvider;
extern const foundation::DerivedProvider<qreal> contentWidthProvider;
extern const foundation::DerivedProvider<ViewMode> viewModeProvider;
extern const foundation::DerivedProvider<bool> isMobileViewProvider;
extern const foundation::DerivedProvider<bool> isStartProvider;

} // namespace norvane::shell
