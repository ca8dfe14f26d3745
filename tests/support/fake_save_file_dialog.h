#pragma once

#include "system/save_file_dialog.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace norvane::test {

// Stands in for the save dialog: answers with a chosen path (none: the user cancels) and keeps
// what each call suggested.
class FakeSaveFileDialog final : public system::SaveFileDialog {
public:
    struct Ask {
        QString suggestedName;
        QString startFolder;
    };
    std::optional<QString> answer;
    QList<Ask> asked;

    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName,
                                                       QString startFolder) override {
        asked.append({std::move(suggestedName), std::move(startFolder)});
        co_return std::optional<QString>(answer); // a copy: `co_return member` moves it away
    }
};

} // namespace norvane::test
