/*
 * Serves the rows of a settings page to QML as a flat list model and passes the controls' answers
 * back to the records. The constructor flattens the sections and binds each row's property to its
 * read closure; when a record changes, the binding gives a new value and the row's notifier emits
 * dataChanged. Writing goes the other way: QML calls write with a key, the row's closure stores
 * the value, and the change returns through the binding. Texts are looked up at each request, so a
 * language change needs only a signal to redraw.
 */
#include "screens/settings/settings_rows_model.h"

#include "app/state/settings_providers.h"
#include "foundation/errors/unhandled.h"
#include "l10n/current_texts.h"

namespace norvane::screens::settings {

namespace {

QString behaviourName(RowBehaviour behaviour) {
    switch (behaviour) {
    case RowBehaviour::toggle:
        // QML knows a toggle as "switch"; the other names equal their enumerators. QML compares
        // these words, so a rename has to be made on both sides.
        return QStringLiteral("switch");
    case RowBehaviour::input:
        return QStringLiteral("input");
    case RowBehaviour::options:
        return QStringLiteral("options");
    case RowBehaviour::list:
        return QStringLiteral("list");
    case RowBehaviour::map:
        return QStringLiteral("map");
    case RowBehaviour::action:
        return QStringLiteral("action");
    }
    return {};
}

std::shared_ptr<l10n::AppTexts> texts() {
    return l10n::AppTexts::placeholder();
}

} // namespace

// Each Row is held by unique_ptr, so its address stays fixed while m_rows grows, and a pointer
// from find stays good until the destructor clears the list. The notifier is declared after the
// value it watches and is therefore destroyed before it.
struct SettingsRowsModel::Row {
    SettingsRow row;
    RowText section;
    // Tells neighbouring sections apart even when both have no title.
    int sectionIndex = 0;
    QProperty<QVariant> value;
    QPropertyNotifier notifier;
};

SettingsRowsModel::SettingsRowsModel(ContainerScope& scope, QList<SettingsSection> sections,
                                     QObject* parent)
    : QAbstractListModel(parent), m_scope(scope) {
    // The records the rows read stay alive while the rows bind to them.
    m_holds.push_back(scope.hold(app::patchTolvekConfigProvider));
    m_holds.push_back(scope.hold(app::appSettingProvider));
    m_holds.push_back(scope.hold(app::networkSettingProvider));
    m_holds.push_back(scope.hold(app::overrideDnsProvider));
    for (int sectionIndex = 0; sectionIndex < sections.size(); ++sectionIndex) {
        SettingsSection& section = sections[sectionIndex];
        for (SettingsRow& row : section.rows) {
            auto live = std::make_unique<Row>();
            live->row = std::move(row);
            live->section = section.title;
            live->sectionIndex = sectionIndex;
            // The binding has its own copy of read but only a reference to the scope, so the scope
            // must outlive the model.
            live->value.setBinding(
                [&scope, read = live->row.read] { return read ? read(scope) : QVariant(); });
            const int index = int(m_rows.size());
            // Attached after the binding, the notifier reports later changes only. The captured
            // index stays right because rows are added only in this constructor and keep their
            // order. The subtitle is reported too, since it may be made from the value.
            live->notifier = live->value.addNotifier([this, index] {
                const QModelIndex at = this->index(index);
                Q_EMIT dataChanged(at, at, {ValueRole, SubtitleRole});
            });
            m_rows.push_back(std::move(live));
        }
    }
    m_languageWatch =
        connect(&l10n::CurrentTexts::instance(), &l10n::CurrentTexts::changed, this, [this] {
            // Naming no roles tells Qt that all of them may have changed. An empty model has no
            // valid index to report.
            if (!m_rows.empty())
                Q_EMIT dataChanged(index(0), index(count() - 1));
        });
}

SettingsRowsModel::~SettingsRowsModel() {
    // The bindings go before the holds on what they read.
    m_rows.clear();
}

int SettingsRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SettingsRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& live = *m_rows[size_t(index.row())];
    const SettingsRow& row = live.row;
    const auto words = texts();
    switch (role) {
    case KeyRole:
        return row.key;
    case SectionRole:
        return sectionTitle(index.row());
    case SectionStartRole:
        return index.row() == 0 ||
               m_rows[size_t(index.row() - 1)]->sectionIndex != live.sectionIndex;
    case BehaviourRole:
        return behaviourName(row.behaviour);
    case IconRole:
        return row.icon;
    case TitleRole:
        return row.title ? row.title(*words) : QString();
    case SubtitleRole:
        return row.subtitle ? row.subtitle(*words, live.value.value()) : QString();
    case ValueRole:
        return live.value.value();
    case ChoicesRole:
        return row.choices;
    case ResetTextRole:
        // An invalid QVariant lets QML tell a row without a reset text from one whose reset text
        // is empty.
        return row.resetText ? QVariant(*row.resetText) : QVariant();
    case SuffixRole:
        return row.suffix ? row.suffix(*words) : QString();
    default:
        return {};
    }
}

QString SettingsRowsModel::sectionTitle(int row) const {
    const RowText& title = m_rows[size_t(row)]->section;
    return title ? title(*texts()) : QString();
}

QHash<int, QByteArray> SettingsRowsModel::roleNames() const {
    return {{KeyRole, "key"},
            {SectionRole, "section"},
            {SectionStartRole, "sectionStart"},
            {BehaviourRole, "behaviour"},
            {IconRole, "icon"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {ValueRole, "value"},
            {ChoicesRole, "choices"},
            {ResetTextRole, "resetText"},
            {SuffixRole, "suffix"}};
}

// Scans the rows in order and returns the first match, or null for an unknown key, which each
// caller must test.
const SettingsRowsModel::Row* SettingsRowsModel::find(const QString& key) const {
    for (const auto& live : m_rows)
        if (live->row.key == key)
            return live.get();
    return nullptr;
}

void SettingsRowsModel::write(const QString& key, const QVariant& value) {
    foundation::guarded(QStringLiteral("settings row ") + key, [&] {
        // An unknown key or a row without a write closure is skipped. The value goes on without a
        // call to check, which QML makes separately.
        if (const Row* live = find(key); live && live->row.write)
            live->row.write(m_scope, value);
    });
}

QString SettingsRowsModel::check(const QString& key, const QString& text) const {
    const Row* live = find(key);
    if (!live || !live->row.check)
        return {};
    return live->row.check(*texts(), text).value_or(QString());
}

QString SettingsRowsModel::choiceLabel(const QString& key, const QVariant& choice) const {
    const Row* live = find(key);
    if (!live || !live->row.choiceLabel)
        return choice.toString();
    return live->row.choiceLabel(*texts(), choice);
}

QVariant SettingsRowsModel::value(const QString& key) const {
    const Row* live = find(key);
    return live ? live->value.value() : QVariant();
}

} // namespace norvane::screens::settings
