#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The native save-file dialog: any file type, a suggested name and a starting folder. It only
// asks for a path and writes nothing itself.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    // The chosen path; none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName,
                                                               QString startFolder) = 0;
    // The open-file counterpart: one existing file of any type; none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseOpenPath(QString startFolder) {
        Q_UNUSED(startFolder);
        co_return std::nullopt;
    }

    // The platform's dialog (QFileDialog).
    [[nodiscard]] static SaveFileDialog& system();
};

} // namespace norvane::system
