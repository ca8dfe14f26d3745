#pragma once

#include "shell/layout/shell_types.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace norvane::shell {

// The scaffold state of the common page frame: the app-bar state with its search, the search
// field's text and the keyword list. The search is on exactly while the query is present (the
// empty text counts); typing never changes the query, it only reaches the search handler.
class PageFrameState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PageFrameState)
    // Whether the page gave a search handler.
    Q_PROPERTY(bool searchable READ searchable WRITE setSearchable NOTIFY searchChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QStringList keywords READ keywords WRITE setKeywords NOTIFY keywordsChanged)

public:
    explicit PageFrameState(QObject* parent = nullptr);

    [[nodiscard]] const AppBarState& appBarState() const { return m_appBar; }
    // The one way to change the search state: the change maps the present state to a new one,
    // or to none for "unchanged". Without a search state nothing changes.
    void updateSearchState(
        const std::function<std::optional<AppBarSearchState>(const AppBarSearchState&)>& change);

    [[nodiscard]] bool searchable() const { return m_appBar.searchState.has_value(); }
    // Gives the app bar a search whose handler emits searchRequested (or takes it away).
    void setSearchable(bool searchable);
    [[nodiscard]] bool searching() const;
    [[nodiscard]] QString searchText() const { return m_searchText; }

    // The search button.
    Q_INVOKABLE void startSearch();
    // Each change of the field's text.
    Q_INVOKABLE void editSearch(const QString& text);
    // The close button: clears a field that holds text (the search stays on), else leaves.
    Q_INVOKABLE void closeSearch();
    // The back arrow: clears the field, tells the handler, turns the search off.
    Q_INVOKABLE void leaveSearch();
    // A back request: during a search it leaves the search and answers false (stay);
    // otherwise true (the page may go).
    Q_INVOKABLE bool allowPop();

    [[nodiscard]] QStringList keywords() const { return m_keywords; }
    void setKeywords(const QStringList& keywords);
    // An element inside the page adds a keyword; one already in the list is not added again.
    Q_INVOKABLE void addKeyword(const QString& keyword);
    Q_INVOKABLE void removeKeyword(const QString& keyword);

Q_SIGNALS:
    void searchChanged();
    void searchTextChanged();
    void keywordsChanged();
    // The page's search handler is called with the text.
    void searchRequested(const QString& query);

private:
    void setQuery(std::optional<QString> query);
    void setSearchText(const QString& text);
    void callHandler(const QString& text);

    AppBarState m_appBar;
    QString m_searchText;
    QStringList m_keywords;
};

} // namespace norvane::shell
