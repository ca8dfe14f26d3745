/*
 * Keeps the search and keyword state behind a page frame and signals its changes. Whether the
 * search is on lives in the app bar's optional query, while the typed text is held separately and
 * goes to the handler. Query changes pass through updateSearchState, which compares the searching
 * state before and after to decide on the signal. Text changes go through setSearchText, and the
 * handler is called after it, so it sees the new text already stored.
 */
#include "shell/dialogs/page_frame_state.h"

namespace norvane::shell {

PageFrameState::PageFrameState(QObject* parent) : QObject(parent) {}

void PageFrameState::updateSearchState(
    const std::function<std::optional<AppBarSearchState>(const AppBarSearchState&)>& change) {
    if (!m_appBar.searchState)
        return;
    // Taken before the state is replaced, since searching() reads m_appBar. A change that swaps
    // only the handler, or one non-empty query for another, therefore emits nothing.
    const bool wasSearching = searching();
    std::optional<AppBarSearchState> next = change(*m_appBar.searchState);
    if (!next)
        return;
    AppBarState copy = m_appBar;
    copy.searchState = std::move(next);
    m_appBar = std::move(copy);
    if (wasSearching != searching())
        Q_EMIT searchChanged();
}

void PageFrameState::setSearchable(bool searchable) {
    if (searchable == this->searchable())
        return;
    if (searchable) {
        // The handler captures this object, so a copy of the search state must not be called after
        // the object is gone.
        m_appBar.searchState = AppBarSearchState{
            [this](const QString& query) { Q_EMIT searchRequested(query); }, std::nullopt};
    } else {
        m_appBar.searchState.reset();
    }
    Q_EMIT searchChanged();
}

bool PageFrameState::searching() const {
    return m_appBar.searchState && m_appBar.searchState->query.has_value();
}

void PageFrameState::setQuery(std::optional<QString> query) {
    updateSearchState([&](const AppBarSearchState& state) {
        AppBarSearchState next = state;
        next.query = std::move(query);
        return std::optional(next);
    });
}

void PageFrameState::setSearchText(const QString& text) {
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void PageFrameState::callHandler(const QString& text) {
    if (m_appBar.searchState && m_appBar.searchState->onSearch)
        m_appBar.searchState->onSearch(text);
}

void PageFrameState::startSearch() {
    // An empty string is still a present query, which is what turns the search on; std::nullopt
    // would turn it off.
    setQuery(QString());
}

void PageFrameState::editSearch(const QString& text) {
    setSearchText(text);
    // Called even when the text equals the stored one; only the change signal is skipped then.
    callHandler(text);
}

void PageFrameState::closeSearch() {
    // With "ab" in the field, the first call empties it and tells the handler "", and a second
    // call turns the search off.
    if (m_searchText.isEmpty()) {
        setQuery(std::nullopt);
        return;
    }
    setSearchText(QString());
    callHandler(QString());
}

void PageFrameState::leaveSearch() {
    setSearchText(QString());
    callHandler(QString());
    setQuery(std::nullopt);
}

bool PageFrameState::allowPop() {
    if (!searching())
        return true;
    leaveSearch();
    return false;
}

void PageFrameState::setKeywords(const QStringList& keywords) {
    if (keywords == m_keywords)
        return;
    m_keywords = keywords;
    Q_EMIT keywordsChanged();
}

void PageFrameState::addKeyword(const QString& keyword) {
    if (!m_keywords.contains(keyword))
        setKeywords(m_keywords + QStringList{keyword});
}

void PageFrameState::removeKeyword(const QString& keyword) {
    QStringList next = m_keywords;
    // Removing an absent keyword leaves the copy equal to the list, so setKeywords returns without
    // a signal.
    next.removeOne(keyword);
    setKeywords(next);
}

} // namespace norvane::shell
