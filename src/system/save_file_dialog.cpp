#include "system/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace norvane::system {

namespace {
class WidgetSaveFileDialog final : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName,
                                                       QString startFolder) override {
        // Window-modal through open(), not exec(): no nested event loop under the coroutines.
        QPointer<QFileDialog> dialog = new QFileDialog(
            nullptr, QString(), QDir(startFolder).filePath(suggestedName), QString());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
        if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
            co_return std::nullopt;
        co_return dialog->selectedFiles().constFirst();
    }
};
} // namespace

SaveFileDialog& SaveFileDialog::system() {
    static WidgetSaveFileDialog dialog;
    return dialog;
}

} // namespace norvane::system
