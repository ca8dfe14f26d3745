#pragma once

#include "screens/settings/settings_rows.h"

#include <QAbstractListModel>
#include <QProperty>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace norvane::screens::settings {

// The rows of one settings page for QML, keyed by the row's key. Each row's value is a binding
// on its own field, so a change of one field changes (and redraws) only the rows that show it.
class SettingsRowsModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a settings page state gives its rows")
    Q_DISABLE_COPY_MOVE(SettingsRowsModel)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role {
        KeyRole = Qt::UserRole,
        SectionRole,
        BehaviourRole,
        IconRole,
        TitleRole,
        SubtitleRole,
        ValueRole,
        ChoicesRole,
        ResetTextRole,
        SuffixRole,
    };

    SettingsRowsModel(ContainerScope& scope, QList<SettingsSection> sections,
                      QObject* parent = nullptr);
    ~SettingsRowsModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_rows.size()); }

    // The row's control gave a value (null: its dialog closed without one).
    Q_INVOKABLE void write(const QString& key, const QVariant& value);
    // A text entry's message for the text, empty when it is accepted.
    Q_INVOKABLE QString check(const QString& key, const QString& text) const;
    Q_INVOKABLE QString choiceLabel(const QString& key, const QVariant& choice) const;
    [[nodiscard]] Q_INVOKABLE QVariant value(const QString& key) const;

private:
    struct Row;
    [[nodiscard]] const Row* find(const QString& key) const;

    ContainerScope& m_scope;
    std::vector<foundation::Subscription> m_holds;
    std::vector<std::unique_ptr<Row>> m_rows;
    QMetaObject::Connection m_languageWatch;
};

} // namespace norvane::screens::settings
