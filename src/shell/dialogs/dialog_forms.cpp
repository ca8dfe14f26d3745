/*
 * Holds the checks and row models behind the input, list and map dialogs. Validators, from script
 * or built here, return an error text or nothing, and the methods for QML turn nothing into an
 * empty string. The editor models do not change their own rows on an edit: they emit changed with
 * the new content, and the owner hands it back through setItems or setEntries, which resets the
 * rows.
 */
#include "shell/dialogs/dialog_forms.h"

#include "l10n/app_texts.h"

namespace norvane::shell {

namespace {
// Falls back to the placeholder while no texts are current. Returning a shared pointer keeps the
// texts alive for the caller's expression.
std::shared_ptr<l10n::AppTexts> texts() {
    auto current = l10n::AppTexts::current();
    return current ? current : l10n::AppTexts::placeholder();
}

// Null and undefined mean no value, but an empty string is a value; the callers depend on that
// difference, for instance to tell an edit of an empty entry from an addition.
std::optional<QString> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QString orEmpty(const std::optional<QString>& error) {
    return error.value_or(QString());
}
} // namespace

// A value that is not callable gives an empty validator, which callers test before use.
FieldValidator validatorFromJs(const QJSValue& function) {
    if (!function.isCallable())
        return {};
    return [function](const QString& text) -> std::optional<QString> {
        const QJSValue result = QJSValue(function).call({QJSValue(text)});
        // A script error counts as a failed check and its text is shown in the field. An empty
        // string, null or a result of another type passes.
        if (result.isError() || (result.isString() && !result.toString().isEmpty()))
            return result.toString();
        return std::nullopt;
    };
}

bool inputShowsReset(const std::optional<QString>& resetValue, const QString& builtText) {
    return resetValue && *resetValue != builtText;
}

// The validator speaks first, so its message wins over the empty tip, and an empty text is refused
// even when the validator accepts it.
std::optional<QString> requiredFieldError(const FieldValidator& validator, const QString& text,
                                          const QString& emptyName) {
    if (validator) {
        if (auto error = validator(text))
            return error;
    }
    if (text.isEmpty())
        return texts()->emptyTip(emptyName);
    return std::nullopt;
}

// The check owns copies of its arguments, so it stays valid after the caller's list changes but
// goes on testing against the old content.
FieldValidator listDuplicateCheck(QStringList items, std::optional<QString> edited) {
    return [items = std::move(items),
            edited = std::move(edited)](const QString& text) -> std::optional<QString> {
        if (editor::duplicates(items, edited, text))
            return texts()->existsTip(texts()->value());
        return std::nullopt;
    };
}

FieldValidator mapKeyDuplicateCheck(editor::MapEntries entries, std::optional<QString> editedKey) {
    return [entries = std::move(entries),
            editedKey = std::move(editedKey)](const QString& key) -> std::optional<QString> {
        if (editor::duplicates(entries, editedKey, key))
            return texts()->existsTip(texts()->key());
        return std::nullopt;
    };
}

bool DialogForms::showsReset(const QVariant& resetValue, const QString& builtText) {
    return inputShowsReset(optionalText(resetValue), builtText);
}

// Unlike keyError and valueError, an empty text is accepted here unless the validator rejects it.
QString DialogForms::inputError(const QJSValue& validator, const QString& text) {
    const FieldValidator check = validatorFromJs(validator);
    return check ? orEmpty(check(text)) : QString();
}

QString DialogForms::keyError(const QJSValue& validator, const QString& text) {
    return orEmpty(requiredFieldError(validatorFromJs(validator), text, texts()->key()));
}

QString DialogForms::valueError(const QJSValue& validator, const QString& text) {
    return orEmpty(requiredFieldError(validatorFromJs(validator), text, texts()->value()));
}

// An invalid variant and a null one count as the same "none" option, and none differs from any
// real value, so the plain comparison runs on two real values.
bool DialogForms::sameOption(const QVariant& a, const QVariant& b) {
    const bool aNone = !a.isValid() || a.isNull();
    const bool bNone = !b.isValid() || b.isNull();
    if (aNone || bNone)
        return aNone && bNone;
    return a == b;
}

// The first match wins; -1 means that no option equals the value.
int DialogForms::optionIndex(const QVariantList& options, const QVariant& value) {
    for (int i = 0; i < options.size(); ++i)
        if (sameOption(options[i], value))
            return i;
    return -1;
}

// ---------------------------------------------------------------- editor rows

int EditorRows::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EditorRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const auto& [key, value] = m_rows[index.row()];
    switch (role) {
    case KeyRole:
        return key;
    case ValueRole:
        return value;
    default:
        return {};
    }
}

