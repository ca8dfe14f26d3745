#pragma once

#include "system/clipboard.h"

#include <QStringList>

namespace norvane::test {

// Stands in for the system clipboard; keeps every text put on it.
class FakeClipboard final : public system::Clipboard {
public:
    QStringList written;

    [[nodiscard]] QString text() const override { return m_text; }
    void setText(const QString& text) override {
        written.append(text);
        m_text = text;
    }

private:
    QString m_text;
};

} // namespace norvane::test
