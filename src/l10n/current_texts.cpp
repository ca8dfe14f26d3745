#include "l10n/current_texts.h"

namespace norvane::l10n {

CurrentTexts& CurrentTexts::instance() {
    static CurrentTexts notifier;
    return notifier;
}

} // namespace norvane::l10n
