#pragma once

#include <QObject>

namespace norvane::l10n {

// Announces each completed load, after AppTexts::current() has been replaced.
class CurrentTexts final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static CurrentTexts& instance();

Q_SIGNALS:
    void changed();

private:
    CurrentTexts() = default;
    Q_DISABLE_COPY_MOVE(CurrentTexts)
};

} // namespace norvane::l10n
