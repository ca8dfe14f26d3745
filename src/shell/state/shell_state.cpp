/*
 * Makes slots that hold their own values instead of the app's, for use without its state
 * container.
 */
#include "shell/state/shell_state.h"

namespace norvane::shell {

ShellStateSlots ShellStateSlots::local() {
    // Matched by position to the members of ShellStateSlots; swapping the two int slots would
    // still compile.
    return {
        StateSlot<QSizeF>::local(QSizeF(0, 0)),
        StateSlot<qreal>::local(0),
        StateSlot<int>::local(0),
        StateSlot<PageLabel>::local(PageLabel::xboard),
        StateSlot<std::optional<qint64>>::local(std::nullopt),
        StateSlot<int>::local(0),
        StateSlot<color::Brightness>::local(color::Brightness::light),
    };
}

} // namespace norvane::shell
