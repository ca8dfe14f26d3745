/*
 * Asks the user for a path through a Qt file dialog and hands it back from a coroutine. Saving and
 * opening share one helper and differ only in start path, accept mode and file mode. The shared
 * instance holds no state, so each call creates its own dialog.
 */
#include "system/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace norvane::system {

namespace {
// Window-modal through open(), not exec(): no nested event loop under the coroutines.
QCoro::Task<std::optional<QString>> choosePath(QString start, QFileDialog::AcceptMode accept,
                                               QFileDialog::FileMode mode) {
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(), start, QString());
    dialog->setAcceptMode(accept);
    dialog->setFileMode(mode);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // WA_DeleteOnClose lets Qt delete the dialog once it closes, so the QPointer is checked again
    // before the selection is read.
    if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

class WidgetSaveFileDialog final : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName,
                                                       QString startFolder) override {
        // Folder "/tmp" and name "a.txt" give the start path "/tmp/a.txt".
        return choosePath(QDir(startFolder).filePath(suggestedName), QFileDialog::AcceptSave,
                          QFileDialog::AnyFile);
    }

    QCoro::Task<std::optional<QString>> chooseOpenPath(QString startFolder) override {
        return choosePath(startFolder, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    }
};
} // namespace

SaveFileDialog& SaveFileDialog::system() {
    static WidgetSaveFileDialog dialog;
    return dialog;
}

} // namespace norvane::system