// QML delegates bind to these names, and entriesFrom and entriesTo use the same two words as map
// keys.
QHash<int, QByteArray> EditorRows::roleNames() const {
    return {{KeyRole, "key"}, {ValueRole, "value"}};
}

void EditorRows::setRows(editor::MapEntries rows) {
    // Compared before the move overwrites m_rows. The signal waits until the reset has ended, so
    // listeners already read the new rows.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

void ListEditorModel::setItems(const QStringList& items) {
    // An owner that hands back an equal list causes no reset, which would rebuild the delegates.
    if (items == m_items)
        return;
    m_items = items;
    editor::MapEntries rows;
    for (const QString& item : items)
        rows.append({item, item});
    setRows(std::move(rows));
    Q_EMIT itemsChanged();
}

void ListEditorModel::move(int from, int to) {
    Q_EMIT changed(editor::reorder(m_items, from, to));
}

void ListEditorModel::remove(int row) {
    if (row < 0 || row >= m_items.size())
        return;
    // The item is removed by its value, not its position, hence the range check before it is read.
    Q_EMIT changed(editor::remove(m_items, m_items[row]));
}

QString ListEditorModel::duplicateError(const QVariant& edited, const QString& text) const {
    return orEmpty(listDuplicateCheck(m_items, optionalText(edited))(text));
}

// A null edited means a new item; otherwise text is applied to the item named by it. No duplicate
// check runs here, as duplicateError is a separate call.
void ListEditorModel::commit(const QVariant& edited, const QString& text) {
    Q_EMIT changed(editor::apply(m_items, optionalText(edited), text));
}

QVariantList MapEditorModel::entries() const {
    return entriesTo(rows());
}

void MapEditorModel::setEntries(const QVariantList& entries) {
    // Converted before comparing, so entries that differ in variant type but give the same texts,
    // such as 1 and "1", cause no reset.
    editor::MapEntries next = entriesFrom(entries);
    if (next == rows())
        return;
    setRows(std::move(next));
    Q_EMIT entriesChanged();
}

editor::MapEntries MapEditorModel::entriesFrom(const QVariantList& entries) {
    editor::MapEntries result;
    for (const QVariant& each : entries) {
        // A missing field becomes an empty string, and order and repeated keys are kept.
        const QVariantMap entry = each.toMap();
        result.append({entry.value(QStringLiteral("key")).toString(),
                       entry.value(QStringLiteral("value")).toString()});
    }
    return result;
}

QVariantList MapEditorModel::entriesTo(const editor::MapEntries& entries) {
    QVariantList result;
    for (const auto& [key, value] : entries)
        result.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}});
    return result;
}

void MapEditorModel::move(int from, int to) {
    Q_EMIT changed(entriesTo(editor::reorder(rows(), from, to)));
}

void MapEditorModel::remove(int row) {
    // The row is used as an index just below, so a stale one is ignored without a signal.
    if (row < 0 || row >= rows().size())
        return;
    Q_EMIT changed(entriesTo(editor::remove(rows(), rows()[row])));
}

QString MapEditorModel::duplicateError(const QVariant& editedKey, const QString& key) const {
    return orEmpty(mapKeyDuplicateCheck(rows(), optionalText(editedKey))(key));
}

// Key and value travel as one pair, while editedKey is the key from before the edit, which lets an
// entry be renamed.
void MapEditorModel::commit(const QVariant& editedKey, const QString& key, const QString& value) {
    Q_EMIT changed(entriesTo(editor::apply(rows(), optionalText(editedKey), {key, value})));
}

} // namespace norvane::shell
