#pragma once

#include "shell/dialogs/editor_ops.h"

#include <QAbstractListModel>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace norvane::shell {

// A field's check: an error text, none when the text is valid.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

// A QML validator (a function from the text to an error text; an empty text, null or undefined
// mean valid) as a field check. A function that throws reports its error.
[[nodiscard]] FieldValidator validatorFromJs(const QJSValue& function);

// The input dialog shows Reset only with a reset value that differs from the field's text
// when the dialog is built.
[[nodiscard]] bool inputShowsReset(const std::optional<QString>& resetValue,
                                   const QString& builtText);

// A key/value dialog field: the field's own check first, then an empty text is refused with
// the empty-field message for `emptyName` (the text of key or value).
[[nodiscard]] std::optional<QString>
requiredFieldError(const FieldValidator& validator, const QString& text, const QString& emptyName);

// The editors' duplicate checks as field checks: the exists message for the value (list) or
// the key (map).
[[nodiscard]] FieldValidator listDuplicateCheck(QStringList items, std::optional<QString> edited);
[[nodiscard]] FieldValidator mapKeyDuplicateCheck(editor::MapEntries entries,
                                                  std::optional<QString> editedKey);

// The dialogs' checks for QML.
class DialogForms final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(DialogForms)

public:
    explicit DialogForms(QObject* parent = nullptr) : QObject(parent) {}

    // resetValue: a text, or undefined for none.
    Q_INVOKABLE static bool showsReset(const QVariant& resetValue, const QString& builtText);
    // The input field's error ("" when valid): only its validator; no empty check of its own.
    Q_INVOKABLE static QString inputError(const QJSValue& validator, const QString& text);
    Q_INVOKABLE static QString keyError(const QJSValue& validator, const QString& text);
    Q_INVOKABLE static QString valueError(const QJSValue& validator, const QString& text);

    // The option pick: options compare by value (a number, a text, null); -1 when the current
    // value is none of them.
    Q_INVOKABLE static int optionIndex(const QVariantList& options, const QVariant& value);
    Q_INVOKABLE static bool sameOption(const QVariant& a, const QVariant& b);
};

// The rows of an editor: one per entry, keyed by the item's text or the entry's key. The
// owner's value comes in whole; every operation hands the new whole value to `changed` and
// leaves the rows as they are until the owner sets the new value.
class EditorRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole, ValueRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_rows.size()); }

Q_SIGNALS:
    void countChanged();

protected:
    void setRows(editor::MapEntries rows);
    [[nodiscard]] const editor::MapEntries& rows() const { return m_rows; }

private:
    editor::MapEntries m_rows;
};

class ListEditorModel : public norvane::shell::EditorRows {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ListEditorModel)
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)

public:
    explicit ListEditorModel(QObject* parent = nullptr) : EditorRows(parent) {}

    [[nodiscard]] QStringList items() const { return m_items; }
    void setItems(const QStringList& items);

    Q_INVOKABLE void move(int from, int to);
    // Deletes the first element equal to the row's item.
    Q_INVOKABLE void remove(int row);
    // The check of the edit dialog's value field; edited: the item, undefined when adding.
    Q_INVOKABLE QString duplicateError(const QVariant& edited, const QString& text) const;
    Q_INVOKABLE void commit(const QVariant& edited, const QString& text);

Q_SIGNALS:
    void itemsChanged();
    void changed(const QStringList& items);

private:
    QStringList m_items;
};

// Entries come and go as a list of {key, value} objects, so their order survives QML (a
// JavaScript object would put integer-like keys first).
class MapEditorModel : public norvane::shell::EditorRows {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(MapEditorModel)
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY entriesChanged)

public:
    explicit MapEditorModel(QObject* parent = nullptr) : EditorRows(parent) {}

    [[nodiscard]] QVariantList entries() const;
    void setEntries(const QVariantList& entries);
    [[nodiscard]] static editor::MapEntries entriesFrom(const QVariantList& entries);
    [[nodiscard]] static QVariantList entriesTo(const editor::MapEntries& entries);

    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void remove(int row);
    // The check of the edit dialog's key field; editedKey: undefined when adding.
    Q_INVOKABLE QString duplicateError(const QVariant& editedKey, const QString& key) const;
    Q_INVOKABLE void commit(const QVariant& editedKey, const QString& key, const QString& value);

Q_SIGNALS:
    void entriesChanged();
    void changed(const QVariantList& entries);
};

} // namespace norvane::shell
